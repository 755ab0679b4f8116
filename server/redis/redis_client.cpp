#include "redis_client.h"

#include <hiredis/async.h>
#include <hiredis/hiredis.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>
#include <boost/asio/post.hpp>

namespace marivo_server::redis {

namespace asio = boost::asio;
using Clock = std::chrono::steady_clock;

namespace {

Reply Copy(const redisReply* r) {
  Reply out;
  switch (r->type) {
    case REDIS_REPLY_STRING:
      out.type = Reply::Type::String;
      break;
    case REDIS_REPLY_STATUS:
      out.type = Reply::Type::Status;
      break;
    case REDIS_REPLY_ERROR:
      out.type = Reply::Type::Error;
      break;
    case REDIS_REPLY_INTEGER:
      out.type = Reply::Type::Integer;
      break;
    case REDIS_REPLY_ARRAY:
      out.type = Reply::Type::Array;
      break;
    default:
      out.type = Reply::Type::Nil;
      break;
  }
  if (r->str) out.text.assign(r->str, r->len);
  out.integer = r->integer;
  out.elements.reserve(r->elements);
  for (size_t i = 0; i < r->elements; ++i) out.elements.push_back(Copy(r->element[i]));
  return out;
}

}  // namespace

// Ties one hiredis context to the socket's readiness. hiredis says when it wants to read
// or write; an Asio wait on the descriptor tells it when it can. The descriptor stays
// hiredis's: it is released, never closed, when hiredis cleans up.
struct Client::Adapter : std::enable_shared_from_this<Adapter> {
  explicit Adapter(asio::strand<asio::io_context::executor_type> strand) : socket(strand) {}

  redisAsyncContext* context = nullptr;  // null once hiredis has cleaned up
  asio::posix::stream_descriptor socket;
  std::weak_ptr<Client> owner;
  std::shared_ptr<Adapter> keepAlive;  // hiredis holds a raw pointer until it cleans up
  bool wantRead = false, wantWrite = false;
  bool waitingRead = false, waitingWrite = false;
  bool connected = false;

  void Arm(bool read) {
    bool& waiting = read ? waitingRead : waitingWrite;
    if (waiting || !context) return;
    waiting = true;
    socket.async_wait(read ? asio::posix::stream_descriptor::wait_read : asio::posix::stream_descriptor::wait_write,
                      [self = shared_from_this(), read](const boost::system::error_code& ec) {
                        (read ? self->waitingRead : self->waitingWrite) = false;
                        if (ec == asio::error::operation_aborted || !self->context) return;
                        if (read ? !self->wantRead : !self->wantWrite) return;
                        if (read)
                          redisAsyncHandleRead(self->context);
                        else
                          redisAsyncHandleWrite(self->context);
                        // hiredis may have freed the context inside the call.
                        if (self->context && (read ? self->wantRead : self->wantWrite)) self->Arm(read);
                      });
  }

  static Adapter& Of(void* data) { return *static_cast<Adapter*>(data); }
  static void AddRead(void* data) {
    Of(data).wantRead = true;
    Of(data).Arm(true);
  }
  static void DelRead(void* data) { Of(data).wantRead = false; }
  static void AddWrite(void* data) {
    Of(data).wantWrite = true;
    Of(data).Arm(false);
  }
  static void DelWrite(void* data) { Of(data).wantWrite = false; }
  static void Cleanup(void* data) {
    Adapter& a = Of(data);
    const auto hold = std::move(a.keepAlive);
    a.context = nullptr;
    a.wantRead = a.wantWrite = false;
    if (a.socket.is_open()) a.socket.release();
  }
};

struct Client::Call {
  std::weak_ptr<Client> client;
  Callback done;
};

std::shared_ptr<Client> Client::Create(asio::io_context& io, RedisUrl url, Options options) {
  return std::shared_ptr<Client>(new Client(io, std::move(url), std::move(options)));
}

Client::Client(asio::io_context& io, RedisUrl url, Options options)
    : strand_(asio::make_strand(io)),
      url_(std::move(url)),
      options_(std::move(options)),
      retryTimer_(std::make_unique<asio::steady_timer>(strand_)),
      watchTimer_(std::make_unique<asio::steady_timer>(strand_)),
      retryDelay_(options_.retryMin) {}

Client::~Client() {
  // Only reached once no handler holds the client: nothing else touches the context.
  if (adapter_ && adapter_->context) redisAsyncFree(adapter_->context);
}

void Client::OnStateChange(StateCallback callback) { onState_ = std::move(callback); }

void Client::Start() {
  asio::post(strand_, [self = shared_from_this()] {
    self->Connect();
    self->Watch();
  });
}

void Client::Stop() {
  asio::post(strand_, [self = shared_from_this()] {
    self->stopped_ = true;
    self->retryTimer_->cancel();
    self->watchTimer_->cancel();
    self->ForceClose("stopped");
  });
}

std::string Client::LastError() const {
  std::lock_guard lock(errorMutex_);
  return lastError_;
}

void Client::SetError(std::string error) {
  std::lock_guard lock(errorMutex_);
  lastError_ = std::move(error);
}

void Client::Connect() {
  if (stopped_ || adapter_) return;
  // hiredis would resolve a host name with a blocking call; Asio resolves it without one.
  auto resolver = std::make_shared<asio::ip::tcp::resolver>(strand_);
  resolver->async_resolve(url_.host, std::to_string(url_.port),
                          [self = shared_from_this(), resolver](const boost::system::error_code& ec,
                                                                asio::ip::tcp::resolver::results_type results) {
                            if (self->stopped_) return;
                            if (ec || results.empty()) {
                              self->SetError("cannot resolve " + self->url_.host + ": " + ec.message());
                              self->ScheduleRetry();
                              return;
                            }
                            self->Open(results.begin()->endpoint().address().to_string());
                          });
}

void Client::Open(const std::string& address) {
  redisAsyncContext* context = redisAsyncConnect(address.c_str(), url_.port);
  if (!context || context->err) {
    SetError(context ? context->errstr : "out of memory");
    if (context) redisAsyncFree(context);
    ScheduleRetry();
    return;
  }
  auto adapter = std::make_shared<Adapter>(strand_);
  adapter->context = context;
  adapter->owner = weak_from_this();
  adapter->keepAlive = adapter;
  adapter->socket.assign(context->c.fd);
  context->ev.data = adapter.get();
  context->ev.addRead = &Adapter::AddRead;
  context->ev.delRead = &Adapter::DelRead;
  context->ev.addWrite = &Adapter::AddWrite;
  context->ev.delWrite = &Adapter::DelWrite;
  context->ev.cleanup = &Adapter::Cleanup;
  adapter_ = adapter;
  openedAt_ = Clock::now();
  // Setting the connect callback asks for the first write event, which completes the connect.
  redisAsyncSetConnectCallback(context, &Client::OnConnect);
  redisAsyncSetDisconnectCallback(context, &Client::OnDisconnect);
}

void Client::OnConnect(const redisAsyncContext* context, int status) {
  Adapter& a = Adapter::Of(context->ev.data);
  const auto self = a.owner.lock();
  if (!self) return;
  a.connected = status == REDIS_OK;
  self->Connected(status == REDIS_OK, context->errstr ? context->errstr : "");
}

void Client::OnDisconnect(const redisAsyncContext* context, int status) {
  Adapter& a = Adapter::Of(context->ev.data);
  const auto self = a.owner.lock();
  if (!self || self->adapter_.get() != &a) return;
  self->Lost(status == REDIS_OK ? "connection closed" : (context->errstr ? context->errstr : "connection lost"));
}

void Client::Connected(bool ok, const std::string& error) {
  if (!ok) {
    // hiredis frees the context after this callback returns.
    Lost(error.empty() ? "connect failed" : error);
    return;
  }
  Handshake();
}

void Client::Handshake() {
  // Replies come in order, so the last one (PING) tells that every earlier one came back.
  auto failed = std::make_shared<std::string>();
  const auto check = [self = shared_from_this(), failed](const char* what) {
    return [self, failed, what](const Reply& r) {
      if (r.IsError() && failed->empty()) *failed = std::string(what) + ": " + r.text;
    };
  };
  const std::shared_ptr<Adapter> adapter = adapter_;
  if (!url_.password.empty()) {
    std::vector<std::string> auth = {"AUTH"};
    if (!url_.user.empty()) auth.push_back(url_.user);
    auth.push_back(url_.password);
    Send(std::move(auth), check("Redis refused the credentials"));
  }
  if (url_.database != 0) Send({"SELECT", std::to_string(url_.database)}, check("Redis refused the database"));
  if (!options_.name.empty()) Send({"CLIENT", "SETNAME", options_.name}, nullptr);
  Send({"PING"}, [self = shared_from_this(), failed, adapter](const Reply& r) {
    if (self->adapter_ != adapter) return;
    if (failed->empty() && r.IsError()) *failed = "Redis refused PING: " + r.text;
    if (!failed->empty()) {
      self->ForceClose(*failed);
      return;
    }
    self->ready_ = true;
    self->retryDelay_ = self->options_.retryMin;
    self->SetError("");
    self->SetState(true);
  });
}

void Client::ForceClose(const std::string& why) {
  const auto adapter = adapter_;
  if (!adapter) return;
  Lost(why);  // first, so the disconnect callback hiredis makes while freeing is not taken for a new loss
  if (adapter->context) redisAsyncFree(adapter->context);  // pending callbacks get their failure
}

void Client::Lost(const std::string& why) {
  if (!adapter_) return;
  adapter_.reset();
  ready_ = false;
  outstanding_.clear();
  if (why != "stopped") SetError(why);
  SetState(false);
  ScheduleRetry();
}

void Client::ScheduleRetry() {
  if (stopped_) return;
  retryTimer_->expires_after(retryDelay_);
  retryDelay_ = std::min(retryDelay_ * 2, options_.retryMax);
  retryTimer_->async_wait([self = shared_from_this()](const boost::system::error_code& ec) {
    if (!ec) self->Connect();
  });
}

void Client::Watch() {
  if (stopped_) return;
  const auto now = Clock::now();
  if (adapter_ && !adapter_->connected && now - openedAt_ > options_.connectTimeout)
    ForceClose("connect timed out after " + std::to_string(options_.connectTimeout.count()) + " ms");
  else if (adapter_ && !outstanding_.empty() && now - outstanding_.front() > options_.replyTimeout)
    ForceClose("no reply for " + std::to_string(options_.replyTimeout.count()) + " ms");
  watchTimer_->expires_after(std::chrono::milliseconds(100));
  watchTimer_->async_wait([self = shared_from_this()](const boost::system::error_code& ec) {
    if (!ec) self->Watch();
  });
}

void Client::Command(std::vector<std::string> args, Callback done) {
  asio::post(strand_, [self = shared_from_this(), args = std::move(args), done = std::move(done)]() mutable {
    if (!self->ready_) {
      self->Deliver(std::move(done), Reply::Failure("redis unavailable: " + self->LastError()));
      return;
    }
    self->Send(std::move(args), std::move(done));
  });
}

void Client::Send(std::vector<std::string> args, Callback done) {
  if (!adapter_ || !adapter_->context) {
    Deliver(std::move(done), Reply::Failure("redis unavailable"));
    return;
  }
  std::vector<const char*> argv;
  std::vector<size_t> lengths;
  for (const auto& a : args) {
    argv.push_back(a.data());
    lengths.push_back(a.size());
  }
  auto call = std::make_unique<Call>(Call{weak_from_this(), std::move(done)});
  if (redisAsyncCommandArgv(adapter_->context, &Client::OnReply, call.get(), static_cast<int>(argv.size()), argv.data(),
                            lengths.data()) != REDIS_OK) {
    Deliver(std::move(call->done), Reply::Failure("redis refused the command"));
    return;
  }
  call.release();  // hiredis hands it back to OnReply, answered or not
  outstanding_.push_back(Clock::now());
}

void Client::OnReply(redisAsyncContext*, void* reply, void* data) {
  std::unique_ptr<Call> call(static_cast<Call*>(data));
  const auto self = call->client.lock();
  if (!self) return;
  if (reply && !self->outstanding_.empty()) self->outstanding_.pop_front();
  self->Deliver(std::move(call->done),
                reply ? Copy(static_cast<redisReply*>(reply)) : Reply::Failure("connection to redis lost"));
}

void Client::Deliver(Callback done, Reply reply) {
  if (!done) return;
  asio::post(strand_, [done = std::move(done), reply = std::move(reply)] { done(reply); });
}

void Client::SetState(bool up) {
  if (up_.exchange(up) == up) return;
  if (onState_) asio::post(strand_, [callback = onState_, up] { callback(up); });
}

}  // namespace marivo_server::redis
