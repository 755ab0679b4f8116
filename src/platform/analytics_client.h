#pragma once
// What the game asks of an analytics client: a readiness check that answers later (on any
// thread) with a status, and logging one event with one named string parameter.

#include <functional>
#include <string>

namespace platform {

// The answer of the readiness check: available, or a failure with its name.
struct AnalyticsStatus {
  bool available = false;
  std::string name;  // "Available", "UnavailablePermission", ...
  std::string detail;  // what was wrong, in words, when the client knows
};

class AnalyticsClient {
 public:
  virtual ~AnalyticsClient() = default;
  // Checks (and where it can, repairs) what the client needs; `onDone` runs once, possibly
  // on another thread.
  virtual void CheckAndFixDependencies(std::function<void(AnalyticsStatus)> onDone) = 0;
  // Logs one event. Never fails as far as the caller is concerned. Main thread only.
  virtual void LogEvent(const std::string& name, const std::string& parameterName, const std::string& value) = 0;
};

}  // namespace platform
