#include "platform/credentials.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/game_services_protocol.h"

namespace platform {

using json = nlohmann::json;

namespace {

std::optional<json> ReadJson(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream text;
  text << in.rdbuf();
  json parsed = json::parse(text.str(), nullptr, false);
  if (parsed.is_discarded() || !parsed.is_object()) return std::nullopt;
  return parsed;
}

}  // namespace

std::filesystem::path CredentialsFile::DefaultPath() {
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  std::filesystem::path base;
  if (dataHome && *dataHome && std::filesystem::path(dataHome).is_absolute()) {
    base = dataHome;
  } else {
    const char* home = std::getenv("HOME");
    base = std::filesystem::path(home && *home ? home : ".") / ".local" / "share";
  }
  return base / "marivo" / "game_services_credentials";
}

std::optional<DeviceAccount> CredentialsFile::Load(const std::string& server) const {
  // A copy someone else can read is tightened first: the secret is the account.
  struct stat info {};
  if (::stat(path_.c_str(), &info) == 0 && (info.st_mode & 077) != 0) ::chmod(path_.c_str(), 0600);
  const auto stored = ReadJson(path_);
  if (!stored) return std::nullopt;
  const auto entry = stored->find(server);
  if (entry == stored->end() || !entry->is_object()) return std::nullopt;
  const auto account = entry->value("account", json()), secret = entry->value("secret", json());
  if (!account.is_string() || !secret.is_string() || account.get<std::string>().empty()) return std::nullopt;
  return DeviceAccount{account.get<std::string>(), secret.get<std::string>()};
}

bool CredentialsFile::Save(const std::string& server, const DeviceAccount& account) const {
  std::error_code ec;
  if (path_.has_parent_path()) std::filesystem::create_directories(path_.parent_path(), ec);
  json stored = ReadJson(path_).value_or(json::object());
  stored[server] = {{"account", account.account}, {"secret", account.secret}};
  const std::string text = stored.dump(2) + "\n";
  const std::filesystem::path temporary = path_.string() + ".tmp";
  ::unlink(temporary.c_str());
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  bool ok = ::fchmod(fd, 0600) == 0;
  for (size_t written = 0; ok && written < text.size();) {
    const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    ok = n > 0;
    if (ok) written += static_cast<size_t>(n);
  }
  ok = ok && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  if (!ok || ::rename(temporary.c_str(), path_.c_str()) != 0) {
    ::unlink(temporary.c_str());
    return false;
  }
  return true;
}

std::string SystemUserName() {
#ifdef __EMSCRIPTEN__
  // A page knows no user: the browser build's C library answers every page with the same
  // made-up account ("web_user"), which would name every player of the page alike.
  return "";
#endif
  if (const passwd* user = ::getpwuid(::getuid())) {
    // The full name is the first comma-separated field of the GECOS entry.
    std::string full = user->pw_gecos ? user->pw_gecos : "";
    full = full.substr(0, full.find(','));
    if (!full.empty()) return full;
    if (user->pw_name && *user->pw_name) return user->pw_name;
  }
  const char* login = std::getenv("USER");
  return login ? login : "";
}

std::string DisplayName(const std::string& setting) {
  const std::string cleaned = services_protocol::CleanDisplayName(setting, "");
  return cleaned.empty() ? services_protocol::CleanDisplayName(SystemUserName()) : cleaned;
}

}  // namespace platform
