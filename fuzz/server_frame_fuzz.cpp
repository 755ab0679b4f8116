// Fuzzes the server's handling of whatever frames a client could send: JSON control
// messages and binary relay frames, from either player of a room that is already open,
// through the real hub and its SQLite storage (in memory). Besides crashes, leaks and
// undefined behaviour it checks that the hub's answers are always JSON objects with a
// type, and that relayed frames carry at most 1400 bytes of payload.
//
// Input: records of [flags][length: 2 bytes, little-endian][bytes]; flag bit 0 makes the
// frame binary, bit 1 sends it from the second player.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "default_stores.h"
#include "hub.h"
#include "platform/game_services_protocol.h"

namespace {

using namespace marivo_server;
using json = nlohmann::json;

void Require(bool condition) {
  if (!condition) std::abort();
}

struct CheckingPeer final : Peer {
  std::string lastSelf;
  bool closed = false;
  void SendText(std::string text) override {
    const json m = json::parse(text, nullptr, false);
    Require(m.is_object() && m.contains("type") && m["type"].is_string());
    if (m["type"] == "room_connected" && m.value("success", false)) lastSelf = m.value("self", "");
  }
  void SendBinary(std::string bytes) override {
    const auto frame = services_protocol::DecodeRelayFrame(bytes);
    Require(frame.has_value() && frame->payload.size() <= services_protocol::kMaxPayload && !frame->payload.empty());
  }
  void Close(CloseCode, std::string) override { closed = true; }
  void Abort() override { closed = true; }
  const std::string& Address() const override { return address; }
  std::string address = "127.0.0.1";
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Limits limits;
  limits.messagesPerSecond = 1e9;
  limits.messageBurst = 1e9;
  limits.signInBurst = 1e9;
  limits.signInsPerMinute = 1e9;
  Hub hub(DefaultStores(":memory:"), limits);
  const auto now = std::chrono::steady_clock::now();
  auto a = std::make_shared<CheckingPeer>(), b = std::make_shared<CheckingPeer>();
  const uint64_t ids[] = {hub.Connect(a, now), hub.Connect(b, now)};
  // Both players signed in and in one room, so relay and leave paths are reachable.
  for (uint64_t id : ids) {
    hub.OnText(id, R"({"type":"hello","version":1,"min_version":1})", now);
    hub.OnText(id, R"({"type":"register","name":"fuzz"})", now);
    hub.OnText(id, R"({"type":"quick_match","variant":3,"min_players":2,"max_players":2})", now);
  }
  Require(!a->lastSelf.empty() && !b->lastSelf.empty());
  bool open[] = {true, true};
  for (size_t at = 0; at + 3 <= size;) {
    const uint8_t flags = data[at];
    const size_t length = std::min<size_t>(data[at + 1] | (data[at + 2] << 8), size - at - 3);
    const std::string_view frame(reinterpret_cast<const char*>(data + at + 3), length);
    at += 3 + length;
    const int player = (flags >> 1) & 1;
    if (!open[player]) continue;
    const Verdict verdict = flags & 1 ? hub.OnBinary(ids[player], frame, now) : hub.OnText(ids[player], frame, now);
    if (!verdict.keep) {
      open[player] = false;
      hub.Disconnect(ids[player], DisconnectCause::Closed);
    }
  }
  hub.Drain();
  return 0;
}
