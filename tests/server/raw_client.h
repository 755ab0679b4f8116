#pragma once
// A bare WebSocket client for protocol tests: sends exactly the frames a test writes and
// reports exactly what the server sends back, close frames included. One read stays
// pending across calls, so pings are answered only while the test is reading.

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

// Asio's awaitable header uses std::exchange without including <utility>.
#include <utility>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

namespace server_test {

struct Frame {
  bool binary = false;
  std::string data;
  nlohmann::json Json() const { return nlohmann::json::parse(data, nullptr, false); }
  std::string Type() const;
};

class RawClient {
 public:
  // Connects and completes the WebSocket handshake (throws when it cannot).
  explicit RawClient(uint16_t port);
  ~RawClient();

  void SendText(const std::string& text);
  void Send(const nlohmann::json& message) { SendText(message.dump()); }
  void SendBinary(const std::string& bytes);
  // A relay frame to `participantId`.
  void Relay(const std::string& participantId, const std::string& payload);

  // The next frame, or nullopt when none came within `timeout` or the connection ended.
  std::optional<Frame> Next(std::chrono::milliseconds timeout = std::chrono::seconds(5));
  // The payload of the next relayed frame, skipping control messages ("" when none comes).
  std::string NextPayload(std::chrono::milliseconds timeout = std::chrono::seconds(5));
  // Skips frames until one of `type` arrives; nullopt when none does.
  std::optional<nlohmann::json> Expect(const std::string& type,
                                       std::chrono::milliseconds timeout = std::chrono::seconds(5));
  // Reads until the connection ends; the close code the server sent (0 for none).
  std::optional<uint16_t> WaitClosed(std::chrono::milliseconds timeout = std::chrono::seconds(5));
  bool Closed() const { return ended_; }

  // The usual opening: hello, welcome, register; returns the signed_in message.
  nlohmann::json Register(const std::string& name);
  void Hello();
  // Requests a quick match and waits for the room; returns the room_connected message.
  void QuickMatch(uint32_t variant);

  // Goes silent: stops reading (so pings go unanswered) without closing anything.
  void Vanish() { silent_ = true; }
  // Drops the TCP connection without a close frame.
  void DropTcp();

 private:
  void StartRead();
  void RunUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);

  boost::asio::io_context ioc_;
  boost::beast::websocket::stream<boost::beast::tcp_stream> ws_;
  boost::beast::flat_buffer buffer_;
  std::deque<Frame> frames_;
  bool reading_ = false;
  bool ended_ = false;
  bool silent_ = false;
  uint16_t closeCode_ = 0;
};

}  // namespace server_test
