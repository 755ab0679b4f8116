/*
 * Keeps finished match records in memory queues or as one file each in a folder, dropping the
 * oldest beyond kKept. The folder store writes the text to a temporary file, renames it into place
 * and only then prunes. Listing walks the same sorted file list from its end and parses each file
 * anew. The UTC time in a file name serves both as sort key and as the time shown.
 */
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

namespace {
// Far beyond any record the game writes; a bigger file is not read into memory.
constexpr std::uintmax_t kMaxRecordBytes = 1024 * 1024;
}  // namespace

std::optional<std::string> MemoryRecordStore::Keep(const MatchRecord& record) {
  records_.push_back(record);
  kept_.push_back(std::chrono::system_clock::to_time_t(std::chrono::system_clock::now()));
  ++count_;
  // Both queues are pushed and popped together, since Recent pairs them by index.
  while (records_.size() > kKept) {
    records_.pop_front();
    kept_.pop_front();
  }
  return std::nullopt;
}

std::vector<StoredMatch> MemoryRecordStore::Recent() const {
  std::vector<StoredMatch> recent;
  // Numbers outlive dropping: with 103 kept and 100 still held, index 99 is "match 103" and index
  // 0 is "match 4".
  for (size_t i = records_.size(); i-- > 0;)
    recent.push_back({"match " + std::to_string(count_ - records_.size() + i + 1), kept_[i], records_[i], {}});
  return recent;
}

std::optional<std::time_t> TimeOfRecordName(const std::string& name) {
  std::tm utc{};
  int consumed = 0;
  // %n is not counted in the return value, so six means every field was read. The 15 characters
  // are eight digits, a dash and six digits; a shorter field fails that check.
  if (std::sscanf(name.c_str(), "%4d%2d%2d-%2d%2d%2d%n", &utc.tm_year, &utc.tm_mon, &utc.tm_mday, &utc.tm_hour,
                  &utc.tm_min, &utc.tm_sec, &consumed) != 6 || consumed != 15)
    return std::nullopt;
  if (utc.tm_mon < 1 || utc.tm_mon > 12 || utc.tm_mday < 1 || utc.tm_mday > 31 || utc.tm_hour > 23 ||
      utc.tm_min > 59 || utc.tm_sec > 60)
    return std::nullopt;
  // tm counts years from 1900 and months from 0, so 2024 and 01 become 124 and 0.
  utc.tm_year -= 1900;
  utc.tm_mon -= 1;
  // Reads the fields as UTC, matching gmtime_r in Keep; mktime would apply the local time zone.
  return timegm(&utc);
}

std::vector<StoredMatch> DirectoryRecordStore::Recent() const {
  std::vector<StoredMatch> recent;
  std::vector<std::filesystem::path> files = Files();
  for (auto it = files.rbegin(); it != files.rend() && recent.size() < kKept; ++it) {
    StoredMatch match;
    match.name = it->filename().string();
    match.when = TimeOfRecordName(match.name);
    std::error_code ec;
    // Checked before the buffer is allocated, as the buffer takes the file's full size.
    const std::uintmax_t size = std::filesystem::file_size(*it, ec);
    if (ec) {
      match.error = "cannot read the file: " + ec.message();
    } else if (size > kMaxRecordBytes) {
      match.error = "the file is larger than a match record can be";
    } else {
      std::ifstream in(*it, std::ios::binary);
      std::string text(static_cast<size_t>(size), '\0');
      in.read(text.data(), static_cast<std::streamsize>(size));
      // Reading fewer bytes than asked sets the fail state, so a file that shrank after the size
      // check ends up here.
      if (!in) {
        match.error = "cannot read the file";
      } else {
        RecordRead read = ReadRecord(text);
        match.record = std::move(read.record);
        match.error = std::move(read.error);
      }
    }
    recent.push_back(std::move(match));
  }
  return recent;
}

std::filesystem::path DirectoryRecordStore::DefaultDir() {
  // An unset, empty or relative value falls through to HOME.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg == '/')
    return std::filesystem::path(xdg) / "marivo" / "matches";
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home != nullptr && *home != '\0' ? home : ".") / ".local" / "share" / "marivo" /
         "matches";
}

std::vector<std::filesystem::path> DirectoryRecordStore::Files() const {
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  // A folder that cannot be opened gives an empty list, because the error goes into ec.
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
  // Tells apart records kept by one process within the same second.
  std::snprintf(serial, sizeof serial, "%04d", written_++);
  const std::string name = std::string(stamp) + "-" + std::to_string(::getpid()) + "-" + serial;
  const std::filesystem::path final = dir_ / (name + ".match");
  // In the same folder, so the rename stays on one file system; the .tmp extension keeps it out of
  // Files.
  const std::filesystem::path temporary = dir_ / ("." + name + ".tmp");

  const std::string text = WriteRecord(record);
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Pushes buffered bytes out before the check, so a failed write shows in the stream's state.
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
  // Adding on the left avoids unsigned wraparound when fewer than kKept files exist. With 103
  // files, indexes 0 to 2 go, the oldest. A failed removal is ignored: the new record is already
  // in place.
  for (size_t i = 0; i + kKept < files.size(); ++i) std::filesystem::remove(files[i], ec);
  return std::nullopt;
}

}  // namespace Marivo
