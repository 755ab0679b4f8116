#include "engine/preferences.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>

namespace engine {

namespace {

constexpr const char* kHeader = "marivo-preferences 1";

std::string Escape(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        out += c;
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
      case '\\':
        out += '\\';
        break;
      case 't':
        out += '\t';
        break;
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      default:
        return std::nullopt;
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

namespace {

// One entry line ("i<TAB>key<TAB>42", "s<TAB>key<TAB>text"); a reason when it is not one.
std::optional<std::pair<std::string, PreferencesStore::Value>> ParseEntry(std::string_view line, std::string& why) {
  const size_t tab1 = line.find('\t');
  const size_t tab2 = tab1 == std::string_view::npos ? tab1 : line.find('\t', tab1 + 1);
  if (tab2 == std::string_view::npos || tab1 != 1 || (line[0] != 'i' && line[0] != 's')) {
    why = "malformed entry";
    return std::nullopt;
  }
  auto key = Unescape(line.substr(2, tab2 - 2));
  const std::string_view raw = line.substr(tab2 + 1);
  if (!key) {
    why = "bad escape in key";
    return std::nullopt;
  }
  if (line[0] == 'i') {
    int32_t value = 0;
    auto [end, ec] = std::from_chars(raw.data(), raw.data() + raw.size(), value);
    if (ec != std::errc() || end != raw.data() + raw.size()) {
      why = "not a 32-bit integer";
      return std::nullopt;
    }
    return std::make_pair(std::move(*key), PreferencesStore::Value(value));
  }
  auto value = Unescape(raw);
  if (!value) {
    why = "bad escape in value";
    return std::nullopt;
  }
  return std::make_pair(std::move(*key), PreferencesStore::Value(std::move(*value)));
}

std::string ErrnoText() { return std::strerror(errno); }

// What a path that is not a regular file is, for the refusal.
const char* KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

}  // namespace

FilePreferences::Parsed FilePreferences::Parse(const std::string& text) {
  Parsed parsed;
  size_t start = 0;
  int number = 0;
  bool ended = false;
  auto fault = [&](const std::string& why) { parsed.faults.push_back("line " + std::to_string(number) + ": " + why); };
  while (start < text.size()) {
    size_t stop = text.find('\n', start);
    if (stop == std::string::npos) stop = text.size();
    std::string_view line(text.data() + start, stop - start);
    start = stop + 1;
    ++number;
    // A file edited on another system may end its lines with CR LF; a CR of ours is escaped.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (number == 1 && line == kHeader) continue;
    if (line == "end") {
      if (ended) fault("a second end marker");
      ended = true;
      continue;
    }
    std::string why;
    if (auto entry = ParseEntry(line, why)) {
      // An entry is data wherever it stands; only its neighbours were damaged.
      parsed.values[entry->first] = std::move(entry->second);
      if (number == 1)
        fault("no header");
      else if (ended)
        fault("an entry after the end marker");
      continue;
    }
    fault(number == 1 ? "not a preferences file" : why);
  }
  if (number == 0)
    parsed.faults.push_back("the file is empty");
  else if (!ended)
    parsed.faults.push_back("the file is cut short (no end marker)");
  return parsed;
}

std::unique_ptr<FilePreferences> FilePreferences::Open(const std::filesystem::path& requested, OpenError& failure) {
  std::string& error = failure.message;
  if (requested.empty()) {
    error = "the preferences path is empty";
    return nullptr;
  }
  std::filesystem::path path = requested;
  struct stat link {};
  if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
    // Saving replaces the file by renaming; through a link, replace the link's target
    // and keep the link.
    std::error_code ec;
    auto target = std::filesystem::canonical(path, ec);
    if (ec) {
      error = path.string() + " is a link to nothing usable (" + ec.message() + ")";
      return nullptr;
    }
    path = target;
  }
  // O_NONBLOCK: opening a FIFO must not wait for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  struct stat st {};
  if (fd < 0 && errno != ENOENT) {
    error = "cannot read " + path.string() + ": " + ErrnoText();
    return nullptr;
  }
  if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
    error = requested.string() + " is " + KindOf(st.st_mode) + ", not a preferences file; nothing was changed";
    ::close(fd);
    return nullptr;
  }

  // The lock lives in a file of its own: saving replaces the preferences file itself.
  std::error_code ec;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  std::filesystem::path lockPath = path;
  lockPath += ".lock";
  int lockFd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0600);
  if (lockFd >= 0 && ::flock(lockFd, LOCK_EX | LOCK_NB) != 0) {
    const int why = errno;
    ::close(lockFd);
    if (fd >= 0) ::close(fd);
    failure.inUse = why == EWOULDBLOCK;
    error = why == EWOULDBLOCK ? "another copy of Marivo is running with " + path.string() +
                                     "; close it first, so that neither saves over the other's progress"
                               : "cannot lock " + lockPath.string() + ": " + std::strerror(why);
    return nullptr;
  }
  // Without a lock file (a read-only folder) no copy can save here anyway.
  std::unique_ptr<FilePreferences> prefs(new FilePreferences(path, lockFd));
  if (fd >= 0) {
    prefs->Load(fd, static_cast<size_t>(st.st_size));
    ::close(fd);
  }
  return prefs;
}

FilePreferences::~FilePreferences() {
  if (lockFd_ >= 0) ::close(lockFd_);
}

void FilePreferences::Load(int fd, size_t /*fileSize*/) {
  std::string text;
  char buffer[65536];
  bool oversized = false;
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    text.append(buffer, static_cast<size_t>(n));
    if (text.size() > kMaxFileSize) {
      oversized = true;
      // Keep whole lines only: the last one read may be cut.
      text.resize(kMaxFileSize);
      text.resize(text.rfind('\n') == std::string::npos ? 0 : text.rfind('\n') + 1);
      break;
    }
  }
  Parsed parsed = Parse(text);
  values_ = std::move(parsed.values);
  if (oversized) {
    parsed.faults.insert(parsed.faults.begin(), "the file is larger than " + std::to_string(kMaxFileSize >> 20) +
                                                    " MiB; only its beginning was read");
  }
  if (parsed.faults.empty()) return;

  std::string why;
  keptCopy_ = KeepCopy(fd, why);
  std::string faults;
  for (size_t i = 0; i < parsed.faults.size() && i < 3; ++i) faults += (i ? "; " : "") + parsed.faults[i];
  if (parsed.faults.size() > 3) faults += "; " + std::to_string(parsed.faults.size() - 3) + " more";
  problem_ = "preferences file " + path_.string() + " was damaged (" + faults + "); kept " +
             std::to_string(values_.size()) + " entries that read";
  if (keptCopy_.empty()) {
    problem_ += "; no copy could be kept (" + why + "), so the file stays as it is until the next save";
    return;
  }
  problem_ += "; the damaged file is kept as " + keptCopy_.string();
  // Write the repaired file now, so that the next start reads it cleanly.
  if (!Save()) problem_ += "; the repaired file could not be saved yet";
}

std::filesystem::path FilePreferences::KeepCopy(int fd, std::string& why) const {
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    why = ErrnoText();
    return {};
  }
  for (int n = 1; n <= 1000; ++n) {
    std::filesystem::path copy = path_;
    copy += n == 1 ? ".bad" : ".bad." + std::to_string(n);
    // A second name for the same file: instant, keeps its permissions, and never
    // replaces an earlier copy.
    if (::link(path_.c_str(), copy.c_str()) == 0) return copy;
    if (errno == EEXIST) continue;
    // Where links are not allowed, copy the bytes.
    const int out = ::open(copy.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (out < 0) {
      if (errno == EEXIST) continue;
      why = ErrnoText();
      return {};
    }
    bool ok = ::fchmod(out, st.st_mode & 07777) == 0;
    char buffer[65536];
    off_t offset = 0;
    while (ok) {
      const ssize_t got = ::pread(fd, buffer, sizeof buffer, offset);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) {
        ok = got == 0;
        break;
      }
      ok = WriteAll(out, std::string(buffer, static_cast<size_t>(got)));
      offset += got;
    }
    if (!ok) why = ErrnoText();
    if (::close(out) != 0) ok = false;
    if (ok) return copy;
    ::unlink(copy.c_str());
    return {};
  }
  why = "too many earlier copies";
  return {};
}

bool FilePreferences::Save() {
  std::filesystem::path temporary = path_;
  temporary += ".tmp";
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return false;
  const bool written = WriteAll(fd, Serialise(values_)) && ::fsync(fd) == 0;
  const bool closed = ::close(fd) == 0;
  std::error_code ec;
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
  if (afterSave_) afterSave_();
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
