#pragma once
// The device's game-services account: an id and a long random secret the server issued
// at the first sign-in. Kept in a file of its own in the user's data directory, readable
// by its owner only, one entry per server; never in the preferences, never logged.

#include <filesystem>
#include <optional>
#include <string>

namespace platform {

struct DeviceAccount {
  std::string account;
  std::string secret;
};

class CredentialsFile {
 public:
  explicit CredentialsFile(std::filesystem::path path) : path_(std::move(path)) {}

  // $XDG_DATA_HOME/marivo/game_services_credentials, or under ~/.local/share.
  static std::filesystem::path DefaultPath();

  // The account stored for `server`; nullopt when none is (or the file is unreadable).
  std::optional<DeviceAccount> Load(const std::string& server) const;
  // Stores the account for `server`, keeping the other servers' entries: a temporary
  // file created owner-only, flushed, renamed over the old one. False when it failed.
  bool Save(const std::string& server, const DeviceAccount& account) const;
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The name the system knows the user by (full name, else login name); "" when unknown.
std::string SystemUserName();
// The display name to sign in with: the setting when it has one, else the system user
// name, cleaned for display.
std::string DisplayName(const std::string& setting);

}  // namespace platform
