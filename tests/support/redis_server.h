#pragma once
// A private redis-server for one test: started on a free loopback port in its own
// temporary directory, stopped (and the directory removed) with the object. Nothing is
// written to disk unless `appendOnly` asks for it. The test can also kill, pause and
// restart it to show what a node does when Redis goes away.

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace testing_support {

class RedisServer {
 public:
  // `extraArgs` go to redis-server as they are (e.g. {"--requirepass", "..."}).
  explicit RedisServer(bool appendOnly = false, std::vector<std::string> extraArgs = {});
  ~RedisServer();
  RedisServer(const RedisServer&) = delete;
  RedisServer& operator=(const RedisServer&) = delete;

  uint16_t Port() const { return port_; }
  std::string Url() const { return "redis://127.0.0.1:" + std::to_string(port_); }

  // SIGKILL, then waits for the process to go.
  void Kill();
  // Starts it again on the same port and directory (after Kill, or SIGTERM by Stop).
  void Restart();
  void Stop();
  void Pause();   // SIGSTOP: the socket stays open, nothing answers
  void Resume();  // SIGCONT

 private:
  void Launch();

  TempDir dir_;
  bool appendOnly_;
  std::vector<std::string> extraArgs_;
  uint16_t port_ = 0;
  pid_t pid_ = -1;
};

}  // namespace testing_support
