#pragma once
// The persistent key-value store of the player's state: 32-bit integers and strings,
// written to storage only by an explicit Save().

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace engine {

class PreferencesStore {
 public:
  virtual ~PreferencesStore() = default;

  // A missing key (or one holding a string) reads as `fallback`.
  int32_t GetInt(const std::string& key, int32_t fallback = 0) const;
  std::string GetString(const std::string& key, const std::string& fallback = "") const;
  bool HasKey(const std::string& key) const { return values_.count(key) != 0; }
  // Writes are visible to later reads at once; they reach storage on Save().
  void SetInt(const std::string& key, int32_t value) { values_[key] = value; }
  void SetString(const std::string& key, const std::string& value) { values_[key] = value; }

  // Commits every write to storage. False when storage refused; what was saved before
  // stays intact.
  virtual bool Save() = 0;

  using Value = std::variant<int32_t, std::string>;

 protected:
  std::map<std::string, Value> values_;
};

// Tests and headless runs: Save() only counts.
class MemoryPreferences final : public PreferencesStore {
 public:
  bool Save() override {
    ++saves_;
    return true;
  }
  int Saves() const { return saves_; }

 private:
  int saves_ = 0;
};

// A text file in the user's data directory. Save() writes a temporary file beside it,
// flushes it to disk and renames it over the old one, so a crash leaves either the old
// or the new content, never a torn file. One running copy of the game holds a file at a
// time (a lock beside it), so two copies never save over each other's progress.
class FilePreferences final : public PreferencesStore {
 public:
  // Files larger than this are not ours: only this much of one is read.
  static constexpr size_t kMaxFileSize = 4u << 20;

  // Opens the store at `path` (which need not exist yet). Null, with `error` saying why,
  // when `path` is not a regular file (a directory, a device, a FIFO, a link to one),
  // cannot be read, or is held by another running copy; nothing is renamed or written
  // then. A damaged file keeps every entry that reads; a copy of it is kept beside it and
  // Problem() says what happened.
  struct OpenError {
    bool inUse = false;  // another running copy holds the file; otherwise the path is unusable
    std::string message;
  };
  static std::unique_ptr<FilePreferences> Open(const std::filesystem::path& path, OpenError& error);
  ~FilePreferences() override;
  FilePreferences(const FilePreferences&) = delete;
  FilePreferences& operator=(const FilePreferences&) = delete;

  bool Save() override;
  // Called after each save that wrote the file: storage that needs one more step to keep
  // a file (the browser's, which copies the file system into its own database) takes it.
  void SetAfterSave(std::function<void()> afterSave) { afterSave_ = std::move(afterSave); }
  // The file written: the target when `path` was a link to a file.
  const std::filesystem::path& Path() const { return path_; }
  // Empty when the file loaded cleanly (or did not exist yet); otherwise one line for
  // the log saying what was damaged, what was kept and where the copy is.
  const std::string& Problem() const { return problem_; }
  // The copy of a damaged file; empty when none was made.
  const std::filesystem::path& KeptCopy() const { return keptCopy_; }

  // $XDG_DATA_HOME/marivo/preferences, or ~/.local/share/marivo/preferences.
  static std::filesystem::path DefaultPath();

  // The file's text for these values.
  static std::string Serialise(const std::map<std::string, Value>& values);
  // Reads such a text line by line: every entry that reads is kept, every line that does
  // not is named in `faults` ("line 3: not a 32-bit integer"); a text without its end
  // marker was cut short and says so.
  struct Parsed {
    std::map<std::string, Value> values;
    std::vector<std::string> faults;
  };
  static Parsed Parse(const std::string& text);

 private:
  FilePreferences(std::filesystem::path path, int lockFd) : path_(std::move(path)), lockFd_(lockFd) {}
  void Load(int fd, size_t fileSize);
  // Keeps the damaged file under a fresh name beside it; empty path on failure, with `why`.
  std::filesystem::path KeepCopy(int fd, std::string& why) const;

  std::filesystem::path path_;
  int lockFd_ = -1;
  std::string problem_;
  std::filesystem::path keptCopy_;
  std::function<void()> afterSave_;
};

}  // namespace engine
