#pragma once
// Operator log: one line per event worth attention, on stderr, with a UTC timestamp.
// Never give it a secret.
//
// Events that may come in floods (refused sign-ins, closed connections, storage
// failures) go through LogEvent: the first of a kind in a window is written, the rest of
// that window are counted and written as one line with the count and the last one's
// details once the window is over.

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace marivo_server {

void LogLine(std::string_view line);

// Collapses events of one kind that come faster than one per window. Thread-safe.
class LogCollapser {
 public:
  using Clock = std::chrono::steady_clock;
  LogCollapser(Clock::duration window, std::function<void(const std::string&)> write)
      : window_(window), write_(std::move(write)) {}
  // Writes "<kind>: <details>", or counts it when one of its kind was written in the window.
  void Event(std::string_view kind, std::string_view details, Clock::time_point now);
  // Writes "<kind>: <n> more in the last <s> s, the last: <details>" for each kind whose
  // window is over with events counted.
  void Flush(Clock::time_point now);

 private:
  struct Window {
    Clock::time_point start;
    size_t more = 0;
    std::string last;
  };
  void Summarise(const std::string& kind, Window& w);
  Clock::duration window_;
  std::function<void(const std::string&)> write_;
  std::mutex mutex_;
  std::map<std::string, Window, std::less<>> windows_;
};

// Through the server's collapser (a 10 s window) to LogLine.
void LogEvent(std::string_view kind, std::string_view details);
// Closes the windows that are over; the server calls it every second.
void FlushLogEvents();

}  // namespace marivo_server
