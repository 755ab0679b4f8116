// The browser build's transport to the game services: the page's own WebSocket, through
// emscripten's WebSocket API. The page has one thread: the browser calls back between
// frames, and the client hands each event to the main-thread queue like any other.

#include <emscripten.h>
#include <emscripten/eventloop.h>
#include <emscripten/websocket.h>

#include "platform/network_game_services.h"
#include "platform/services_transport.h"

// The address of the game services beside the page: its own host and port, ws:// or, for
// a page served over https, wss://.
EM_JS(void, marivo_page_services_url, (char* out, int size), {
  var scheme = location.protocol === "https:" ? "wss://" : "ws://";
  stringToUTF8(scheme + location.host + "/", out, size);
});

namespace platform {

namespace {

class BrowserTransport final : public ServicesTransport {
 public:
  ~BrowserTransport() override {
    if (retry_ != 0) emscripten_clear_timeout(retry_);
    // The socket's handlers go with it, so nothing calls back into a transport gone.
    if (socket_ > 0) {
      emscripten_websocket_close(socket_, 1000, "");
      emscripten_websocket_delete(socket_);
    }
  }

  void Open(const std::string& url, Events events) override {
    if (socket_ > 0) return;
    events_ = std::move(events);
    if (!ParseServerUrl(url)) return Ended("not a ws:// or wss:// address: " + url);
    EmscriptenWebSocketCreateAttributes attributes;
    emscripten_websocket_init_create_attributes(&attributes);
    attributes.url = url.c_str();
    attributes.protocols = nullptr;
    attributes.createOnMainThread = EM_TRUE;
    const EMSCRIPTEN_WEBSOCKET_T socket = emscripten_websocket_new(&attributes);
    if (socket <= 0) return Ended("the browser cannot open a WebSocket to " + url);
    socket_ = socket;
    emscripten_websocket_set_onopen_callback(socket_, this, OnOpen);
    emscripten_websocket_set_onmessage_callback(socket_, this, OnMessage);
    emscripten_websocket_set_onerror_callback(socket_, this, OnError);
    emscripten_websocket_set_onclose_callback(socket_, this, OnClose);
  }

  void Send(std::string data, bool binary) override {
    if (socket_ <= 0 || !open_) return;
    // The browser queues what it cannot send yet, in order.
    const EMSCRIPTEN_RESULT result =
        binary ? emscripten_websocket_send_binary(socket_, data.data(), static_cast<uint32_t>(data.size()))
               : emscripten_websocket_send_utf8_text(socket_, data.c_str());
    if (result != EMSCRIPTEN_RESULT_SUCCESS) Close();
  }

  void Close() override {
    if (socket_ > 0) emscripten_websocket_close(socket_, 1000, "");
  }

  // A reconnection's wait, on the page's own timer (cleared if the transport goes first).
  void OpenAfter(std::chrono::milliseconds delay, const std::string& url, Events events) override {
    if (retry_ != 0) emscripten_clear_timeout(retry_);
    retryUrl_ = url;
    retryEvents_ = std::move(events);
    retry_ = emscripten_set_timeout(&BrowserTransport::Retry, static_cast<double>(delay.count()), this);
  }

 private:
  static EM_BOOL OnOpen(int, const EmscriptenWebSocketOpenEvent*, void* self) {
    auto& transport = *static_cast<BrowserTransport*>(self);
    transport.open_ = true;
    if (transport.events_.opened) transport.events_.opened();
    return EM_TRUE;
  }

  static EM_BOOL OnMessage(int, const EmscriptenWebSocketMessageEvent* event, void* self) {
    auto& transport = *static_cast<BrowserTransport*>(self);
    size_t size = event->numBytes;
    // A text message comes as UTF-8 with a terminating NUL counted in its size.
    if (event->isText && size > 0 && event->data[size - 1] == 0) --size;
    if (transport.events_.received)
      transport.events_.received(std::string(reinterpret_cast<const char*>(event->data), size), !event->isText);
    return EM_TRUE;
  }

  static EM_BOOL OnError(int, const EmscriptenWebSocketErrorEvent*, void* self) {
    // The browser tells no more than that (a close event follows); noted for its reason.
    static_cast<BrowserTransport*>(self)->failed_ = true;
    return EM_TRUE;
  }

  static EM_BOOL OnClose(int, const EmscriptenWebSocketCloseEvent* event, void* self) {
    auto& transport = *static_cast<BrowserTransport*>(self);
    std::string reason = "the connection closed (" + std::to_string(event->code);
    if (event->reason[0] != 0) reason += ", " + std::string(event->reason);
    reason += transport.failed_ ? ", after an error)" : ")";
    emscripten_websocket_delete(transport.socket_);
    transport.socket_ = 0;
    transport.open_ = transport.failed_ = false;
    transport.Ended(reason);
    return EM_TRUE;
  }

  void Ended(const std::string& reason) {
    if (events_.closed) events_.closed(reason);
  }

  static void Retry(void* self) {
    auto& transport = *static_cast<BrowserTransport*>(self);
    transport.retry_ = 0;
    transport.Open(transport.retryUrl_, std::move(transport.retryEvents_));
  }

  Events events_;
  long retry_ = 0;
  std::string retryUrl_;
  Events retryEvents_;
  EMSCRIPTEN_WEBSOCKET_T socket_ = 0;
  bool open_ = false;
  bool failed_ = false;
};

}  // namespace

std::unique_ptr<ServicesTransport> MakeServicesTransport(const NetworkGameServicesConfig&) {
  // The browser checks a wss:// server's certificate itself, against the system's
  // authorities; it keeps its own time limits on connecting.
  return std::make_unique<BrowserTransport>();
}

std::string DefaultServicesUrl() {
  // The server that served the page, on the path it upgrades (docs/web.md).
  char url[512] = {0};
  marivo_page_services_url(url, sizeof(url));
  return url;
}

}  // namespace platform
