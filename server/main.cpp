// marivo-server: the game-services server (sign-in, the leaderboard, quick-match rooms
// and their relay). `marivo-server --help` lists every setting; docs/protocol.md
// describes what clients send.

#include <CLI/CLI.hpp>
#include <exception>

#include "log.h"
#include "redis/redis_stores.h"
#include "server.h"

int main(int argc, char** argv) {
  using namespace marivo_server;
  ServerConfig config;
  auto& limits = config.limits;
  int heartbeatMs = static_cast<int>(limits.heartbeatTimeout.count());
  int drainMs = static_cast<int>(limits.drainTimeout.count());
  int signInDeadlineMs = static_cast<int>(limits.signInDeadline.count());
  int searchCreditMs = static_cast<int>(limits.searchCredit.count());
  int rejoinGraceMs = static_cast<int>(limits.rejoinGrace.count());

  CLI::App app{"marivo-server: sign-in, the \"Scoreboard\" leaderboard, quick-match rooms and their relay for Marivo"};
  app.option_defaults()->always_capture_default();
  // An operator's settings file: the same names as the options, so one page documents both.
  app.set_config("--config", "",
                 "Read settings from this file: one `name = value` a line, the names of these options "
                 "without the dashes; the command line wins over the file")
      ->check(CLI::ExistingFile);
  // A misspelt setting is an error, not a default quietly kept.
  app.allow_config_extras(false);
  app.add_option("--address", config.address, "Address to listen on (plain ws:// only on loopback)");
  app.add_option("--port", config.port, "TCP port (0 picks a free one and logs it)");
  app.add_option("--db", config.databasePath, "SQLite database of accounts and scores (created if missing)");
  app.add_option("--tls-cert", config.tlsCertificate, "PEM certificate chain; with --tls-key the server speaks wss://")
      ->check(CLI::ExistingFile);
  app.add_option("--tls-key", config.tlsKey, "PEM private key of the certificate")->check(CLI::ExistingFile);
  app.add_flag("--allow-plain", config.allowPlainOffLoopback,
               "Allow plain ws:// on a non-loopback address (only behind a TLS-terminating proxy)");
  std::string redisUrl;
  int redisWaitMs = 3000;
  app.add_option("--redis", redisUrl,
                 "redis://[[user]:password@]host[:port][/db]: share accounts, scores, matchmaking and rooms with "
                 "the other nodes on that Redis (then --db is unused); the environment variable keeps a password "
                 "out of the process list")
      ->envname("MARIVO_REDIS_URL");
  app.add_option("--redis-wait-ms", redisWaitMs, "At start, how long to wait for Redis before giving up")
      ->check(CLI::Range(100, 600000));
  app.add_option("--web", config.webFolder,
                 "Serve the browser build's files from this folder (build-web/web) on the same port")
      ->check(CLI::ExistingDirectory);
  app.add_option("--threads", config.threads, "I/O threads")->check(CLI::Range(1, 64));
  app.add_option("--max-frame", limits.maxFrameBytes,
                 "Largest WebSocket message in bytes; larger closes the connection")
      ->check(CLI::Range(1600, 1 << 20));
  app.add_option("--message-rate", limits.messagesPerSecond, "Messages per second per connection")
      ->check(CLI::PositiveNumber);
  app.add_option("--message-burst", limits.messageBurst, "Messages allowed in a burst above the rate")
      ->check(CLI::Range(1.0, 1e9));
  app.add_option("--sign-in-rate", limits.signInsPerMinute, "Sign-in attempts per minute per address")
      ->check(CLI::PositiveNumber);
  app.add_option("--sign-in-burst", limits.signInBurst, "Sign-in attempts allowed in a burst per address")
      ->check(CLI::Range(1.0, 1e9));
  app.add_option("--send-queue", limits.sendQueueBytes, "Bytes queued for one client before it is dropped as too slow")
      ->check(CLI::Range(16384, 1 << 30));
  app.add_option("--send-budget", limits.sendBudgetBytes,
                 "Bytes queued for all clients together; past it the slowest readers are dropped first")
      ->check(CLI::Range(size_t{1} << 20, size_t{1} << 40));
  app.add_option("--sign-in-deadline-ms", signInDeadlineMs,
                 "A connection that has not signed in this long after it was accepted, or after it signed out, is "
                 "closed")
      ->check(CLI::Range(1000, 600000));
  app.add_option("--search-credit-ms", searchCreditMs,
                 "A search given up after this long may report one score (the game then plays the computer)")
      ->check(CLI::Range(0, 600000));
  app.add_option("--unsigned-per-address", limits.unsignedPerAddress,
                 "Connections not yet signed in from one address (0: no limit)");
  app.add_option("--unsigned-connections", limits.unsignedConnections,
                 "Connections not yet signed in, in all (0: a quarter of --max-connections)");
  app.add_option("--rejoin-grace-ms", rejoinGraceMs,
                 "How long a room keeps the place of a player whose connection was lost (0: none)")
      ->check(CLI::Range(0, 600000));
  app.add_option("--heartbeat-ms", heartbeatMs, "A client silent this long (no pong either) is disconnected")
      ->check(CLI::Range(200, 600000));
  app.add_option("--max-connections", limits.maxConnections, "Open connections (0: what the open-file limit allows)");
  app.add_option("--drain-ms", drainMs, "On SIGTERM, how long to wait for clients to close")
      ->check(CLI::Range(0, 600000));
  CLI11_PARSE(app, argc, argv);
  limits.heartbeatTimeout = std::chrono::milliseconds(heartbeatMs);
  limits.drainTimeout = std::chrono::milliseconds(drainMs);
  limits.signInDeadline = std::chrono::milliseconds(signInDeadlineMs);
  limits.searchCredit = std::chrono::milliseconds(searchCreditMs);
  limits.rejoinGrace = std::chrono::milliseconds(rejoinGraceMs);

  try {
    const std::string where = config.address + ":" + std::to_string(config.port);
    Server server(config, redisUrl.empty()
                              ? DefaultStores(config.databasePath)
                              : redis::RedisStores(redisUrl, where, std::chrono::milliseconds(redisWaitMs)));
    std::string error;
    if (!server.Listen(error)) {
      LogLine("cannot start: " + error);
      return 1;
    }
    server.Run(true);
  } catch (const std::exception& e) {
    LogLine(std::string("cannot start: ") + e.what());
    return 1;
  }
  return 0;
}
