#pragma once
// One connection to Redis, driven by the node's Asio event loop: hiredis does the
// protocol, Asio tells it when the socket is ready, nothing ever blocks a thread. The
// client reconnects by itself after a loss, with a growing pause, until stopped.
//
// Thread-safe: every call may come from any thread; the hiredis context is only touched
// on the client's strand, and every callback runs there too (never inside the call that
// issued the command).

#include <atomic>
#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "redis_url.h"

struct redisAsyncContext;  // hiredis

namespace marivo_server::redis {

// A reply, copied out of hiredis so it outlives the callback.
struct Reply {
  enum class Type { Nil, Status, Error, Integer, String, Array };
  Type type = Type::Nil;
  int64_t integer = 0;
  std::string text;  // String, Status and Error
  std::vector<Reply> elements;

  bool IsError() const { return type == Type::Error; }
  bool IsNil() const { return type == Type::Nil; }
  static Reply Failure(std::string message) { return {Type::Error, 0, std::move(message), {}}; }
};

class Client : public std::enable_shared_from_this<Client> {
 public:
  using Callback = std::function<void(const Reply&)>;
  // `up` true when the connection is ready for commands, false when it was lost.
  using StateCallback = std::function<void(bool up)>;

  struct Options {
    std::chrono::milliseconds connectTimeout{2000};
    // A command unanswered this long means the server hangs: the connection is cut and
    // made again. Leave room for blocking reads (XREAD BLOCK) issued on this connection.
    std::chrono::milliseconds replyTimeout{3000};
    std::chrono::milliseconds retryMin{100};
    std::chrono::milliseconds retryMax{2000};
    std::string name;  // CLIENT SETNAME, so an operator sees which node holds which connection
  };

  static std::shared_ptr<Client> Create(boost::asio::io_context& io, RedisUrl url, Options options);
  ~Client();
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  void OnStateChange(StateCallback callback);  // set before Start()
  void Start();
  // Closes the connection; commands still waiting get an error reply. No reconnect after.
  // Call it before dropping the client, and let the loop run its last handlers: pending
  // callbacks hold their owners until hiredis hands them back.
  void Stop();

  // Sends one command (arguments are binary-safe). While the connection is down, `done`
  // gets an error reply at once: the caller decides whether to wait for the next `up`.
  void Command(std::vector<std::string> args, Callback done = nullptr);

  bool Connected() const { return up_.load(); }
  // What went wrong last, for the operator ("connection refused", "NOAUTH ...").
  std::string LastError() const;

 private:
  struct Adapter;
  struct Call;
  Client(boost::asio::io_context& io, RedisUrl url, Options options);

  static void OnConnect(const ::redisAsyncContext* context, int status);
  static void OnDisconnect(const ::redisAsyncContext* context, int status);
  static void OnReply(::redisAsyncContext* context, void* reply, void* call);

  void Connect();
  void Open(const std::string& address);
  void Connected(bool ok, const std::string& error);
  void Handshake();
  void ForceClose(const std::string& why);
  void Lost(const std::string& why);
  void ScheduleRetry();
  void Watch();
  void Send(std::vector<std::string> args, Callback done);
  void Deliver(Callback done, Reply reply);
  void SetState(bool up);
  void SetError(std::string error);

  boost::asio::strand<boost::asio::io_context::executor_type> strand_;
  RedisUrl url_;
  Options options_;
  StateCallback onState_;
  std::shared_ptr<Adapter> adapter_;  // null while no connection is open
  std::unique_ptr<boost::asio::steady_timer> retryTimer_;
  std::unique_ptr<boost::asio::steady_timer> watchTimer_;
  std::chrono::milliseconds retryDelay_;
  bool stopped_ = false;
  bool ready_ = false;  // connected and through AUTH/SELECT
  std::atomic<bool> up_{false};
  mutable std::mutex errorMutex_;
  std::string lastError_;
  // Sent commands not yet answered, oldest first: their send times find a hung server.
  std::deque<std::chrono::steady_clock::time_point> outstanding_;
  std::chrono::steady_clock::time_point openedAt_;
};

}  // namespace marivo_server::redis
