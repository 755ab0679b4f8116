#pragma once
// A bare WebSocket client for protocol tests: sends exactly the frames a test writes and
// reports exactly what the server sends back, close frames included. Its own thread keeps
// a read pending at all times, so pings are answered however long the test spends on
// other clients; only Vanish() stops that. Waits take a deadline that only bounds a hang:
// they return as soon as what they wait for has arrived.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>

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

// How long a wait may take before the test calls it a hang.
inline constexpr std::chrono::milliseconds kHangLimit = std::chrono::seconds(20);

class RawClient {
 public:
  // Connects from the loopback address `from` (any of 127.0.0.0/8, so a test can play
  // several addresses) and completes the WebSocket handshake (throws when it cannot).
  // A `receiveBuffer` in bytes makes the socket's small, so the server's writes to a
  // client that does not read stop part-way.
  explicit RawClient(uint16_t port, const std::string& from = "127.0.0.1", int receiveBuffer = 0);
  ~RawClient();
  RawClient(const RawClient&) = delete;
  RawClient& operator=(const RawClient&) = delete;

  // Each returns once the frame is written (or the connection has failed).
  void SendText(const std::string& text) { Write(false, text); }
  void Send(const nlohmann::json& message) { SendText(message.dump()); }
  void SendBinary(const std::string& bytes) { Write(true, bytes); }
  // A relay frame to `participantId`.
  void Relay(const std::string& participantId, const std::string& payload);
  // Sends `count` ping frames one after another; returns once they are written or the
  // connection has failed.
  void Ping(int count);

  // The next frame, or nullopt when none came within `timeout` or the connection ended.
  std::optional<Frame> Next(std::chrono::milliseconds timeout = kHangLimit);
  // The payload of the next relayed frame, skipping control messages ("" when none comes).
  std::string NextPayload(std::chrono::milliseconds timeout = kHangLimit);
  // Skips frames until one of `type` arrives; nullopt when none does.
  std::optional<nlohmann::json> Expect(const std::string& type, std::chrono::milliseconds timeout = kHangLimit);
  // Reads until the connection ends; the close code the server sent (0 for none).
  std::optional<uint16_t> WaitClosed(std::chrono::milliseconds timeout = kHangLimit);
  bool Closed() const;
  // When this client last began to send a frame: the server cannot have heard from it
  // any earlier than that.
  std::chrono::steady_clock::time_point LastSent() const;

  // The usual opening: hello, welcome, register; returns the signed_in message.
  // `version` is the protocol version the hello offers (the first one unless a test asks).
  nlohmann::json Register(const std::string& name, int version = 1);
  void Hello(int version = 1);
  // A returning device: hello and sign-in with the account and secret of a registration.
  nlohmann::json SignIn(const nlohmann::json& registered, int version = 1);
  // Requests a quick match (the answer comes as frames).
  void QuickMatch(uint32_t variant);

  // Stops taking frames off the socket (once the read under way ends) until resumed, so
  // what the server sends backs up on its side; writes and pings still go out.
  void PauseReading();
  void ResumeReading();
  // Pong frames the server has sent so far (answers to Ping).
  int Pongs() const;

  // Goes silent: stops reading (so pings go unanswered) and sending, without closing
  // anything.
  void Vanish();
  // Drops the TCP connection without a close frame.
  void DropTcp();

 private:
  struct Outgoing {
    bool binary;
    std::string data;
  };
  void Write(bool binary, const std::string& data);
  // On the client's thread.
  void StartRead();
  void WriteNext();
  void End(uint16_t code);
  void Stop();

  boost::asio::io_context ioc_;
  boost::asio::executor_work_guard<boost::asio::io_context::executor_type> work_;
  boost::beast::websocket::stream<boost::beast::tcp_stream> ws_;
  boost::beast::flat_buffer buffer_;
  std::deque<Outgoing> outgoing_;  // the client's thread only
  bool writing_ = false;           // the client's thread only
  bool paused_ = false;            // the client's thread only
  bool reading_ = true;            // a read is pending; the client's thread only
  std::thread thread_;

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Frame> frames_;
  bool ended_ = false;
  uint16_t closeCode_ = 0;
  std::chrono::steady_clock::time_point lastSent_;
  uint64_t queued_ = 0;   // frames handed to the client's thread
  uint64_t written_ = 0;  // frames it has finished writing, or failed to
  bool vanished_ = false;
  int pongs_ = 0;
};

// The answer to a score report: "best=N" or "error=<code>" ("nothing" if the connection
// ends first).
inline std::string ScoreReportAnswer(RawClient& c) {
  for (;;) {
    const auto frame = c.Next();
    if (!frame) return "nothing";
    const nlohmann::json m = frame->Json();
    if (frame->Type() == "score_reported") return "best=" + std::to_string(m["best"].get<int64_t>());
    if (frame->Type() == "error") return "error=" + m["code"].get<std::string>();
  }
}

}  // namespace server_test
