#pragma once
// Where finished matches' records go. The window game keeps them as files in the
// player's data folder; a headless run keeps them in memory unless it is given a folder,
// as it does with its preferences. Either keeps the last kKept records and drops older ones.

#include <ctime>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "game/model/match_record.h"

namespace Marivo {

// One kept match as a list of past matches shows it: a record that cannot be read is
// still listed, with why.
struct StoredMatch {
  std::string name;                   // the file's name; "match N" for one kept in memory
  std::optional<std::time_t> when;    // when it was kept, when known
  std::optional<MatchRecord> record;  // none when it cannot be read
  std::string error;                  // why it cannot be read
};

class MatchRecordStore {
 public:
  static constexpr size_t kKept = 100;
  virtual ~MatchRecordStore() = default;
  // Keeps one finished match; the error says why it could not be kept.
  virtual std::optional<std::string> Keep(const MatchRecord& record) = 0;
  // The kept matches, newest first.
  virtual std::vector<StoredMatch> Recent() const = 0;
};

class MemoryRecordStore final : public MatchRecordStore {
 public:
  std::optional<std::string> Keep(const MatchRecord& record) override;
  std::vector<StoredMatch> Recent() const override;
  const std::deque<MatchRecord>& Records() const { return records_; }

 private:
  std::deque<MatchRecord> records_;
  std::deque<std::time_t> kept_;  // when each was kept
  size_t count_ = 0;              // records kept so far, dropped ones included
};

// One file per match, "<UTC date>-<time>-<process>-<n>.match", written whole under a
// temporary name and renamed, so a reader never sees half a record.
class DirectoryRecordStore final : public MatchRecordStore {
 public:
  explicit DirectoryRecordStore(std::filesystem::path dir) : dir_(std::move(dir)) {}
  // $XDG_DATA_HOME/marivo/matches, or ~/.local/share/marivo/matches.
  static std::filesystem::path DefaultDir();
  std::optional<std::string> Keep(const MatchRecord& record) override;
  // Reads every kept file again (a file too large or not a record is listed as unreadable).
  std::vector<StoredMatch> Recent() const override;
  const std::filesystem::path& Dir() const { return dir_; }
  // The kept records' files, oldest first.
  std::vector<std::filesystem::path> Files() const;

 private:
  std::filesystem::path dir_;
  int written_ = 0;
};

// When a record file named "<UTC date>-<time>-…" was written; none for another name.
std::optional<std::time_t> TimeOfRecordName(const std::string& name);

}  // namespace Marivo
