#pragma once
// Where finished matches' records go. The window game keeps them as files in the
// player's data folder; a headless run keeps them in memory unless it is given a folder,
// as it does with its preferences. Either keeps the last kKept records and drops older ones.

#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "game/model/match_record.h"

namespace Marivo {

class MatchRecordStore {
 public:
  static constexpr size_t kKept = 100;
  virtual ~MatchRecordStore() = default;
  // Keeps one finished match; the error says why it could not be kept.
  virtual std::optional<std::string> Keep(const MatchRecord& record) = 0;
};

class MemoryRecordStore final : public MatchRecordStore {
 public:
  std::optional<std::string> Keep(const MatchRecord& record) override;
  const std::deque<MatchRecord>& Records() const { return records_; }

 private:
  std::deque<MatchRecord> records_;
};

// One file per match, "<UTC date>-<time>-<process>-<n>.match", written whole under a
// temporary name and renamed, so a reader never sees half a record.
class DirectoryRecordStore final : public MatchRecordStore {
 public:
  explicit DirectoryRecordStore(std::filesystem::path dir) : dir_(std::move(dir)) {}
  // $XDG_DATA_HOME/marivo/matches, or ~/.local/share/marivo/matches.
  static std::filesystem::path DefaultDir();
  std::optional<std::string> Keep(const MatchRecord& record) override;
  const std::filesystem::path& Dir() const { return dir_; }
  // The kept records' files, oldest first.
  std::vector<std::filesystem::path> Files() const;

 private:
  std::filesystem::path dir_;
  int written_ = 0;
};

}  // namespace Marivo
