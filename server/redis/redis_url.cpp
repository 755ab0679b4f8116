#include "redis_url.h"

#include <charconv>

namespace marivo_server::redis {

namespace {

bool ParseNumber(std::string_view text, int64_t low, int64_t high, int64_t& out) {
  if (text.empty()) return false;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size() && out >= low && out <= high;
}

// %XX escapes, so a password may hold ':' or '@'.
std::optional<std::string> Unescape(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    int64_t value = 0;
    if (i + 2 >= text.size()) return std::nullopt;
    const std::string_view hex = text.substr(i + 1, 2);
    if (std::from_chars(hex.data(), hex.data() + 2, value, 16).ptr != hex.data() + 2) return std::nullopt;
    out += static_cast<char>(value);
    i += 2;
  }
  return out;
}

}  // namespace

std::string RedisUrl::Display() const {
  std::string shown = "redis://";
  if (!user.empty() || !password.empty()) shown += user + (password.empty() ? "" : ":***") + "@";
  shown += host.find(':') != std::string::npos ? "[" + host + "]" : host;
  shown += ":" + std::to_string(port);
  if (database != 0) shown += "/" + std::to_string(database);
  return shown;
}

std::optional<RedisUrl> ParseRedisUrl(std::string_view text, std::string& error) {
  constexpr std::string_view kScheme = "redis://";
  if (!text.starts_with(kScheme)) {
    error = "a Redis URL starts with redis:// (TLS to Redis is not supported; use a local tunnel)";
    return std::nullopt;
  }
  std::string_view rest = text.substr(kScheme.size());
  RedisUrl url;
  if (const size_t at = rest.rfind('@'); at != std::string_view::npos) {
    const std::string_view credentials = rest.substr(0, at);
    rest = rest.substr(at + 1);
    const size_t colon = credentials.find(':');
    const auto user = Unescape(credentials.substr(0, colon));
    const auto password =
        colon == std::string_view::npos ? std::optional<std::string>("") : Unescape(credentials.substr(colon + 1));
    if (!user || !password) {
      error = "bad %-escape in the Redis URL's credentials";
      return std::nullopt;
    }
    url.user = *user;
    url.password = *password;
    if (colon == std::string_view::npos) std::swap(url.user, url.password);  // redis://secret@host
  }
  std::string_view hostPort = rest.substr(0, rest.find('/'));
  if (const size_t slash = rest.find('/'); slash != std::string_view::npos) {
    int64_t db = 0;
    const std::string_view dbText = rest.substr(slash + 1);
    if (!dbText.empty() && !ParseNumber(dbText, 0, 1 << 20, db)) {
      error = "the Redis URL's database is not a number";
      return std::nullopt;
    }
    url.database = static_cast<int>(db);
  }
  std::string_view portText;
  if (hostPort.starts_with('[')) {
    const size_t close = hostPort.find(']');
    if (close == std::string_view::npos) {
      error = "unclosed [ in the Redis URL's host";
      return std::nullopt;
    }
    url.host = std::string(hostPort.substr(1, close - 1));
    if (close + 1 < hostPort.size()) {
      if (hostPort[close + 1] != ':') {
        error = "stray text after the Redis URL's host";
        return std::nullopt;
      }
      portText = hostPort.substr(close + 2);
    }
  } else {
    const size_t colon = hostPort.find(':');
    url.host = std::string(hostPort.substr(0, colon));
    if (colon != std::string_view::npos) portText = hostPort.substr(colon + 1);
  }
  if (url.host.empty()) {
    error = "the Redis URL has no host";
    return std::nullopt;
  }
  if (!portText.empty() || hostPort.ends_with(':')) {
    int64_t port = 0;
    if (!ParseNumber(portText, 1, 65535, port)) {
      error = "the Redis URL's port is not between 1 and 65535";
      return std::nullopt;
    }
    url.port = static_cast<uint16_t>(port);
  }
  return url;
}

}  // namespace marivo_server::redis
