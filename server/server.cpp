#include "server.h"

#include <sys/resource.h>

#include <array>
#include <atomic>
// Asio's awaitable header uses std::exchange without including <utility>.
#include <utility>

#include <algorithm>
#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "batching_stream.h"
#include "log.h"
#include "web_files.h"

namespace marivo_server {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace http = beast::http;
namespace ssl = net::ssl;
using tcp = net::ip::tcp;
using error_code = boost::system::error_code;

namespace {

constexpr auto kHandshakeTimeout = std::chrono::seconds(10);
// Only key exchanges with forward secrecy under TLS 1.2 (TLS 1.3 has nothing else).
constexpr const char* kTls12Ciphers = "ECDHE+AESGCM:ECDHE+CHACHA20:!aNULL:!eNULL";

SteadyTime Now() { return std::chrono::steady_clock::now(); }

// What the process may open, less a reserve for the database, the log and the listener.
size_t ConnectionCapacity() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return 1000;
  if (limit.rlim_cur < limit.rlim_max) {
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
    getrlimit(RLIMIT_NOFILE, &limit);
  }
  return limit.rlim_cur > 128 ? static_cast<size_t>(limit.rlim_cur) - 64 : 64;
}

// One I/O context per thread. A connection lives on one of them, so its handlers never
// run at the same time (no strand needed) and a thread is woken only for its own
// connections; the first context also runs the listener and the timers.
struct IoThreads {
  explicit IoThreads(int count) {
    for (int i = 0; i < std::max(1, count); ++i) {
      contexts.push_back(std::make_unique<net::io_context>(1));
      guards.push_back(net::make_work_guard(*contexts.back()));
    }
  }
  net::io_context& First() { return *contexts.front(); }
  // Round robin; called on the listener's thread only.
  net::io_context& Next() { return *contexts[next++ % contexts.size()]; }
  void Stop() {
    guards.clear();
    for (auto& c : contexts) c->stop();
  }

  std::vector<std::unique_ptr<net::io_context>> contexts;
  std::vector<net::executor_work_guard<net::io_context::executor_type>> guards;
  size_t next = 0;
};

}  // namespace

// What the server's own bookkeeping needs of a session: the bytes waiting for it, and
// dropping it when the total is over budget.
class SessionBase {
 public:
  virtual ~SessionBase() = default;
  virtual size_t Waiting() const = 0;
  virtual void DropAsSlow() = 0;
  // The session kept alive while the caller holds it; null once it is on its way out.
  virtual std::shared_ptr<SessionBase> Hold() = 0;
};

struct Server::Impl {
  Impl(ServerConfig c, Stores stores)
      : config(std::move(c)),
        io(config.threads),
        hub(std::move(stores), config.limits),
        acceptor(io.First()),
        retryTimer(io.First()),
        drainTimer(io.First()),
        tickTimer(io.First()),
        signals(io.First()) {}

  void Accept();
  void OnAccept(error_code ec, tcp::socket socket);
  void StartDrain();
  void PollDrain();
  void Finish();
  void Tick();
  // At most one line per ten seconds for a condition that may repeat on every accept.
  void LogThrottled(const std::string& line);

  // Connections not yet signed in, per address and in all: false when one more is not
  // taken. Release gives the place back.
  bool AdmitUnsigned(const std::string& address);
  void ReleaseUnsigned(const std::string& address);
  // Bytes queued for all sessions; past the budget the slowest readers are dropped.
  void Queued(size_t bytes);
  void Unqueued(size_t bytes) { queuedTotal -= bytes; }
  void Shed();
  void Register(SessionBase* s) {
    std::lock_guard lock(sessionsMutex);
    live.insert(s);
  }
  void Unregister(SessionBase* s) {
    std::lock_guard lock(sessionsMutex);
    live.erase(s);
  }

  // Declared so that the hub (which holds sessions) goes before the I/O context, and the
  // TLS context and the session count outlive both.
  ServerConfig config;
  std::atomic<size_t> sessions{0};
  std::optional<ssl::context> tls;
  IoThreads io;
  Hub hub;
  tcp::acceptor acceptor;
  net::steady_timer retryTimer;
  net::steady_timer drainTimer;
  net::steady_timer tickTimer;
  net::signal_set signals;
  size_t maxConnections = 0;
  std::unique_ptr<WebFiles> web;  // --web: the page's files; null without
  size_t maxUnsigned = 0;
  std::mutex admissionMutex;
  std::unordered_map<std::string, size_t> unsignedByAddress;
  size_t unsignedTotal = 0;
  std::atomic<size_t> queuedTotal{0};
  std::atomic<bool> shedding{false};
  std::mutex sessionsMutex;
  std::unordered_set<SessionBase*> live;
  bool draining = false;
  SteadyTime drainDeadline{};
  SteadyTime lastThrottledLog{};
};

// One client connection. All its state lives on its I/O thread; the hub reaches it
// through the Peer calls, which post to that thread.
template <class Stream>
class Session final : public Peer, public SessionBase, public std::enable_shared_from_this<Session<Stream>> {
 public:
  // Counted among the connections not yet signed in (the caller has admitted it).
  template <class... Args>
  Session(Server::Impl& server, std::string address, Args&&... streamArgs)
      : server_(server),
        address_(std::move(address)),
        who_(address_),
        ws_(std::forward<Args>(streamArgs)...),
        deadline_(ws_.get_executor()) {
    ++server_.sessions;
    server_.Register(this);
  }
  ~Session() override {
    server_.Unregister(this);
    server_.Unqueued(queued_.load());
    if (unsigned_.exchange(false)) server_.ReleaseUnsigned(address_);
    --server_.sessions;
  }

  void Start() {
    net::dispatch(ws_.get_executor(), [self = this->shared_from_this()] {
      self->ArmDeadline();
      self->Handshake();
    });
  }

  // A connection that has not signed in by the deadline (handshakes included) goes; so
  // does one that signed out and has not signed in again by then.
  void ArmDeadline() {
    deadline_.expires_after(server_.config.limits.signInDeadline);
    deadline_.async_wait([weak = this->weak_from_this()](error_code ec) {
      const auto s = weak.lock();
      if (ec || !s || !s->unsigned_.load()) return;
      LogEvent("closed: not signed in by the deadline", s->who_);
      if (s->connected_) return s->BeginClose(CloseCode::Policy, "sign-in deadline");
      s->Cut();
    });
  }

  void SendText(std::string text) override { Queue(std::move(text), false); }
  void SendBinary(std::string bytes) override { Queue(std::move(bytes), true); }
  void SignedIn() override {
    if (!unsigned_.exchange(false)) return;
    server_.ReleaseUnsigned(address_);
    net::post(ws_.get_executor(), [self = this->shared_from_this()] { self->deadline_.cancel(); });
  }
  void SignedOut() override {
    if (unsigned_.exchange(true)) return;
    if (!server_.AdmitUnsigned(address_)) {
      unsigned_ = false;
      return Close(CloseCode::Policy, "too many connections not signed in");
    }
    net::post(ws_.get_executor(), [self = this->shared_from_this()] {
      if (self->unsigned_.load()) self->ArmDeadline();
    });
  }
  size_t Waiting() const override { return queued_.load(); }
  std::shared_ptr<SessionBase> Hold() override { return this->weak_from_this().lock(); }
  void DropAsSlow() override {
    const auto self = this->weak_from_this().lock();
    if (!self || dropped_.exchange(true)) return;
    LogEvent("dropped slow reader",
             who_ + ": the server's send budget is spent, " + std::to_string(queued_.load()) + " bytes waiting for it");
    Abort();
  }
  void Close(CloseCode code, std::string reason) override {
    net::post(ws_.get_executor(), [self = this->shared_from_this(), code, reason = std::move(reason)]() mutable {
      self->BeginClose(code, std::move(reason));
    });
  }
  void Abort() override {
    net::post(ws_.get_executor(), [self = this->shared_from_this()] { self->Cut(); });
  }
  const std::string& Address() const override { return address_; }

 private:
  static constexpr bool kTls = !std::is_same_v<Stream, beast::tcp_stream>;

  struct Outgoing {
    std::string data;
    bool binary;
  };

  BatchingStream<Stream>& Batch() { return ws_.next_layer(); }

  void Handshake() {
    if constexpr (kTls) {
      beast::get_lowest_layer(ws_).expires_after(kHandshakeTimeout);
      ws_.next_layer().next_layer().async_handshake(ssl::stream_base::server, [self = this->shared_from_this()](error_code ec) {
        if (ec) return self->End(DisconnectCause::Lost);
        self->ReadFirstRequest();
      });
    } else {
      ReadFirstRequest();
    }
  }

  // The first request is read here, not by the WebSocket's accept: the upgrade is taken
  // only on its own path, and with --web any other GET is a file (web_files.h).
  void ReadFirstRequest() {
    beast::get_lowest_layer(ws_).expires_after(kHandshakeTimeout);
    request_.emplace();
    request_->header_limit(kWebHeaderLimit);
    http::async_read(ws_.next_layer(), buffer_, *request_,
                     [self = this->shared_from_this()](error_code ec, size_t) { self->OnFirstRequest(ec); });
  }

  void OnFirstRequest(error_code ec) {
    if (ec == http::error::end_of_stream || ec == net::error::eof || ec == beast::error::timeout ||
        ec == net::error::operation_aborted)
      return End(DisconnectCause::Lost);
    auto answer = AnswerFirstRequest(ec, request_->get(), server_.web.get());
    if (!answer) return AcceptWebSocket();
    response_ = std::move(*answer);
    http::async_write(ws_.next_layer(), *response_,
                      [self = this->shared_from_this()](error_code, size_t) { self->FinishHttp(); });
  }

  // After a file or a refusal: the connection closes once the client has had the answer
  // (reading what it still sends, briefly, so the close does not reset the answer away).
  void FinishHttp() {
    auto& socket = beast::get_lowest_layer(ws_).socket();
    error_code ignored;
    socket.shutdown(tcp::socket::shutdown_send, ignored);
    beast::get_lowest_layer(ws_).expires_after(std::chrono::seconds(2));
    scratch_.resize(4096);
    Drain();
  }

  void Drain() {
    beast::get_lowest_layer(ws_).async_read_some(net::buffer(scratch_),
                                                 [self = this->shared_from_this()](error_code ec, size_t n) {
                                                   self->drained_ += n;
                                                   if (ec || self->drained_ > (1u << 20))
                                                     return self->End(DisconnectCause::Closed);
                                                   self->Drain();
                                                 });
  }

  void AcceptWebSocket() {
    beast::get_lowest_layer(ws_).expires_never();
    buffer_.consume(buffer_.size());
    websocket::stream_base::timeout timeout{};
    timeout.handshake_timeout = kHandshakeTimeout;
    timeout.idle_timeout = server_.config.limits.heartbeatTimeout;
    timeout.keep_alive_pings = true;
    ws_.set_option(timeout);
    ws_.set_option(websocket::stream_base::decorator(
        [](websocket::response_type& response) { response.set(beast::http::field::server, "marivo-server"); }));
    ws_.read_message_max(server_.config.limits.maxFrameBytes);
    // Pings count against the message rate: answered by the stream itself, they would
    // otherwise be free work without limit.
    ws_.control_callback([this](websocket::frame_type kind, beast::string_view) {
      if (kind != websocket::frame_type::ping || !connected_) return;
      const Verdict verdict = server_.hub.OnPing(id_, Now());
      if (!verdict.keep) BeginClose(verdict.code, verdict.reason);
    });
    ws_.async_accept(request_->release(), [self = this->shared_from_this()](error_code ec) {
      if (ec) return self->End(DisconnectCause::Lost);
      self->id_ = self->server_.hub.Connect(self, Now());
      self->who_ = "connection " + std::to_string(self->id_) + " (" + self->address_ + ")";
      self->connected_ = true;
      self->Batch().StartBatching([weak = self->weak_from_this()] {
        if (const auto s = weak.lock()) s->Kick();
      });
      self->Read();
    });
  }

  void Read() {
    ws_.async_read(buffer_, [self = this->shared_from_this()](error_code ec, size_t) { self->OnRead(ec); });
  }

  void OnRead(error_code ec) {
    if (ec) return End(CauseOf(ec));
    const std::string_view data(static_cast<const char*>(buffer_.cdata().data()), buffer_.size());
    const Verdict verdict =
        ws_.got_text() ? server_.hub.OnText(id_, data, Now()) : server_.hub.OnBinary(id_, data, Now());
    buffer_.consume(buffer_.size());
    if (!verdict.keep) {
      if (verdict.code == CloseCode::InvalidData)
        LogEvent("closed: not a message of the protocol", who_ + ": " + verdict.reason);
      // Through the strand's queue, so what the hub sent before its verdict goes first.
      return Close(verdict.code, verdict.reason);
    }
    Read();
  }

  DisconnectCause CauseOf(error_code ec) const {
    if (dropped_) return DisconnectCause::Dropped;
    if (ec == websocket::error::closed) return DisconnectCause::Closed;
    if (ec == beast::error::timeout) return DisconnectCause::TimedOut;
    return DisconnectCause::Lost;
  }

  // Called from any thread: counts the bytes at once, so a reader that does not keep up
  // is noticed before its queue can grow. Frames queued together reach the I/O thread in
  // one handler.
  void Queue(std::string data, bool binary) {
    const size_t size = data.size();
    if (queued_.fetch_add(size) + size > server_.config.limits.sendQueueBytes) {
      queued_ -= size;
      if (!dropped_.exchange(true)) {
        LogEvent("dropped slow reader",
                 who_ + ": send queue over " + std::to_string(server_.config.limits.sendQueueBytes) + " bytes");
        Abort();
      }
      return;
    }
    server_.Queued(size);
    bool post = false;
    {
      std::lock_guard lock(pendingMutex_);
      pending_.push_back({std::move(data), binary});
      post = !pendingPosted_;
      pendingPosted_ = true;
    }
    if (post) net::post(ws_.get_executor(), [self = this->shared_from_this()] { self->TakePending(); });
  }

  void TakePending() {
    std::vector<Outgoing> batch;
    {
      std::lock_guard lock(pendingMutex_);
      batch.swap(pending_);
      pendingPosted_ = false;
    }
    for (auto& o : batch) Push(std::move(o.data), o.binary);
  }

  void Unqueue(size_t size) {
    queued_ -= size;
    server_.Unqueued(size);
  }

  // Frames wait in the batching layer; whatever has gathered while a write was out goes in
  // the next one, Beast's own control frames included, in the order queued.
  void Push(std::string data, bool binary) {
    if (closeRequested_ || cut_) {
      Unqueue(data.size());
      return;
    }
    Batch().Append(binary, data, data.size());
    Kick();
  }

  void Kick() {
    if (cut_ || Batch().Writing() || !Batch().HasPending()) return;
    Batch().WritePending([self = this->shared_from_this()](error_code ec, size_t accounted) {
      self->Unqueue(accounted);
      if (ec) return self->Cut();
      self->Kick();
    });
  }

  // The close frame joins the queue behind everything sent before it.
  void BeginClose(CloseCode code, std::string reason) {
    if (closeRequested_ || cut_) return;
    closeRequested_ = true;
    closeReason_ = websocket::close_reason(static_cast<websocket::close_code>(code), reason);
    if (!ended_) SendClose();
  }

  void SendClose() {
    ws_.async_close(closeReason_,
                    [self = this->shared_from_this()](error_code) { self->End(DisconnectCause::Closed); });
  }

  void Cut() {
    if (cut_) return;
    cut_ = true;
    error_code ignored;
    beast::get_lowest_layer(ws_).socket().shutdown(tcp::socket::shutdown_both, ignored);
    beast::get_lowest_layer(ws_).socket().close(ignored);
  }

  void End(DisconnectCause cause) {
    if (ended_) return;
    ended_ = true;
    if (connected_) server_.hub.Disconnect(id_, cause);
    Cut();
  }

  Server::Impl& server_;
  std::string address_;
  std::string who_;  // the address until the hub gives an id, then "connection <id> (<address>)"
  websocket::stream<BatchingStream<Stream>> ws_;
  net::steady_timer deadline_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::empty_body>> request_;
  std::optional<WebResponse> response_;
  std::string scratch_;  // only for a connection that got a file: 4 KiB each would add 80 MB at the connection cap
  size_t drained_ = 0;
  std::mutex pendingMutex_;
  std::vector<Outgoing> pending_;  // queued from any thread, not yet taken by the I/O thread
  bool pendingPosted_ = false;
  std::atomic<size_t> queued_{0};
  std::atomic<bool> dropped_{false};
  std::atomic<bool> unsigned_{true};
  websocket::close_reason closeReason_;
  uint64_t id_ = 0;
  bool connected_ = false;
  bool closeRequested_ = false;
  bool cut_ = false;
  bool ended_ = false;
};

void Server::Impl::Accept() {
  acceptor.async_accept(io.Next(), [this](error_code ec, tcp::socket socket) { OnAccept(ec, std::move(socket)); });
}

void Server::Impl::LogThrottled(const std::string& line) {
  const auto now = Now();
  if (now - lastThrottledLog < std::chrono::seconds(10)) return;
  lastThrottledLog = now;
  LogLine(line);
}

void Server::Impl::OnAccept(error_code ec, tcp::socket socket) {
  if (draining || !acceptor.is_open()) return;
  if (ec) {
    // Out of file descriptors: wait for some to free instead of spinning on accept.
    LogThrottled("accept failed: " + ec.message() + " (" + std::to_string(sessions.load()) + " connections)");
    retryTimer.expires_after(std::chrono::milliseconds(100));
    retryTimer.async_wait([this](error_code) { Accept(); });
    return;
  }
  error_code endpointError;
  // Relay messages are small and waited for: Nagle's delay would add tens of milliseconds.
  socket.set_option(tcp::no_delay(true), endpointError);
  const std::string address = socket.remote_endpoint(endpointError).address().to_string();
  if (sessions.load() >= maxConnections) {
    LogThrottled("connection refused: at the limit of " + std::to_string(maxConnections) + " connections");
    socket.close(endpointError);
  } else if (!AdmitUnsigned(address)) {
    socket.close(endpointError);
  } else if (tls) {
    std::make_shared<Session<beast::ssl_stream<beast::tcp_stream>>>(*this, address, std::move(socket), *tls)->Start();
  } else {
    std::make_shared<Session<beast::tcp_stream>>(*this, address, std::move(socket))->Start();
  }
  Accept();
}

bool Server::Impl::AdmitUnsigned(const std::string& address) {
  std::lock_guard lock(admissionMutex);
  const size_t perAddress = config.limits.unsignedPerAddress;
  auto& fromThere = unsignedByAddress[address];
  if (unsignedTotal >= maxUnsigned || (perAddress && fromThere >= perAddress)) {
    if (fromThere == 0) unsignedByAddress.erase(address);
    LogEvent("connection refused: too many not signed in", unsignedTotal >= maxUnsigned
                                                               ? std::to_string(unsignedTotal) + " in all"
                                                               : std::to_string(fromThere) + " from " + address);
    return false;
  }
  ++fromThere;
  ++unsignedTotal;
  return true;
}

void Server::Impl::ReleaseUnsigned(const std::string& address) {
  std::lock_guard lock(admissionMutex);
  --unsignedTotal;
  const auto found = unsignedByAddress.find(address);
  if (found != unsignedByAddress.end() && --found->second == 0) unsignedByAddress.erase(found);
}

void Server::Impl::Queued(size_t bytes) {
  if (queuedTotal.fetch_add(bytes) + bytes <= config.limits.sendBudgetBytes) return;
  if (!shedding.exchange(true)) net::post(io.First(), [this] { Shed(); });
}

// Drops the sessions with the most bytes waiting until the total is a tenth under budget.
void Server::Impl::Shed() {
  const size_t budget = config.limits.sendBudgetBytes;
  // The sessions are held outside the lock: the last hold of one that ends meanwhile
  // destroys it, and its destructor takes the lock to leave the list.
  std::vector<std::pair<size_t, std::shared_ptr<SessionBase>>> byWaiting;
  {
    std::lock_guard lock(sessionsMutex);
    byWaiting.reserve(live.size());
    for (SessionBase* s : live)
      if (auto held = s->Hold()) byWaiting.emplace_back(held->Waiting(), std::move(held));
  }
  std::sort(byWaiting.begin(), byWaiting.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  size_t total = queuedTotal.load();
  for (const auto& [waiting, s] : byWaiting) {
    if (total <= budget - budget / 10 || waiting == 0) break;
    s->DropAsSlow();
    total -= std::min(total, waiting);
  }
  shedding = false;
}

void Server::Impl::Tick() {
  tickTimer.expires_after(std::chrono::seconds(1));
  tickTimer.async_wait([this](error_code ec) {
    if (ec) return;
    FlushLogEvents();
    hub.ExpireHolds(Now());
    Tick();
  });
}

void Server::Impl::StartDrain() {
  if (draining) return;
  draining = true;
  error_code ignored;
  acceptor.close(ignored);
  retryTimer.cancel();
  signals.cancel();
  hub.Drain();
  drainDeadline = Now() + config.limits.drainTimeout;
  PollDrain();
}

void Server::Impl::PollDrain() {
  drainTimer.expires_after(std::chrono::milliseconds(20));
  drainTimer.async_wait([this](error_code) {
    if (sessions.load() == 0) return Finish();
    const auto now = Now();
    if (now > drainDeadline + std::chrono::seconds(1)) return Finish();
    if (now > drainDeadline && now - drainDeadline < std::chrono::milliseconds(25)) {
      LogLine("drain timed out: cutting " + std::to_string(sessions.load()) + " connections");
      hub.AbortAll();
    }
    PollDrain();
  });
}

void Server::Impl::Finish() {
  tickTimer.cancel();
  FlushLogEvents();
  LogLine("stopped");
  io.Stop();
}

Server::Server(ServerConfig config, Stores stores)
    : impl_(std::make_unique<Impl>(std::move(config), std::move(stores))) {}

Server::~Server() = default;

bool Server::Listen(std::string& error) {
  auto& c = impl_->config;
  error_code ec;
  const auto address = net::ip::make_address(c.address, ec);
  if (ec) {
    error = "not an IP address: " + c.address;
    return false;
  }
  if (!c.webFolder.empty() && !(impl_->web = WebFiles::Open(c.webFolder, error))) return false;
  const bool wantTls = !c.tlsCertificate.empty() || !c.tlsKey.empty();
  if (wantTls && (c.tlsCertificate.empty() || c.tlsKey.empty())) {
    error = "TLS needs both --tls-cert and --tls-key";
    return false;
  }
  if (!wantTls && !address.is_loopback() && !c.allowPlainOffLoopback) {
    error =
        "plain WebSocket only on a loopback address: give --tls-cert and --tls-key, or --allow-plain behind a "
        "TLS proxy";
    return false;
  }
  if (wantTls) {
    impl_->tls.emplace(ssl::context::tls_server);
    impl_->tls->set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 | ssl::context::no_sslv3 |
                            ssl::context::no_tlsv1 | ssl::context::no_tlsv1_1 | ssl::context::single_dh_use);
    if (SSL_CTX_set_cipher_list(impl_->tls->native_handle(), kTls12Ciphers) != 1) {
      error = "cannot set the TLS cipher suites";
      return false;
    }
    impl_->tls->use_certificate_chain_file(c.tlsCertificate, ec);
    if (!ec) impl_->tls->use_private_key_file(c.tlsKey, ssl::context::pem, ec);
    if (ec) {
      error = "cannot load the TLS certificate or key: " + ec.message();
      return false;
    }
  }
  const tcp::endpoint endpoint(address, c.port);
  auto& acceptor = impl_->acceptor;
  if (acceptor.open(endpoint.protocol(), ec) || acceptor.set_option(net::socket_base::reuse_address(true), ec) ||
      acceptor.bind(endpoint, ec) || acceptor.listen(net::socket_base::max_listen_connections, ec)) {
    error = "cannot listen on " + c.address + ":" + std::to_string(c.port) + ": " + ec.message();
    return false;
  }
  const size_t capacity = ConnectionCapacity();
  impl_->maxConnections = c.limits.maxConnections ? std::min(c.limits.maxConnections, capacity) : capacity;
  impl_->maxUnsigned = c.limits.unsignedConnections ? std::min(c.limits.unsignedConnections, impl_->maxConnections)
                                                    : std::max<size_t>(1, impl_->maxConnections / 4);
  LogLine("listening on " + c.address + ":" + std::to_string(Port()) + (wantTls ? " (wss)" : " (ws)") + ", up to " +
          std::to_string(impl_->maxConnections) + " connections");
  return true;
}

uint16_t Server::Port() const {
  error_code ec;
  return impl_->acceptor.local_endpoint(ec).port();
}

bool Server::Tls() const { return impl_->tls.has_value(); }

void Server::Run(bool handleSignals) {
  if (handleSignals) {
    impl_->signals.add(SIGTERM);
    impl_->signals.add(SIGINT);
    impl_->signals.async_wait([this](error_code ec, int) {
      if (!ec) impl_->StartDrain();
    });
  }
  net::post(impl_->acceptor.get_executor(), [this] {
    impl_->Accept();
    impl_->Tick();
  });
  std::vector<std::thread> threads;
  auto& contexts = impl_->io.contexts;
  for (size_t i = 1; i < contexts.size(); ++i) threads.emplace_back([&context = *contexts[i]] { context.run(); });
  contexts.front()->run();
  for (auto& t : threads) t.join();
}

void Server::RequestDrain() {
  net::post(impl_->acceptor.get_executor(), [this] { impl_->StartDrain(); });
}

Hub& Server::GetHub() { return impl_->hub; }

}  // namespace marivo_server
