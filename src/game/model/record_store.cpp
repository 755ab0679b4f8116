#include "game/model/record_store.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <system_error>

namespace Marivo {

std::optional<std::string> MemoryRecordStore::Keep(const MatchRecord& record) {
  records_.push_back(record);
  while (records_.size() > kKept) records_.pop_front();
  return std::nullopt;
}

std::filesystem::path DirectoryRecordStore::DefaultDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg == '/')
    return std::filesystem::path(xdg) / "marivo" / "matches";
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home != nullptr && *home != '\0' ? home : ".") / ".local" / "share" / "marivo" /
         "matches";
}

std::vector<std::filesystem::path> DirectoryRecordStore::Files() const {
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dir_, ec))
    if (entry.is_regular_file(ec) && entry.path().extension() == ".match") files.push_back(entry.path());
  // The names start with the time they were written, so their order is the age order.
  std::sort(files.begin(), files.end());
  return files;
}

std::optional<std::string> DirectoryRecordStore::Keep(const MatchRecord& record) {
  std::error_code ec;
  std::filesystem::create_directories(dir_, ec);
  if (ec) return "cannot make " + dir_.string() + ": " + ec.message();

  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm utc{};
  gmtime_r(&now, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
  char serial[16];
  std::snprintf(serial, sizeof serial, "%04d", written_++);
  const std::string name = std::string(stamp) + "-" + std::to_string(::getpid()) + "-" + serial;
  const std::filesystem::path final = dir_ / (name + ".match");
  const std::filesystem::path temporary = dir_ / ("." + name + ".tmp");

  const std::string text = WriteRecord(record);
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.flush();
    if (!out) {
      std::filesystem::remove(temporary, ec);
      return "cannot write " + temporary.string();
    }
  }
  std::filesystem::rename(temporary, final, ec);
  if (ec) {
    std::filesystem::remove(temporary, ec);
    return "cannot rename the record to " + final.string();
  }
  std::vector<std::filesystem::path> files = Files();
  for (size_t i = 0; i + kKept < files.size(); ++i) std::filesystem::remove(files[i], ec);
  return std::nullopt;
}

}  // namespace Marivo
