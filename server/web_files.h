#pragma once
// `--web DIR`: the browser build's files, served from the same port as the WebSocket.
//
// A connection's first request decides what it is: an upgrade on the WebSocket's path
// becomes a game-services session; with a folder given, a GET or HEAD of any other path
// is answered with a file from it and the connection closes; everything else is refused
// with its status. Nothing outside the folder is ever read: every path segment is
// checked, each is opened below the one before it without following a symbolic link,
// and only regular files are served. A file with a precompressed copy beside it
// (NAME.br, NAME.gz) is sent compressed to a client that accepts that encoding.

#include <boost/beast/http.hpp>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace marivo_server {

namespace http = boost::beast::http;
using WebRequest = http::request<http::empty_body>;
using WebResponse = http::response<http::string_body>;

// The request line and header fields together; a longer header is refused (431).
inline constexpr size_t kWebHeaderLimit = 8 * 1024;
// A longer target is refused (414).
inline constexpr size_t kWebTargetLimit = 2048;
// The path of the WebSocket upgrade: the one clients have always used.
inline constexpr std::string_view kWebSocketPath = "/";

class WebFiles {
 public:
  // The folder must exist; null with `error` saying why otherwise.
  static std::unique_ptr<WebFiles> Open(const std::string& folder, std::string& error);
  ~WebFiles();
  WebFiles(const WebFiles&) = delete;
  WebFiles& operator=(const WebFiles&) = delete;

  // The answer to a GET or HEAD of `request`'s target.
  WebResponse Serve(const WebRequest& request) const;

 private:
  explicit WebFiles(int folderFd) : folderFd_(folderFd) {}
  int folderFd_;
};

// What a connection's first request gets: nullopt to accept the WebSocket upgrade, or the
// response to send before closing. `readError` is how reading the request ended (the
// parser's limit, a malformed line); `files` is null without --web.
std::optional<WebResponse> AnswerFirstRequest(const boost::system::error_code& readError, const WebRequest& request,
                                              const WebFiles* files);

// The path of a request target, percent-decoded and checked: each segment non-empty
// (but for a final "/"), none "." or "..", none starting with a dot, no NUL, backslash
// or control character. Nullopt when it is not such a path.
std::optional<std::string> CleanWebPath(std::string_view target);

// The Content-Type of a file by its name.
std::string_view WebContentType(std::string_view name);

}  // namespace marivo_server
