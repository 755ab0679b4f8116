// marivo-tool packet: encodes the online messages as hex and decodes hex back to their
// debug text, for tests of the online code and for people reading a match's traffic.
//
// Encoding checks only the form of the words, not the game's rules, so that a test can
// build off-board squares or a broken fleet on purpose; decoding names what is wrong.

#include <charconv>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/tool/commands.h"
#include "game/online/codec/packets.h"

namespace tool {

namespace {

using Marivo::Attack_Packet;
using Marivo::Decoded;
using Marivo::MatchInfo_Packet;
using Marivo::PacketData;

constexpr int kExitBadInput = 1;
constexpr int kExitUsage = 2;

constexpr const char* kUsage =
    "usage: marivo-tool packet encode attack BASIC|TRIPLE|ATOMIC|BURST R,C [R,C ...]\n"
    "       marivo-tool packet encode matchinfo AVATAR SHIP PU[,PU...] CODE,CODE,...\n"
    "       marivo-tool packet encode gotmatchinfo | ack\n"
    "       marivo-tool packet decode HEX\n"
    "       marivo-tool packet decode - [--raw]   (hex, or with --raw the bytes, from standard input)\n"
    "  AVATAR, SHIP and each PU are bytes (0-255); R, C and each CODE are 32-bit integers.\n";

// Input from standard input beyond this is no packet of ours (they are at most 1400 bytes).
constexpr size_t kMaxInput = 16u << 20;

int Usage(const std::string& problem) {
  std::fprintf(stderr, "marivo-tool packet: %s\n%s", problem.c_str(), kUsage);
  return kExitUsage;
}

std::optional<int32_t> ParseInt(std::string_view text) {
  int32_t value = 0;
  const char* end = text.data() + text.size();
  const auto [next, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || next != end) return std::nullopt;
  return value;
}

// "1,2,3" -> {1, 2, 3}; an empty word is an empty list.
std::optional<std::vector<int32_t>> ParseIntList(std::string_view text) {
  std::vector<int32_t> values;
  if (text.empty()) return values;
  for (;;) {
    const size_t comma = text.find(',');
    const std::optional<int32_t> value = ParseInt(text.substr(0, comma));
    if (!value) return std::nullopt;
    values.push_back(*value);
    if (comma == std::string_view::npos) return values;
    text.remove_prefix(comma + 1);
  }
}

std::optional<Marivo::Marivo_AttackType> ParseAttackType(std::string_view name) {
  for (auto type : {Marivo::Marivo_AttackType::BASIC, Marivo::Marivo_AttackType::TRIPLE,
                    Marivo::Marivo_AttackType::ATOMIC, Marivo::Marivo_AttackType::BURST}) {
    if (Marivo::AttackTypeName(type) == name) return type;
  }
  return std::nullopt;
}

std::string ToHex(const std::vector<uint8_t>& bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(bytes.size() * 2);
  for (uint8_t byte : bytes) {
    hex.push_back(kDigits[byte >> 4]);
    hex.push_back(kDigits[byte & 0xF]);
  }
  return hex;
}

std::optional<std::vector<uint8_t>> FromHex(std::string_view hex) {
  if (hex.size() % 2 != 0) return std::nullopt;
  auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::vector<uint8_t> bytes;
  bytes.reserve(hex.size() / 2);
  for (size_t i = 0; i < hex.size(); i += 2) {
    const int high = digit(hex[i]), low = digit(hex[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    bytes.push_back(static_cast<uint8_t>(high * 16 + low));
  }
  return bytes;
}

int PrintPacket(const PacketData& packet) {
  std::printf("%s\n", ToHex(packet.ToByteArray()).c_str());
  return 0;
}

int EncodeAttack(const std::vector<std::string>& args) {
  if (args.size() < 4) return Usage("encode attack needs a type and at least one square");
  const std::optional<Marivo::Marivo_AttackType> type = ParseAttackType(args[2]);
  if (!type) return Usage("unknown attack type '" + args[2] + "'");
  std::vector<Marivo::RowCol> squares;
  for (size_t i = 3; i < args.size(); ++i) {
    const std::optional<std::vector<int32_t>> pair = ParseIntList(args[i]);
    if (!pair || pair->size() != 2) return Usage("a square is written R,C, not '" + args[i] + "'");
    squares.emplace_back((*pair)[0], (*pair)[1]);
  }
  return PrintPacket(PacketData(Attack_Packet(Marivo::Marivo_AttackInfo(*type, std::move(squares)))));
}

// The message stores these fields in one byte each: a value outside 0-255 would arrive
// as another value, so it is refused here, with the field named.
std::string OutOfByteRange(const char* field, int32_t value) {
  if (value >= 0 && value <= 255) return {};
  return std::string(field) + " " + std::to_string(value) + " is out of range: the message holds it in a byte (0-255)";
}

int EncodeMatchInfo(const std::vector<std::string>& args) {
  if (args.size() != 6) return Usage("encode matchinfo needs AVATAR SHIP PU[,PU...] CODE,CODE,...");
  const std::optional<int32_t> avatar = ParseInt(args[2]);
  const std::optional<int32_t> ship = ParseInt(args[3]);
  const std::optional<std::vector<int32_t>> powerUps = ParseIntList(args[4]);
  const std::optional<std::vector<int32_t>> codes = ParseIntList(args[5]);
  if (!avatar) return Usage("AVATAR is a whole number from 0 to 255, not '" + args[2] + "'");
  if (!ship) return Usage("SHIP is a whole number from 0 to 255, not '" + args[3] + "'");
  if (!powerUps) return Usage("power-ups are numbers separated by commas, not '" + args[4] + "'");
  if (!codes) return Usage("fleet codes are 32-bit whole numbers separated by commas, not '" + args[5] + "'");
  std::string range = OutOfByteRange("AVATAR", *avatar);
  if (range.empty()) range = OutOfByteRange("SHIP", *ship);
  for (size_t i = 0; i < powerUps->size() && range.empty(); ++i)
    range = OutOfByteRange(("PU " + std::to_string(i + 1)).c_str(), (*powerUps)[i]);
  if (!range.empty()) return Usage(range);
  std::vector<Marivo::Marivo_AttackType> types;
  for (int32_t value : *powerUps) types.push_back(static_cast<Marivo::Marivo_AttackType>(value));
  return PrintPacket(PacketData(MatchInfo_Packet(*avatar, *ship, types, *codes)));
}

int Encode(const std::vector<std::string>& args) {
  if (args.size() < 2) return Usage("encode needs a message kind");
  const std::string& kind = args[1];
  if (kind == "attack") return EncodeAttack(args);
  if (kind == "matchinfo") return EncodeMatchInfo(args);
  if (args.size() != 2) return Usage("encode " + kind + " takes nothing more");
  if (kind == "gotmatchinfo") return PrintPacket(PacketData(Marivo::Marivo_MessageType::GotMatchInfo, std::nullopt));
  if (kind == "ack") return PrintPacket(PacketData(Marivo::Marivo_MessageType::ACK, std::nullopt));
  return Usage("unknown message kind '" + kind + "'");
}

int Invalid(const std::string& what, const Marivo::DecodeError& error) {
  std::fprintf(stderr, "marivo-tool: invalid packet: %s%s: %s\n", what.c_str(),
               std::string(Marivo::DecodeErrorKindName(error.kind)).c_str(), error.message.c_str());
  return kExitBadInput;
}

// A stream of the right form whose loadout or fleet the receiver would still drop.
void NoteDroppedContent(const MatchInfo_Packet& info) {
  if (const auto powerUps = info.GetPowerUpsInfo(); !powerUps) {
    std::fprintf(stderr, "marivo-tool: note: a receiver drops this match information: %s\n",
                 powerUps.Error().message.c_str());
  }
  if (const auto ships = info.GetShipsInfo(); !ships) {
    std::fprintf(stderr, "marivo-tool: note: a receiver drops this match information: %s\n",
                 ships.Error().message.c_str());
  }
}

// All of standard input, up to kMaxInput; nullopt when there is more or it cannot be read.
std::optional<std::string> ReadStandardInput(std::string& error) {
  std::string text;
  char buffer[65536];
  size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, stdin)) > 0) {
    text.append(buffer, got);
    if (text.size() > kMaxInput) {
      error = "the input is larger than " + std::to_string(kMaxInput >> 20) + " MiB, far beyond any packet";
      return std::nullopt;
    }
  }
  if (std::ferror(stdin)) {
    error = "cannot read standard input";
    return std::nullopt;
  }
  return text;
}

// Hex typed or piped in may be wrapped over lines.
std::string WithoutBlanks(const std::string& text) {
  std::string out;
  for (char c : text)
    if (c != ' ' && c != '\n' && c != '\r' && c != '\t') out += c;
  return out;
}

int Decode(const std::vector<std::string>& args) {
  const bool fromInput = args.size() >= 2 && args[1] == "-";
  const bool raw = fromInput && args.size() == 3 && args[2] == "--raw";
  if (args.size() != 2 && !raw) return Usage("decode takes one HEX word, or - to read standard input");
  if (args[1] == "--raw") return Usage("--raw reads bytes from standard input: decode - --raw");
  std::optional<std::vector<uint8_t>> bytes;
  if (fromInput) {
    std::string error;
    const std::optional<std::string> input = ReadStandardInput(error);
    if (!input) {
      std::fprintf(stderr, "marivo-tool: invalid packet: %s\n", error.c_str());
      return kExitBadInput;
    }
    bytes = raw ? std::optional(std::vector<uint8_t>(input->begin(), input->end())) : FromHex(WithoutBlanks(*input));
  } else {
    bytes = FromHex(args[1]);
  }
  if (!bytes) {
    std::fputs("marivo-tool: invalid packet: the input is not hex (pairs of the digits 0-9, a-f)\n", stderr);
    return kExitBadInput;
  }
  const Decoded<PacketData> packet = PacketData::FromByteArray(*bytes);
  if (!packet) return Invalid("", packet.Error());
  const PacketData& envelope = packet.Value();
  // The envelope's own text falls back to a note for undecodable data; here that is a fault.
  if (envelope.type_ == Marivo::Marivo_MessageType::AttackInfo) {
    const Decoded<Attack_Packet> inner = Attack_Packet::FromByteArray(envelope.data_);
    if (!inner) return Invalid("AttackInfo data: ", inner.Error());
  } else if (envelope.type_ == Marivo::Marivo_MessageType::MatchInfo) {
    const Decoded<MatchInfo_Packet> inner = MatchInfo_Packet::FromByteArray(envelope.data_);
    if (!inner) return Invalid("MatchInfo data: ", inner.Error());
    NoteDroppedContent(inner.Value());
  }
  std::printf("%s\n", envelope.ToString().c_str());
  return 0;
}

}  // namespace

int RunPacketCommand(const std::vector<std::string>& args) {
  for (const std::string& arg : args) {
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
  }
  if (args.empty()) return Usage("say encode or decode");
  if (args[0] == "encode") return Encode(args);
  if (args[0] == "decode") return Decode(args);
  return Usage("unknown packet command '" + args[0] + "'");
}

}  // namespace tool
