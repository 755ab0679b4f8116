#include "engine/preferences.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace engine {

namespace {

constexpr const char* kHeader = "marivo-preferences 1";

std::string Escape(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
  return out;
}

std::optional<std::string> Unescape(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
      continue;
    }
    if (++i == text.size()) return std::nullopt;
    switch (text[i]) {
      case '\\': out += '\\'; break;
      case 't': out += '\t'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      default: return std::nullopt;
    }
  }
  return out;
}

// Writes all of `text` to `fd`; false on any short or failed write.
bool WriteAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

int32_t PreferencesStore::GetInt(const std::string& key, int32_t fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (const auto* value = std::get_if<int32_t>(&it->second)) return *value;
  return fallback;
}

std::string PreferencesStore::GetString(const std::string& key, const std::string& fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (const auto* value = std::get_if<std::string>(&it->second)) return *value;
  return fallback;
}

std::string FilePreferences::Serialise(const std::map<std::string, Value>& values) {
  std::string out = std::string(kHeader) + "\n";
  for (const auto& [key, value] : values) {
    if (const auto* number = std::get_if<int32_t>(&value)) {
      out += "i\t" + Escape(key) + "\t" + std::to_string(*number) + "\n";
    } else {
      out += "s\t" + Escape(key) + "\t" + Escape(std::get<std::string>(value)) + "\n";
    }
  }
  // The end marker tells a complete file from one cut short.
  out += "end\n";
  return out;
}

std::optional<std::map<std::string, PreferencesStore::Value>> FilePreferences::Parse(const std::string& text,
                                                                                     std::string& error) {
  std::map<std::string, Value> values;
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  bool ended = false;
  while (std::getline(lines, line)) {
    ++number;
    if (number == 1) {
      if (line != kHeader) {
        error = "line 1: not a preferences file";
        return std::nullopt;
      }
      continue;
    }
    if (ended) {
      error = "line " + std::to_string(number) + ": text after the end marker";
      return std::nullopt;
    }
    if (line == "end") {
      ended = true;
      continue;
    }
    const size_t tab1 = line.find('\t');
    const size_t tab2 = tab1 == std::string::npos ? tab1 : line.find('\t', tab1 + 1);
    if (tab2 == std::string::npos || tab1 != 1 || (line[0] != 'i' && line[0] != 's')) {
      error = "line " + std::to_string(number) + ": malformed entry";
      return std::nullopt;
    }
    auto key = Unescape(std::string_view(line).substr(2, tab2 - 2));
    const std::string_view raw = std::string_view(line).substr(tab2 + 1);
    if (!key) {
      error = "line " + std::to_string(number) + ": bad escape in key";
      return std::nullopt;
    }
    if (line[0] == 'i') {
      int32_t value = 0;
      auto [end, ec] = std::from_chars(raw.data(), raw.data() + raw.size(), value);
      if (ec != std::errc() || end != raw.data() + raw.size()) {
        error = "line " + std::to_string(number) + ": not a 32-bit integer";
        return std::nullopt;
      }
      values[*key] = value;
    } else {
      auto value = Unescape(raw);
      if (!value) {
        error = "line " + std::to_string(number) + ": bad escape in value";
        return std::nullopt;
      }
      values[*key] = *value;
    }
  }
  if (!ended) {
    error = number == 0 ? "empty file" : "file is cut short (no end marker)";
    return std::nullopt;
  }
  return values;
}

FilePreferences::FilePreferences(std::filesystem::path path) : path_(std::move(path)) {
  std::error_code ec;
  if (!std::filesystem::exists(path_, ec)) return;
  std::ifstream in(path_, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  std::string error;
  if (!in) error = "cannot read the file";
  std::optional<std::map<std::string, Value>> parsed;
  if (error.empty()) parsed = Parse(buffer.str(), error);
  if (parsed) {
    values_ = std::move(*parsed);
    return;
  }
  // Keep the unreadable file for inspection rather than overwrite it on the next save.
  std::filesystem::path aside = path_;
  aside += ".bad";
  std::filesystem::rename(path_, aside, ec);
  problem_ = "preferences file " + path_.string() + " is unreadable (" + error + "); moved aside to " +
             aside.string() + " and starting from defaults";
}

bool FilePreferences::Save() {
  std::error_code ec;
  std::filesystem::create_directories(path_.parent_path(), ec);
  std::filesystem::path temporary = path_;
  temporary += ".tmp";
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const bool written = WriteAll(fd, Serialise(values_)) && ::fsync(fd) == 0;
  const bool closed = ::close(fd) == 0;
  if (!written || !closed || std::rename(temporary.c_str(), path_.c_str()) != 0) {
    std::filesystem::remove(temporary, ec);
    return false;
  }
  // Make the rename itself durable.
  const int dir = ::open(path_.parent_path().empty() ? "." : path_.parent_path().c_str(), O_RDONLY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

std::filesystem::path FilePreferences::DefaultPath() {
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  std::filesystem::path base;
  if (dataHome && *dataHome && std::filesystem::path(dataHome).is_absolute()) {
    base = dataHome;
  } else {
    const char* home = std::getenv("HOME");
    base = std::filesystem::path(home && *home ? home : ".") / ".local" / "share";
  }
  return base / "marivo" / "preferences";
}

}  // namespace engine
