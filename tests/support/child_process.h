#pragma once
// Programs a test starts (redis-server, marivo-server) die with the test: a test program
// that crashes or is killed by ctest's timeout must not leave them running, nor holding
// ctest's output pipe open (ctest waits for that pipe to close, so a leftover child
// would stall the whole run).

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

// Starts `argv` (argv[0] is the program's path) with stdin and stdout on /dev/null and
// stderr on `stderrFd` (or /dev/null when it is -1). The child gets SIGKILL when the
// thread that started it ends, so start children from the test's own thread. Returns the
// child's pid, or -1 when it could not be started.
pid_t StartTiedChild(const std::vector<std::string>& argv, int stderrFd = -1);

// A loopback port that refuses connections for as long as the object lives: it is bound
// but never listened on, so no other test can take it meanwhile.
class ClosedLoopbackPort {
 public:
  ClosedLoopbackPort();
  ~ClosedLoopbackPort();
  ClosedLoopbackPort(const ClosedLoopbackPort&) = delete;
  ClosedLoopbackPort& operator=(const ClosedLoopbackPort&) = delete;
  uint16_t Port() const { return port_; }

 private:
  int fd_ = -1;
  uint16_t port_ = 0;
};

}  // namespace testing_support
