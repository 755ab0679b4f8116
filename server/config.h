#pragma once
// What an operator sets on the command line (marivo-server --help lists each one).

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

namespace marivo_server {

struct Limits {
  // The largest WebSocket message accepted; a larger one closes its connection.
  size_t maxFrameBytes = 4096;
  // Messages (control and relay together) per second per connection, and the burst
  // allowed above that; a connection past both is closed.
  double messagesPerSecond = 50;
  double messageBurst = 100;
  // Sign-in and registration attempts per minute per address, and the burst.
  double signInsPerMinute = 20;
  double signInBurst = 10;
  // Bytes waiting to be written to one connection; a reader slower than that is dropped.
  size_t sendQueueBytes = 256 * 1024;
  // Bytes waiting to be written to all connections together; past it the connections
  // with the most waiting (the slowest readers) are dropped first.
  size_t sendBudgetBytes = 256 * 1024 * 1024;
  // From the TCP accept (or a sign-out) to `signed_in`: a connection that has not signed in
  // by then is closed.
  std::chrono::milliseconds signInDeadline{15000};
  // Connections not yet signed in, per address and in all; 0 for the total keeps a
  // quarter of the connection limit for them, so the rest is only for signed-in players.
  size_t unsignedPerAddress = 64;
  size_t unsignedConnections = 0;
  // A search given up after waiting at least this long ends in a match against the
  // computer under a human name on the player's device, whose result it may report once
  // like a room's.
  std::chrono::milliseconds searchCredit{10000};
  // A connection that sends nothing (not even a pong) for this long is gone.
  std::chrono::milliseconds heartbeatTimeout{20000};
  // How long a room keeps the place of a player whose connection was lost (a client that
  // can rejoin), and how much relay it keeps for that player meanwhile; 0: no grace.
  std::chrono::milliseconds rejoinGrace{30000};
  // Open connections; 0 picks what the process's open-file limit allows.
  size_t maxConnections = 0;
  // How long a drain waits for clients to close before it cuts them off.
  std::chrono::milliseconds drainTimeout{5000};
};

struct ServerConfig {
  std::string address = "127.0.0.1";
  uint16_t port = 7480;
  std::string databasePath = "marivo-server.db";
  std::string tlsCertificate;  // PEM chain; with tlsKey, the server speaks wss://
  std::string tlsKey;
  bool allowPlainOffLoopback = false;  // behind a TLS-terminating proxy only
  int threads = 2;
  // The browser build's folder, served on the same port as the WebSocket; empty: none.
  std::string webFolder;
  Limits limits;
};

}  // namespace marivo_server
