#include "platform/analytics_client_local.h"

#include <chrono>
#include <ctime>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/threads.h"

namespace platform {

LocalAnalyticsClient::LocalAnalyticsClient(std::filesystem::path file, uintmax_t sizeLimit,
                                           double readinessDelaySeconds)
    : file_(std::move(file)), sizeLimit_(sizeLimit), delay_(readinessDelaySeconds) {}

LocalAnalyticsClient::~LocalAnalyticsClient() { WaitForCheck(); }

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
      out_.open(file_, std::ios::app | std::ios::binary);
      if (error || !out_) {
        status = {false, "UnavailablePermission"};
      } else {
        size_ = std::filesystem::file_size(file_, error);
        if (error) size_ = 0;
        ready_ = true;
        status = {true, "Available"};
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
  out_ << line;
  out_.flush();  // each event reaches the file at once: a crash loses nothing sent
  size_ += line.size();
}

void LocalAnalyticsClient::Rotate() {
  out_.close();
  std::error_code error;
  std::filesystem::path older = file_;
  older += ".1";
  std::filesystem::rename(file_, older, error);
  // If the rename failed the file goes on growing (and rotation is tried again at the next
  // event) rather than losing what it holds.
  const bool renamed = !error;
  out_.open(file_, (renamed ? std::ios::trunc : std::ios::app) | std::ios::binary);
  if (renamed) size_ = 0;
}

}  // namespace platform
