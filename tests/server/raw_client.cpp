#include "server/raw_client.h"

#include <functional>
#include <future>
#include <stdexcept>

#include "platform/game_services_protocol.h"

namespace server_test {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using json = nlohmann::json;
using Clock = std::chrono::steady_clock;

std::string Frame::Type() const {
  const json m = Json();
  return !binary && m.is_object() && m.contains("type") && m["type"].is_string() ? m["type"].get<std::string>() : "";
}

RawClient::RawClient(uint16_t port, const std::string& from, int receiveBuffer)
    : work_(net::make_work_guard(ioc_)), ws_(ioc_) {
  // The handshake runs here, before the client's thread exists.
  auto& socket = beast::get_lowest_layer(ws_).socket();
  socket.open(net::ip::tcp::v4());
  if (receiveBuffer > 0) socket.set_option(net::socket_base::receive_buffer_size(receiveBuffer));
  socket.bind(net::ip::tcp::endpoint(net::ip::make_address(from), 0));
  beast::get_lowest_layer(ws_).connect(net::ip::tcp::endpoint(net::ip::make_address("127.0.0.1"), port));
  ws_.handshake("127.0.0.1:" + std::to_string(port), "/");
  ws_.read_message_max(1 << 20);
  ws_.control_callback([this](beast::websocket::frame_type kind, beast::string_view) {
    if (kind != beast::websocket::frame_type::pong) return;
    {
      std::lock_guard lock(mutex_);
      ++pongs_;
    }
    changed_.notify_all();
  });
  lastSent_ = Clock::now();
  net::post(ioc_, [this] { StartRead(); });
  thread_ = std::thread([this] { ioc_.run(); });
}

RawClient::~RawClient() { Stop(); }

void RawClient::Stop() {
  if (thread_.joinable()) {
    // Closing the socket ends the pending read and write; the loop then runs out of work.
    net::post(ioc_, [this] {
      beast::error_code ignored;
      beast::get_lowest_layer(ws_).socket().close(ignored);
    });
    work_.reset();
    thread_.join();
  } else {
    beast::error_code ignored;
    beast::get_lowest_layer(ws_).socket().close(ignored);
  }
}

void RawClient::Write(bool binary, const std::string& data) {
  std::unique_lock lock(mutex_);
  if (vanished_) return;
  lastSent_ = Clock::now();
  const uint64_t ticket = ++queued_;
  net::post(ioc_, [this, binary, data] {
    outgoing_.push_back({binary, data});
    WriteNext();
  });
  changed_.wait_for(lock, kHangLimit, [&] { return written_ >= ticket; });
}

void RawClient::WriteNext() {
  if (writing_ || outgoing_.empty()) return;
  writing_ = true;
  ws_.binary(outgoing_.front().binary);
  ws_.async_write(net::buffer(outgoing_.front().data), [this](beast::error_code, size_t) {
    outgoing_.pop_front();
    writing_ = false;
    {
      std::lock_guard lock(mutex_);
      ++written_;
    }
    changed_.notify_all();
    WriteNext();
  });
}

void RawClient::Relay(const std::string& participantId, const std::string& payload) {
  SendBinary(services_protocol::EncodeRelayFrame(participantId, payload));
}

void RawClient::Ping(int count) {
  // Shared with the handlers, which may outlive a wait that gave up.
  struct State {
    std::promise<void> done;
    std::function<void(int)> next;
  };
  auto state = std::make_shared<State>();
  auto finished = state->done.get_future();
  state->next = [this, weak = std::weak_ptr<State>(state)](int left) {
    const auto s = weak.lock();
    if (!s) return;
    if (left == 0) return s->done.set_value();
    ws_.async_ping({}, [weak, left](beast::error_code ec) {
      const auto s = weak.lock();
      if (!s) return;
      if (ec) return s->done.set_value();
      s->next(left - 1);
    });
  };
  net::post(ioc_, [state, count] { state->next(count); });
  finished.wait_for(kHangLimit);
}

void RawClient::StartRead() {
  ws_.async_read(buffer_, [this](beast::error_code ec, size_t) {
    if (ec) {
      End(ws_.reason().code);
      return;
    }
    {
      std::lock_guard lock(mutex_);
      frames_.push_back({ws_.got_binary(), beast::buffers_to_string(buffer_.data())});
    }
    changed_.notify_all();
    buffer_.consume(buffer_.size());
    if (paused_) {
      reading_ = false;
      return;
    }
    StartRead();
  });
}

void RawClient::PauseReading() {
  net::post(ioc_, [this] { paused_ = true; });
}

void RawClient::ResumeReading() {
  net::post(ioc_, [this] {
    paused_ = false;
    if (!std::exchange(reading_, true)) StartRead();
  });
}

int RawClient::Pongs() const {
  std::lock_guard lock(mutex_);
  return pongs_;
}

void RawClient::End(uint16_t code) {
  {
    std::lock_guard lock(mutex_);
    if (ended_) return;
    ended_ = true;
    closeCode_ = code;
  }
  changed_.notify_all();
}

std::string RawClient::NextPayload(std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    auto frame = Next(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()));
    if (!frame) return "";
    if (!frame->binary) continue;
    const auto relay = services_protocol::DecodeRelayFrame(frame->data);
    return relay ? std::string(relay->payload) : "";
  }
}

std::optional<Frame> RawClient::Next(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  changed_.wait_for(lock, timeout, [&] { return !frames_.empty() || ended_; });
  if (frames_.empty()) return std::nullopt;
  Frame frame = std::move(frames_.front());
  frames_.pop_front();
  return frame;
}

std::optional<json> RawClient::Expect(const std::string& type, std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    auto frame = Next(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()));
    if (!frame) return std::nullopt;
    if (frame->Type() == type) return frame->Json();
  }
}

std::optional<uint16_t> RawClient::WaitClosed(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  if (!changed_.wait_for(lock, timeout, [&] { return ended_; })) return std::nullopt;
  return closeCode_;
}

bool RawClient::Closed() const {
  std::lock_guard lock(mutex_);
  return ended_;
}

Clock::time_point RawClient::LastSent() const {
  std::lock_guard lock(mutex_);
  return lastSent_;
}

void RawClient::Hello(int version) {
  Send({{"type", "hello"}, {"version", version}, {"min_version", 1}});
  if (!Expect("welcome")) throw std::runtime_error("no welcome");
}

json RawClient::SignIn(const json& registered, int version) {
  Hello(version);
  Send({{"type", "sign_in"}, {"account", registered["account"]}, {"secret", registered["secret"]}});
  const auto signedIn = Expect("signed_in");
  if (!signedIn) throw std::runtime_error("sign-in failed");
  return *signedIn;
}

json RawClient::Register(const std::string& name, int version) {
  Hello(version);
  Send({{"type", "register"}, {"name", name}});
  const auto signedIn = Expect("signed_in");
  if (!signedIn) throw std::runtime_error("registration failed");
  return *signedIn;
}

void RawClient::QuickMatch(uint32_t variant) {
  Send({{"type", "quick_match"}, {"variant", variant}, {"min_players", 2}, {"max_players", 2}});
}

void RawClient::Vanish() {
  {
    std::lock_guard lock(mutex_);
    if (vanished_) return;
    vanished_ = true;
  }
  // The loop stops where it is: the pending read stays pending and nothing answers.
  ioc_.stop();
  thread_.join();
}

void RawClient::DropTcp() {
  const auto drop = [this] {
    beast::error_code ignored;
    beast::get_lowest_layer(ws_).socket().shutdown(net::ip::tcp::socket::shutdown_both, ignored);
    beast::get_lowest_layer(ws_).socket().close(ignored);
  };
  if (!thread_.joinable()) {
    drop();
    End(0);
    return;
  }
  net::post(ioc_, drop);
  WaitClosed();
}

}  // namespace server_test
