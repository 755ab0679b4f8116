#pragma once
// marivo-server's network side: the listener, one WebSocket session per connection
// (TLS when a certificate is configured), the I/O threads, and the drain on SIGTERM.

#include <cstdint>
#include <memory>
#include <string>

#include "config.h"
#include "default_stores.h"
#include "hub.h"

namespace marivo_server {

class Server {
 public:
  Server(ServerConfig config, Stores stores);
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // Binds the listening socket (port 0 picks a free one) and loads the TLS files.
  // False with a one-line reason in `error` when it cannot.
  bool Listen(std::string& error);
  uint16_t Port() const;
  bool Tls() const;

  // Serves until drained; with `handleSignals`, SIGTERM and SIGINT start the drain.
  void Run(bool handleSignals);
  // Starts the drain from any thread: stop accepting, tell every client, close rooms,
  // wait up to the drain timeout for clients to go, then stop.
  void RequestDrain();

  Hub& GetHub();

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace marivo_server
