#include "server/server_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>

#include "support/child_process.h"

namespace server_test {

namespace {
constexpr const char* kListening = "listening on 127.0.0.1:";
// Only bounds a hang: a server that never says where it listens fails its test.
constexpr auto kStartLimit = std::chrono::seconds(60);
}  // namespace

ServerProcess::ServerProcess(const std::vector<std::string>& args) {
  int errPipe[2];
  if (pipe2(errPipe, O_CLOEXEC) != 0) return;
  std::vector<std::string> all = {std::string(MARIVO_BINARY_DIR) + "/server/marivo-server", "--port", "0"};
  all.insert(all.end(), args.begin(), args.end());
  pid_ = testing_support::StartTiedChild(all, errPipe[1]);
  close(errPipe[1]);
  logFd_ = errPipe[0];
  if (pid_ <= 0) {
    text_ = "cannot start " + all[0];
    return;
  }
  reader_ = std::thread([this] { ReadLog(); });
  std::unique_lock lock(mutex_);
  changed_.wait_for(lock, kStartLimit, [&] { return heardPort_ != 0 || logEnded_; });
  port_ = heardPort_;
}

ServerProcess::~ServerProcess() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    Wait();
  }
  if (reader_.joinable()) reader_.join();
  if (logFd_ >= 0) close(logFd_);
}

void ServerProcess::ReadLog() {
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(logFd_, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    std::lock_guard lock(mutex_);
    text_.append(buffer, static_cast<size_t>(n));
    if (heardPort_ == 0) {
      const auto at = text_.find(kListening);
      // Only a whole line: the number may still be on its way.
      if (at != std::string::npos && text_.find('\n', at) != std::string::npos)
        heardPort_ = static_cast<uint16_t>(std::atoi(text_.c_str() + at + std::char_traits<char>::length(kListening)));
    }
    changed_.notify_all();
  }
  std::lock_guard lock(mutex_);
  logEnded_ = true;
  changed_.notify_all();
}

void ServerProcess::Signal(int signal) {
  if (pid_ > 0) kill(pid_, signal);
}

int ServerProcess::Wait() {
  if (pid_ > 0 && waitpid(pid_, &status_, 0) == pid_) pid_ = -1;
  return status_;
}

std::string ServerProcess::Log() {
  // Once the process has gone its pipe ends, and the reader has everything.
  if (pid_ <= 0 && reader_.joinable()) reader_.join();
  std::lock_guard lock(mutex_);
  return text_;
}

}  // namespace server_test
