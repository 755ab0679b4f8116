#include "server/raw_client.h"

#include <stdexcept>

#include "platform/game_services_protocol.h"

namespace server_test {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using json = nlohmann::json;

std::string Frame::Type() const {
  const json m = Json();
  return !binary && m.is_object() && m.contains("type") && m["type"].is_string() ? m["type"].get<std::string>() : "";
}

RawClient::RawClient(uint16_t port) : ws_(ioc_) {
  beast::get_lowest_layer(ws_).connect(net::ip::tcp::endpoint(net::ip::make_address("127.0.0.1"), port));
  ws_.handshake("127.0.0.1:" + std::to_string(port), "/");
  ws_.read_message_max(1 << 20);
}

RawClient::~RawClient() {
  beast::error_code ignored;
  beast::get_lowest_layer(ws_).socket().close(ignored);
}

void RawClient::SendText(const std::string& text) {
  bool done = false;
  ws_.text(true);
  ws_.async_write(net::buffer(text), [&](beast::error_code, size_t) { done = true; });
  RunUntil([&] { return done; }, std::chrono::seconds(5));
}

void RawClient::SendBinary(const std::string& bytes) {
  bool done = false;
  ws_.binary(true);
  ws_.async_write(net::buffer(bytes), [&](beast::error_code, size_t) { done = true; });
  RunUntil([&] { return done; }, std::chrono::seconds(5));
}

void RawClient::Relay(const std::string& participantId, const std::string& payload) {
  SendBinary(services_protocol::EncodeRelayFrame(participantId, payload));
}

void RawClient::StartRead() {
  if (reading_ || ended_ || silent_) return;
  reading_ = true;
  ws_.async_read(buffer_, [this](beast::error_code ec, size_t) {
    reading_ = false;
    if (ec) {
      ended_ = true;
      closeCode_ = ws_.reason().code;
      return;
    }
    frames_.push_back({ws_.got_binary(), beast::buffers_to_string(buffer_.data())});
    buffer_.consume(buffer_.size());
    StartRead();
  });
}

void RawClient::RunUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!done() && std::chrono::steady_clock::now() < deadline) {
    if (!silent_) StartRead();
    ioc_.restart();
    ioc_.run_one_for(std::chrono::milliseconds(5));
  }
}

std::string RawClient::NextPayload(std::chrono::milliseconds timeout) {
  for (;;) {
    auto frame = Next(timeout);
    if (!frame) return "";
    if (!frame->binary) continue;
    const auto relay = services_protocol::DecodeRelayFrame(frame->data);
    return relay ? std::string(relay->payload) : "";
  }
}

std::optional<Frame> RawClient::Next(std::chrono::milliseconds timeout) {
  RunUntil([&] { return !frames_.empty() || ended_; }, timeout);
  if (frames_.empty()) return std::nullopt;
  Frame frame = std::move(frames_.front());
  frames_.pop_front();
  return frame;
}

std::optional<json> RawClient::Expect(const std::string& type, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    auto frame = Next(left);
    if (!frame) return std::nullopt;
    if (frame->Type() == type) return frame->Json();
  }
  return std::nullopt;
}

std::optional<uint16_t> RawClient::WaitClosed(std::chrono::milliseconds timeout) {
  RunUntil([&] { return ended_; }, timeout);
  if (!ended_) return std::nullopt;
  return closeCode_;
}

void RawClient::Hello() {
  Send({{"type", "hello"}, {"version", 1}, {"min_version", 1}});
  if (!Expect("welcome")) throw std::runtime_error("no welcome");
}

json RawClient::Register(const std::string& name) {
  Hello();
  Send({{"type", "register"}, {"name", name}});
  const auto signedIn = Expect("signed_in");
  if (!signedIn) throw std::runtime_error("registration failed");
  return *signedIn;
}

void RawClient::QuickMatch(uint32_t variant) {
  Send({{"type", "quick_match"}, {"variant", variant}, {"min_players", 2}, {"max_players", 2}});
}

void RawClient::DropTcp() {
  beast::error_code ignored;
  beast::get_lowest_layer(ws_).socket().shutdown(net::ip::tcp::socket::shutdown_both, ignored);
  beast::get_lowest_layer(ws_).socket().close(ignored);
  ended_ = true;
}

}  // namespace server_test
