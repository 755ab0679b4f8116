#pragma once
// An Asio loop on its own thread for Redis tests, and a wait with a generous deadline
// for what the loop does (tests never rely on how fast it happens).

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <chrono>
#include <functional>
#include <future>
#include <thread>

#include "redis/redis_client.h"

namespace testing_support {

class RedisTestLoop {
 public:
  RedisTestLoop() : work_(boost::asio::make_work_guard(io_)), thread_([this] { io_.run(); }) {}
  // Lets what was stopped finish its last handlers (so hiredis frees its contexts),
  // then stops whatever still runs.
  ~RedisTestLoop() {
    work_.reset();
    for (int i = 0; i < 500 && !io_.stopped(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    io_.stop();
    thread_.join();
  }
  boost::asio::io_context& Io() { return io_; }

 private:
  boost::asio::io_context io_;
  boost::asio::executor_work_guard<boost::asio::io_context::executor_type> work_;
  std::thread thread_;
};

// True once `condition` holds; false after `limit`.
inline bool WaitFor(const std::function<bool()>& condition,
                    std::chrono::milliseconds limit = std::chrono::seconds(15)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// Runs one command and waits for its reply.
inline marivo_server::redis::Reply Await(marivo_server::redis::Client& client, std::vector<std::string> args) {
  auto promise = std::make_shared<std::promise<marivo_server::redis::Reply>>();
  auto future = promise->get_future();
  client.Command(std::move(args), [promise](const marivo_server::redis::Reply& r) { promise->set_value(r); });
  if (future.wait_for(std::chrono::seconds(15)) != std::future_status::ready)
    return marivo_server::redis::Reply::Failure("test: no reply within 15 s");
  return future.get();
}

}  // namespace testing_support
