#pragma once
// Where a node finds its Redis: redis://[[user]:password@]host[:port][/db].

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace marivo_server::redis {

struct RedisUrl {
  std::string host;
  uint16_t port = 6379;
  std::string user;      // empty: the default user
  std::string password;  // empty: no AUTH; never logged
  int database = 0;

  // The URL without its password, for log lines.
  std::string Display() const;
};

// nullopt with a one-line reason in `error` when `text` is not such a URL.
std::optional<RedisUrl> ParseRedisUrl(std::string_view text, std::string& error);

}  // namespace marivo_server::redis
