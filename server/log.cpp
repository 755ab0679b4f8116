/*
 * Writes timestamped lines to stderr and thins out floods of events of one kind. LogEvent hands an
 * event to one shared collapser, which writes the first of a kind at once through LogLine and
 * counts the rest until the window ends. The count comes out with the next event of that kind or
 * with FlushLogEvents, whichever is first, so without regular flushes a kind that falls silent
 * would keep its count unwritten.
 */
#include "log.h"

#include <cstdio>
#include <ctime>
#include <mutex>
#include <string>

namespace marivo_server {

void LogLine(std::string_view line) {
  static std::mutex mutex;
  std::timespec now{};
  std::timespec_get(&now, TIME_UTC);
  std::tm utc{};
  gmtime_r(&now.tv_sec, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%S", &utc);
  std::string text = std::string(stamp) + "Z marivo-server: ";
  // One event, one line: a stray line break in a name cannot forge a second entry.
  for (char c : line) text.push_back(c == '\n' || c == '\r' ? ' ' : c);
  text.push_back('\n');
  std::lock_guard lock(mutex);
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

// The caller holds mutex_, so write_ must not call back into the collapser.
void LogCollapser::Summarise(const std::string& kind, Window& w) {
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(window_).count();
  write_(kind + ": " + std::to_string(w.more) + " more in the last " + std::to_string(seconds) +
         " s, the last: " + w.last);
  w.more = 0;
}

void LogCollapser::Event(std::string_view kind, std::string_view details, Clock::time_point now) {
  std::string line;
  {
    std::lock_guard lock(mutex_);
    auto found = windows_.find(kind);
    if (found != windows_.end() && now - found->second.start < window_) {
      ++found->second.more;
      found->second.last = details;
      return;
    }
    if (found == windows_.end()) found = windows_.emplace(std::string(kind), Window{}).first;
    // With a 10 s window, events at 0, 3 and 9 s leave more at 2; one at 12 s writes that summary
    // first, then its own line.
    if (found->second.more > 0) Summarise(found->first, found->second);
    found->second.start = now;
    line = std::string(kind) + ": " + std::string(details);
  }
  write_(line);
}

void LogCollapser::Flush(Clock::time_point now) {
  std::lock_guard lock(mutex_);
  for (auto it = windows_.begin(); it != windows_.end();) {
    if (now - it->second.start < window_) {
      ++it;
      continue;
    }
    if (it->second.more > 0) Summarise(it->first, it->second);
    // Erasing a finished kind keeps the map small; its next event starts as new.
    it = windows_.erase(it);
  }
}

namespace {
LogCollapser& ServerCollapser() {
  static LogCollapser collapser(std::chrono::seconds(10), [](const std::string& line) { LogLine(line); });
  return collapser;
}
}  // namespace

void LogEvent(std::string_view kind, std::string_view details) {
  ServerCollapser().Event(kind, details, LogCollapser::Clock::now());
}

void FlushLogEvents() { ServerCollapser().Flush(LogCollapser::Clock::now()); }

}  // namespace marivo_server
