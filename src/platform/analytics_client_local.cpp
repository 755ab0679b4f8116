#include "platform/analytics_client_local.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/threads.h"

namespace platform {

LocalAnalyticsClient::LocalAnalyticsClient(std::filesystem::path file, uintmax_t sizeLimit,
                                           double readinessDelaySeconds)
    : file_(std::move(file)), sizeLimit_(sizeLimit), delay_(readinessDelaySeconds) {}

LocalAnalyticsClient::~LocalAnalyticsClient() {
  WaitForCheck();
  CloseFile();
}

void LocalAnalyticsClient::CloseFile() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

int LocalAnalyticsClient::OpenForAppend(bool truncate, std::string& why) const {
  // Non-blocking, so a FIFO with no reader cannot hold the open; no link is followed.
  const int flags = O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
  const int fd = ::open(file_.c_str(), flags, 0600);
  if (fd < 0) {
    // ENXIO: a FIFO without a reader (or a device); EISDIR: a folder.
    const int e = errno;
    why = file_.string() + ": " +
          (e == ELOOP                   ? std::string("a symbolic link, not a regular file")
           : e == ENXIO || e == EISDIR ? std::string("not a regular file")
                                       : std::string(std::strerror(e)));
    return -1;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    why = file_.string() + ": not a regular file";
    return -1;
  }
  // A regular file: ordinary blocking writes from here on.
  ::fcntl(fd, F_SETFL, O_APPEND);
  if (truncate && ::ftruncate(fd, 0) != 0) {
    ::close(fd);
    why = file_.string() + ": " + std::strerror(errno);
    return -1;
  }
  return fd;
}

std::filesystem::path LocalAnalyticsClient::DefaultPath(const std::filesystem::path& dataDirectory) {
  return dataDirectory / "events.jsonl";
}

void LocalAnalyticsClient::WaitForCheck() {
  if (check_.joinable()) check_.join();
}

void LocalAnalyticsClient::CheckAndFixDependencies(std::function<void(AnalyticsStatus)> onDone) {
  WaitForCheck();
  auto check = [this, onDone = std::move(onDone)] {
    if (delay_ > 0 && engine::kHasThreads) std::this_thread::sleep_for(std::chrono::duration<double>(delay_));
    AnalyticsStatus status;
    {
      std::lock_guard lock(mutex_);
      std::error_code error;
      if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), error);
      std::string why;
      if (error) {
        status = {false, "UnavailablePermission", file_.parent_path().string() + ": " + error.message()};
      } else if (fd_ = OpenForAppend(false, why); fd_ < 0) {
        status = {false, "UnavailablePermission", why + "; analytics events stay in memory"};
      } else {
        struct stat info {};
        size_ = ::fstat(fd_, &info) == 0 ? static_cast<uintmax_t>(info.st_size) : 0;
        ready_ = true;
        status = {true, "Available", ""};
      }
    }
    onDone(status);
  };
  // Without threads the check answers at once (the answer still reaches the game
  // through its main-thread queue).
  if constexpr (engine::kHasThreads) check_ = std::thread(std::move(check));
  else check();
}

std::string LocalAnalyticsClient::FormatLine(int64_t utc, const std::string& name, const std::string& parameterName,
                                             const std::string& value) {
  std::time_t t = static_cast<std::time_t>(utc);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &tm);
  nlohmann::ordered_json line;
  line["time"] = stamp;
  line["name"] = name;
  line["parameter"] = parameterName;
  line["value"] = value;
  // Invalid UTF-8 is replaced rather than refused: an event is never lost over a byte.
  return line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void LocalAnalyticsClient::LogEvent(const std::string& name, const std::string& parameterName,
                                    const std::string& value) {
  std::lock_guard lock(mutex_);
  if (!ready_) return;
  const auto utc = std::chrono::duration_cast<std::chrono::seconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
  const std::string line = FormatLine(utc, name, parameterName, value) + "\n";
  if (size_ > 0 && size_ + line.size() > sizeLimit_) Rotate();
  if (fd_ < 0) return;
  // Each event reaches the file at once: a crash loses nothing sent.
  size_t written = 0;
  while (written < line.size()) {
    const ssize_t n = ::write(fd_, line.data() + written, line.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    written += static_cast<size_t>(n);
  }
  size_ += written;
}

void LocalAnalyticsClient::Rotate() {
  CloseFile();
  std::error_code error;
  std::filesystem::path older = file_;
  older += ".1";
  std::filesystem::rename(file_, older, error);
  // If the rename failed the file goes on growing (and rotation is tried again at the next
  // event) rather than losing what it holds.
  const bool renamed = !error;
  std::string why;
  fd_ = OpenForAppend(renamed, why);
  if (renamed) size_ = 0;
}

}  // namespace platform
