#include "server/server_process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace server_test {

ServerProcess::ServerProcess(const std::vector<std::string>& args) {
  int errPipe[2];
  if (pipe(errPipe) != 0) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
  posix_spawn_file_actions_addclose(&actions, errPipe[0]);
  const std::string binary = std::string(MARIVO_BINARY_DIR) + "/server/marivo-server";
  std::vector<std::string> all = {binary, "--port", "0"};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  if (posix_spawn(&pid_, binary.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
  posix_spawn_file_actions_destroy(&actions);
  close(errPipe[1]);
  log_ = fdopen(errPipe[0], "r");
  char line[1024];
  constexpr const char* kListening = "listening on 127.0.0.1:";
  while (pid_ > 0 && !port_ && fgets(line, sizeof line, log_)) {
    text_ += line;
    if (const char* at = strstr(line, kListening)) port_ = static_cast<uint16_t>(atoi(at + strlen(kListening)));
  }
}

ServerProcess::~ServerProcess() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    Wait();
  }
  if (log_) fclose(log_);
}

void ServerProcess::Signal(int signal) {
  if (pid_ > 0) kill(pid_, signal);
}

int ServerProcess::Wait() {
  if (pid_ > 0 && waitpid(pid_, &status_, 0) == pid_) pid_ = -1;
  return status_;
}

const std::string& ServerProcess::Log() {
  if (pid_ <= 0 && log_) {
    char line[1024];
    while (fgets(line, sizeof line, log_)) text_ += line;
  }
  return text_;
}

}  // namespace server_test
