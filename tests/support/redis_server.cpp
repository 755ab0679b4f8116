#include "support/redis_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <thread>
#include <vector>

#include "support/child_process.h"

namespace testing_support {

namespace {

// A port free a moment ago; another process may take it before redis-server binds it.
uint16_t FreeLoopbackPort() { return ClosedLoopbackPort().Port(); }

bool Accepts(uint16_t port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return ok;
}

std::string RedisServerProgram() {
  if (const char* given = std::getenv("MARIVO_REDIS_SERVER")) return given;
  for (const char* candidate : {"/usr/bin/redis-server", "/usr/local/bin/redis-server"})
    if (std::filesystem::exists(candidate)) return candidate;
  throw std::runtime_error("redis-server is not installed (scripts/setup installs it)");
}

}  // namespace

RedisServer::RedisServer(bool appendOnly, std::vector<std::string> extraArgs)
    : dir_("marivo-redis"), appendOnly_(appendOnly), extraArgs_(std::move(extraArgs)) {
  // Another process may take the port between the probe and the start: try a few.
  for (int attempt = 0; attempt < 5 && pid_ < 0; ++attempt) {
    port_ = FreeLoopbackPort();
    try {
      Launch();
    } catch (const std::runtime_error&) {
      if (attempt == 4) throw;
    }
  }
}

RedisServer::~RedisServer() { Stop(); }

void RedisServer::Launch() {
  const std::string program = RedisServerProgram();
  std::vector<std::string> args = {program,
                                   "--port",
                                   std::to_string(port_),
                                   "--bind",
                                   "127.0.0.1",
                                   "--dir",
                                   dir_.Path().string(),
                                   "--save",
                                   "",
                                   "--appendonly",
                                   appendOnly_ ? "yes" : "no",
                                   "--appendfsync",
                                   "always",
                                   "--daemonize",
                                   "no",
                                   "--logfile",
                                   (dir_.Path() / "redis.log").string()};
  args.insert(args.end(), extraArgs_.begin(), extraArgs_.end());
  const pid_t pid = StartTiedChild(args);
  if (pid < 0) throw std::runtime_error("cannot start " + program);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!Accepts(port_)) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) throw std::runtime_error("redis-server exited at start");
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
      throw std::runtime_error("redis-server did not start listening");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  pid_ = pid;
}

void RedisServer::Kill() {
  if (pid_ < 0) return;
  kill(pid_, SIGCONT);
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

void RedisServer::Stop() {
  if (pid_ < 0) return;
  kill(pid_, SIGCONT);
  kill(pid_, SIGTERM);
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

void RedisServer::Restart() {
  if (pid_ >= 0) Stop();
  Launch();
}

void RedisServer::Pause() {
  if (pid_ >= 0) kill(pid_, SIGSTOP);
}

void RedisServer::Resume() {
  if (pid_ >= 0) kill(pid_, SIGCONT);
}

}  // namespace testing_support
