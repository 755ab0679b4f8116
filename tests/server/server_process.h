#pragma once
// The real marivo-server program in a child process, on a free loopback port. Its log
// (stderr) is read all along on a thread of its own, so a chatty server never blocks on
// a full pipe, and kept for the test to look at.

#include <sys/types.h>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace server_test {

class ServerProcess {
 public:
  // Starts marivo-server with `args` after "--port 0" and waits until it says where it
  // listens. Check Port(): 0 when the program ended (or never said where it listens);
  // Log() then says why.
  explicit ServerProcess(const std::vector<std::string>& args);
  // SIGKILL if it still runs.
  ~ServerProcess();
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  uint16_t Port() const { return port_; }
  void Signal(int signal);
  // Waits for the process to end; its exit status as waitpid gives it.
  int Wait();
  // Everything logged so far; all of it once the process has ended.
  std::string Log();

 private:
  void ReadLog();

  pid_t pid_ = -1;
  int status_ = 0;
  int logFd_ = -1;
  std::thread reader_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::string text_;
  bool logEnded_ = false;
  uint16_t heardPort_ = 0;  // under mutex_, as the reader finds it
  uint16_t port_ = 0;
};

}  // namespace server_test
