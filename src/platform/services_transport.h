#pragma once
// One WebSocket to the game services, and nothing of the protocol spoken over it: the
// network client (network_game_services.h) speaks the protocol over whichever transport
// the build has — Boost.Beast on its own I/O thread on the desktop, the browser's
// WebSocket on the page's one thread.

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace platform {

struct NetworkGameServicesConfig;

class ServicesTransport {
 public:
  // What the transport reports. Each may be called on any thread (the desktop's I/O
  // thread, or the page's between frames), never after the transport is destroyed; the
  // client hands each to the main-thread queue.
  struct Events {
    // The WebSocket is open: messages may be sent.
    std::function<void()> opened;
    // One whole message: a text frame, or a binary one when `binary`.
    std::function<void(std::string data, bool binary)> received;
    // The connection ended, or never opened: once per Open, with what ended it in the
    // transport's words (empty when it has none).
    std::function<void(std::string reason)> closed;
  };

  virtual ~ServicesTransport() = default;
  // Connects to a ws:// or wss:// address; ignored while a connection is open or opening.
  virtual void Open(const std::string& url, Events events) = 0;
  // Queues one message, sent in order; dropped when no connection is open.
  virtual void Send(std::string data, bool binary) = 0;
  // Closes politely once what is queued is sent; `closed` follows.
  virtual void Close() = 0;
  // Open after `delay` (a reconnection's wait). A transport without a timer of its own
  // opens at once.
  virtual void OpenAfter(std::chrono::milliseconds delay, const std::string& url, Events events) {
    (void)delay;
    Open(url, std::move(events));
  }
  // Drops the connection at once with no close frame, as a network that went away would,
  // and opens none for `offline` (for tests). Without it, a polite close.
  virtual void Cut(std::chrono::milliseconds offline) {
    (void)offline;
    Close();
  }
};

// The build's transport: Boost.Beast over native sockets on the desktop, the browser's
// WebSocket in the browser build.
std::unique_ptr<ServicesTransport> MakeServicesTransport(const NetworkGameServicesConfig& config);

// The server a game plays on unless told otherwise: the local one scripts/play starts on
// the desktop, the one that served the page in the browser.
std::string DefaultServicesUrl();

}  // namespace platform
