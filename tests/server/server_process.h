#pragma once
// The real marivo-server program in a child process, on a free loopback port; its log
// (stderr) is read until it says where it listens, and kept for the test to look at.

#include <sys/types.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace server_test {

class ServerProcess {
 public:
  // Starts marivo-server with `args` after "--port 0". Check Port(): 0 when the program
  // ended (or never said where it listens); Log() then says why.
  explicit ServerProcess(const std::vector<std::string>& args);
  // SIGKILL if it still runs.
  ~ServerProcess();
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  uint16_t Port() const { return port_; }
  void Signal(int signal);
  // Waits for the process to end; its exit status as waitpid gives it.
  int Wait();
  // Everything logged so far (reads the rest once the process has ended).
  const std::string& Log();

 private:
  pid_t pid_ = -1;
  FILE* log_ = nullptr;
  std::string text_;
  uint16_t port_ = 0;
  int status_ = 0;
};

}  // namespace server_test
