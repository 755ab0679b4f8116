#pragma once
// The game's local analytics sink: each event becomes one JSON line appended to a file in
// the user's data directory, {"time":"2026-12-23T16:30:37Z","name":"Marivo",
// "parameter":"GANAR_MONEDAS","value":"500"}. When the file reaches its size limit it is
// renamed to NAME.1 (the older NAME.1 goes), so the sink never grows past twice the limit.
//
// The readiness check runs on a thread of its own: after a short simulated delay it opens
// the file for appending with the care the preferences get: a regular file only (never
// through a symbolic link, never a FIFO or device, whose open could block the check and
// so the game's exit), created 0600. A directory that cannot be created or written, or a
// path that is no regular file, answers with a failure status saying why, and the client
// stays unusable.

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

#include "platform/analytics_client.h"

namespace platform {

class LocalAnalyticsClient final : public AnalyticsClient {
 public:
  static constexpr uintmax_t kDefaultSizeLimit = 1 << 20;

  explicit LocalAnalyticsClient(std::filesystem::path file, uintmax_t sizeLimit = kDefaultSizeLimit,
                                double readinessDelaySeconds = 0.4);
  ~LocalAnalyticsClient() override;
  LocalAnalyticsClient(const LocalAnalyticsClient&) = delete;
  LocalAnalyticsClient& operator=(const LocalAnalyticsClient&) = delete;

  void CheckAndFixDependencies(std::function<void(AnalyticsStatus)> onDone) override;
  void LogEvent(const std::string& name, const std::string& parameterName, const std::string& value) override;

  // Waits until a running readiness check has answered (tests, shutdown).
  void WaitForCheck();
  const std::filesystem::path& File() const { return file_; }
  // The default place: events.jsonl beside the preferences in the user's data directory.
  static std::filesystem::path DefaultPath(const std::filesystem::path& dataDirectory);

  // One JSON line for an event (without the line break); `utc` in seconds since 1970.
  static std::string FormatLine(int64_t utc, const std::string& name, const std::string& parameterName,
                                const std::string& value);

 private:
  void Rotate();
  // Opens file_ for appending as described above: the descriptor, or -1 and `why`.
  int OpenForAppend(bool truncate, std::string& why) const;
  void CloseFile();

  std::filesystem::path file_;
  uintmax_t sizeLimit_;
  double delay_;
  std::thread check_;
  std::mutex mutex_;
  int fd_ = -1;
  bool ready_ = false;
  uintmax_t size_ = 0;
};

}  // namespace platform
