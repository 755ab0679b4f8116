// The desktop's transport to the game services: Boost.Beast over Boost.Asio on an I/O
// thread of its own, ws:// or wss:// (checking the server's certificate chain and name).

#include <openssl/ssl.h>

#include <chrono>
#include <deque>
#include <future>
#include <thread>

// Asio's awaitable header uses std::exchange without including <utility>.
#include <utility>

#include <boost/asio.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include "platform/network_game_services.h"
#include "platform/services_transport.h"

namespace platform {

namespace {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace ssl = net::ssl;
using tcp = net::ip::tcp;

// Well above any control message the server sends; relay frames are far smaller.
constexpr size_t kMaxIncomingFrame = 1 << 20;
// A server silent this long (not even answering a ping) is gone.
constexpr auto kServerSilence = std::chrono::seconds(30);

// Open, Send, Close, OpenAfter and Cut only post work, and thread_ alone runs it, so the
// connection state needs no lock. One coroutine, Run, owns a connection from name lookup to the
// closed event, while writes and the closing handshake run as handlers beside it. Events are
// raised on that I/O thread, and a listener that blocks there stalls the connection.
class AsioTransport final : public ServicesTransport {
 public:
  using PlainWs = websocket::stream<beast::tcp_stream>;
  using TlsWs = websocket::stream<beast::ssl_stream<beast::tcp_stream>>;

  AsioTransport(std::string caFile, std::chrono::milliseconds connectTimeout)
      : caFile_(std::move(caFile)), connectTimeout_(connectTimeout), work_(net::make_work_guard(ioc_)) {
    // Started in the body, once the members are built; the work guard keeps run() from returning
    // while idle.
    thread_ = std::thread([this] { ioc_.run(); });
  }

  ~AsioTransport() override {
    // Close politely when connected, but never hold the game up for long.
    std::promise<void> closed;
    auto done = closed.get_future();
    net::post(ioc_, [this, &closed] {
      // The captured promise outlives this handler because the thread is joined before the
      // destructor returns. Without a stream, even during name lookup, FinishClose answers at
      // once; otherwise Run does when the connection ends.
      onClosed_ = [&closed] { closed.set_value(); };
      if (!Active()) return FinishClose();
      CloseNow();
    });
    done.wait_for(std::chrono::seconds(1));
    work_.reset();
    ioc_.stop();
    thread_.join();
  }

  void Open(const std::string& url, Events events) override {
    net::post(ioc_, [this, url, events = std::move(events)]() mutable {
      // A second Open during an attempt or a connection is ignored, events included. opening_
      // covers the name lookup, when Active() is still false.
      if (Active() || opening_) return;
      opening_ = true;
      events_ = std::move(events);
      net::co_spawn(ioc_, Run(url), net::detached);
    });
  }

  void Send(std::string data, bool binary) override {
    net::post(ioc_, [this, data = std::move(data), binary]() mutable {
      if (!Active()) return;
      outbox_.push_back({std::move(data), binary});
      if (!writing_) WriteNext();
    });
  }

  void Close() override {
    net::post(ioc_, [this] { CloseNow(); });
  }

  void OpenAfter(std::chrono::milliseconds delay, const std::string& url, Events events) override {
    net::post(ioc_, [this, delay, url, events = std::move(events)]() mutable {
      // Re-arming cancels a wait still pending; its handler gets an error and opens nothing, so
      // the later call wins.
      retry_.expires_after(delay);
      retry_.async_wait([this, url, events = std::move(events)](beast::error_code ec) mutable {
        if (!ec) Open(url, std::move(events));
      });
    });
  }

  void Cut(std::chrono::milliseconds offline) override {
    net::post(ioc_, [this, offline] {
      // Dropping the socket without a WebSocket close makes the pending read fail, as a lost
      // network would. With 5000 ms, an Open in the next five seconds also ends in the closed
      // event.
      offlineUntil_ = std::chrono::steady_clock::now() + offline;
      WithWs([](auto& ws) {
        beast::error_code ignored;
        auto& socket = beast::get_lowest_layer(ws).socket();
        socket.shutdown(tcp::socket::shutdown_both, ignored);
        socket.close(ignored);
      });
    });
  }

 private:
  bool Active() const { return plain_ || tls_; }

  template <class F>
  void WithWs(F&& f) {
    if (tls_)
      f(*tls_);
    else if (plain_)
      f(*plain_);
  }

  // Beast allows one write at a time, so each handler starts the next. The buffer only points into
  // the front entry, and a deque keeps that entry in place when Send appends.
  void WriteNext() {
    writing_ = true;
    WithWs([this](auto& ws) {
      ws.binary(outbox_.front().binary);
      ws.async_write(net::buffer(outbox_.front().data), [this](beast::error_code ec, size_t) {
        writing_ = false;
        if (!outbox_.empty()) outbox_.pop_front();
        if (ec) return;  // the read loop sees the same failure and reports it
        if (!outbox_.empty()) return WriteNext();
        if (closeWanted_) StartClose();
      });
    });
  }

  void CloseNow() {
    if (!Active()) return;
    // With two messages still queued, both are written first; the last write's handler then sees
    // closeWanted_ and starts the close.
    closeWanted_ = true;
    if (!writing_) StartClose();
  }

  void StartClose() {
    if (closeStarted_) return;
    closeStarted_ = true;
    WithWs([this](auto& ws) { ws.async_close(websocket::close_code::normal, [this](beast::error_code) {}); });
  }

  void FinishClose() {
    if (onClosed_) std::exchange(onClosed_, nullptr)();
  }

  // Connect leaves its read loop only by an exception, so a normal close also lands in the catch,
  // with the error's text as the reason.
  net::awaitable<void> Run(std::string url) {
    std::string failure;
    try {
      if (std::chrono::steady_clock::now() < offlineUntil_) throw std::runtime_error("no network (cut on purpose)");
      const auto address = ParseServerUrl(url);
      if (!address) throw std::runtime_error("not a ws:// or wss:// address: " + url);
      tcp::resolver resolver(ioc_);
      const auto endpoints = co_await resolver.async_resolve(address->host, address->port, net::use_awaitable);
      if (address->tls) {
        tlsContext_.emplace(ssl::context::tls_client);
        if (caFile_.empty())
          tlsContext_->set_default_verify_paths();
        else
          tlsContext_->load_verify_file(caFile_);
        tls_ = std::make_unique<TlsWs>(ioc_, *tlsContext_);
        co_await Connect(*tls_, *address, endpoints);
      } else {
        plain_ = std::make_unique<PlainWs>(ioc_);
        co_await Connect(*plain_, *address, endpoints);
      }
    } catch (const std::exception& e) {
      failure = e.what();
    }
    // State is reset before closed is called, so an Open made from that event finds the transport
    // idle. The TLS stream goes before its context.
    outbox_.clear();
    plain_.reset();
    tls_.reset();
    tlsContext_.reset();
    writing_ = closeWanted_ = closeStarted_ = opening_ = false;
    if (events_.closed) events_.closed(failure);
    FinishClose();
  }

  template <class Ws>
  net::awaitable<void> Connect(Ws& ws, const ServerAddress& address, const tcp::resolver::results_type& endpoints) {
    auto& tcpStream = beast::get_lowest_layer(ws);
    // One deadline covers both the TCP connect and the TLS handshake.
    tcpStream.expires_after(connectTimeout_);
    co_await tcpStream.async_connect(endpoints, net::use_awaitable);
    tcpStream.socket().set_option(tcp::no_delay(true));
    std::string host = address.host;
    if constexpr (std::is_same_v<Ws, TlsWs>) {
      auto& stream = ws.next_layer();
      if (!SSL_set_tlsext_host_name(stream.native_handle(), address.host.c_str()))
        throw std::runtime_error("cannot set the TLS server name");
      // Both must be set before the handshake: verify_peer demands a valid chain, the callback a
      // certificate matching the host name.
      stream.set_verify_mode(ssl::verify_peer);
      stream.set_verify_callback(ssl::host_name_verification(address.host));
      co_await stream.async_handshake(ssl::stream_base::client, net::use_awaitable);
    }
    // The WebSocket layer keeps its own timers, and a TCP deadline left running would cut a
    // healthy connection. Its handshake gets a fresh connectTimeout_: with 5 s, everything after
    // the lookup may take 10 s.
    tcpStream.expires_never();
    websocket::stream_base::timeout timeout{};
    timeout.handshake_timeout = connectTimeout_;
    timeout.idle_timeout = kServerSilence;
    timeout.keep_alive_pings = true;
    ws.set_option(timeout);
    ws.read_message_max(kMaxIncomingFrame);
    // The Host header carries only a non-default port: 7480 is appended, 443 under wss is not.
    if (address.port != (address.tls ? "443" : "80")) host += ":" + address.port;
    co_await ws.async_handshake(host, address.path, net::use_awaitable);
    opening_ = false;
    if (events_.opened) events_.opened();
    beast::flat_buffer buffer;
    for (;;) {
      co_await ws.async_read(buffer, net::use_awaitable);
      std::string data = beast::buffers_to_string(buffer.data());
      buffer.consume(buffer.size());
      if (events_.received) events_.received(std::move(data), ws.got_binary());
    }
  }

  const std::string caFile_;
  const std::chrono::milliseconds connectTimeout_;
  // Declared before work_ and retry_, which are built from it.
  net::io_context ioc_;
  net::executor_work_guard<net::io_context::executor_type> work_;
  Events events_;
  std::optional<ssl::context> tlsContext_;
  std::unique_ptr<PlainWs> plain_;
  std::unique_ptr<TlsWs> tls_;
  struct Outgoing {
    std::string data;
    bool binary;
  };
  std::deque<Outgoing> outbox_;
  bool opening_ = false;
  bool writing_ = false;
  bool closeWanted_ = false;
  bool closeStarted_ = false;
  std::function<void()> onClosed_;
  net::steady_timer retry_{ioc_};
  std::chrono::steady_clock::time_point offlineUntil_{};
  std::thread thread_;
};

}  // namespace

std::unique_ptr<ServicesTransport> MakeServicesTransport(const NetworkGameServicesConfig& config) {
  return std::make_unique<AsioTransport>(config.caFile, config.connectTimeout);
}

std::string DefaultServicesUrl() { return "ws://127.0.0.1:7480/"; }

}  // namespace platform
