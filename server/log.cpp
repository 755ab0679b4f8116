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

}  // namespace marivo_server
