#pragma once
// The wire format between the game-services client and marivo-server (docs/protocol.md):
// JSON control messages in text frames, relayed room payloads in binary frames. Both
// sides include this header, so a constant or a frame layout has one definition.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace services_protocol {

// Protocol versions this build speaks; the connection uses the highest both sides know.
inline constexpr int kMinVersion = 1;
inline constexpr int kMaxVersion = 2;
// From this version on a client rejoins its room after a lost connection (docs/protocol.md).
inline constexpr int kRejoinVersion = 2;

// The one leaderboard of the game.
inline constexpr std::string_view kScoreboard = "Scoreboard";

// The largest room payload relayed, in bytes (a larger one is refused, never cut).
inline constexpr size_t kMaxPayload = 1400;
// Quick-match variants run from 0 to this value.
inline constexpr uint32_t kMaxVariant = 511;
// Participant ids are short ASCII tokens; the binary frame carries their length in a byte.
inline constexpr size_t kMaxParticipantIdLength = 32;
// Display names: at most this many characters (code points) after cleaning.
inline constexpr size_t kMaxNameLength = 24;
// The most leaderboard entries one top-scores request returns.
inline constexpr int kMaxTopEntries = 100;
// The most one match adds to a player's leaderboard total: the game's points for a win
// (MatchEngine::pointsEarnedForWinning). The server takes a report once per room the
// player has been in and left, and by at most this much.
inline constexpr int64_t kMaxPointsPerMatch = 10;
// Scores are whole numbers up to 2^53, so that every store (Redis keeps doubles) orders
// them exactly.
inline constexpr int64_t kMaxScore = int64_t{1} << 53;

// A binary frame: one byte with the participant id's length, the id, then the payload.
// From a client the id names the receiver; from the server it names the sender.
inline std::string EncodeRelayFrame(std::string_view participantId, std::string_view payload) {
  std::string frame;
  frame.reserve(1 + participantId.size() + payload.size());
  frame.push_back(static_cast<char>(static_cast<uint8_t>(participantId.size())));
  frame.append(participantId);
  frame.append(payload);
  return frame;
}

struct RelayFrame {
  std::string_view participantId;
  std::string_view payload;
};

// Splits a binary frame; nullopt when it is too short for the id it announces or the id
// is empty or too long.
inline std::optional<RelayFrame> DecodeRelayFrame(std::string_view frame) {
  if (frame.empty()) return std::nullopt;
  const size_t idLength = static_cast<uint8_t>(frame[0]);
  if (idLength == 0 || idLength > kMaxParticipantIdLength || frame.size() < 1 + idLength) return std::nullopt;
  return RelayFrame{frame.substr(1, idLength), frame.substr(1 + idLength)};
}

// Keeps the printable characters of a display name, folds runs of white space into one
// space, trims, and cuts it to kMaxNameLength characters; `fallback` when nothing is left.
// Invalid UTF-8 is dropped byte by byte.
std::string CleanDisplayName(std::string_view name, std::string_view fallback = "Player");

}  // namespace services_protocol
