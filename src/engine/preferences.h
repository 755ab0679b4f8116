#pragma once
// The persistent key-value store of the player's state: 32-bit integers and strings,
// written to storage only by an explicit Save().

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <variant>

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

 protected:
  using Value = std::variant<int32_t, std::string>;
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
// or the new content, never a torn file.
class FilePreferences final : public PreferencesStore {
 public:
  // Reads `path` if it exists. An unreadable or malformed file is moved aside to
  // `<path>.bad` and the store starts empty; Problem() then says what happened.
  explicit FilePreferences(std::filesystem::path path);

  bool Save() override;
  const std::filesystem::path& Path() const { return path_; }
  // Empty when the file loaded cleanly (or did not exist yet).
  const std::string& Problem() const { return problem_; }

  // $XDG_DATA_HOME/marivo/preferences, or ~/.local/share/marivo/preferences.
  static std::filesystem::path DefaultPath();

  // The file's text for these values, and the values read back from such a text
  // (nullopt and a reason when it is not one).
  static std::string Serialise(const std::map<std::string, Value>& values);
  static std::optional<std::map<std::string, Value>> Parse(const std::string& text, std::string& error);

 private:
  std::filesystem::path path_;
  std::string problem_;
};

}  // namespace engine
