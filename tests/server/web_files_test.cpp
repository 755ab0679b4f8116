// marivo-server --web: the page's files from the WebSocket's port, and nothing else.

#include <gtest/gtest.h>

#include <boost/asio.hpp>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "server.h"
#include "server/raw_client.h"
#include "server/test_server.h"
#include "support/temp_dir.h"
#include "web_files.h"

namespace {

namespace net = boost::asio;
using tcp = net::ip::tcp;
namespace fs = std::filesystem;

void Write(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// A server with --web on a folder of a few files, a secret beside the folder and links
// from inside the folder to it.
class WebServer {
 public:
  explicit WebServer(bool withWeb = true) {
    site_ = dir_.Path() / "site";
    fs::create_directories(site_ / "sub");
    Write(site_ / "index.html", "<!doctype html><title>page</title>");
    Write(site_ / "app.wasm", std::string("\0asm\1\0\0\0plain", 13));
    Write(site_ / "app.wasm.br", "BROTLI-COPY");
    Write(site_ / "app.wasm.gz", "GZIP-COPY");
    Write(site_ / "sub" / "index.html", "sub page");
    Write(site_ / ".hidden", "hidden file");
    Write(dir_.Path() / "secret.txt", "THE-SECRET");
    fs::create_symlink(dir_.Path() / "secret.txt", site_ / "link.txt");
    fs::create_symlink(dir_.Path(), site_ / "out");
    marivo_server::ServerConfig config;
    config.port = 0;
    config.databasePath = (dir_.Path() / "server.db").string();
    config.limits = server_test::TestServer::TestLimits();
    if (withWeb) config.webFolder = site_.string();
    server_ = std::make_unique<marivo_server::Server>(config, marivo_server::DefaultStores(config.databasePath));
    std::string error;
    if (!server_->Listen(error)) throw std::runtime_error(error);
    thread_ = std::thread([this] { server_->Run(false); });
  }
  ~WebServer() {
    server_->RequestDrain();
    thread_.join();
  }
  uint16_t Port() const { return server_->Port(); }

  // Sends `bytes` as they are and returns everything the server answers until it closes.
  std::string Exchange(const std::string& bytes) const {
    net::io_context io;
    tcp::socket socket(io);
    socket.connect({net::ip::make_address("127.0.0.1"), Port()});
    boost::system::error_code ec;
    net::write(socket, net::buffer(bytes), ec);
    std::string answer;
    char chunk[4096];
    for (;;) {
      const size_t n = socket.read_some(net::buffer(chunk), ec);
      answer.append(chunk, n);
      if (ec) break;
    }
    return answer;
  }
  std::string Get(const std::string& target, const std::string& headers = "") const {
    return Exchange("GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + headers + "\r\n");
  }

 private:
  testing_support::TempDir dir_{"marivo-web"};
  fs::path site_;
  std::unique_ptr<marivo_server::Server> server_;
  std::thread thread_;
};

std::string StatusLine(const std::string& answer) { return answer.substr(0, answer.find("\r\n")); }
std::string Body(const std::string& answer) {
  const size_t end = answer.find("\r\n\r\n");
  return end == std::string::npos ? "" : answer.substr(end + 4);
}
bool HasHeader(const std::string& answer, const std::string& line) {
  return answer.substr(0, answer.find("\r\n\r\n") + 2).find("\r\n" + line + "\r\n") != std::string::npos;
}

TEST(WebFiles, ServesTheFolderWithItsTypesAndPrecompressedCopies) {
  WebServer server;
  struct Case {
    std::string target, headers, status, type, encoding, body;
  };
  const Case cases[] = {
      {"/", "", "HTTP/1.1 200 OK", "text/html; charset=utf-8", "", "<!doctype html><title>page</title>"},
      {"/index.html?autoplay=practice&seed=3", "", "HTTP/1.1 200 OK", "text/html; charset=utf-8", "",
       "<!doctype html><title>page</title>"},
      {"/sub/", "", "HTTP/1.1 200 OK", "text/html; charset=utf-8", "", "sub page"},
      {"/app.wasm", "", "HTTP/1.1 200 OK", "application/wasm", "", std::string("\0asm\1\0\0\0plain", 13)},
      {"/app.wasm", "Accept-Encoding: gzip, deflate, br\r\n", "HTTP/1.1 200 OK", "application/wasm", "br", "BROTLI-COPY"},
      {"/app.wasm", "Accept-Encoding: gzip\r\n", "HTTP/1.1 200 OK", "application/wasm", "gzip", "GZIP-COPY"},
      {"/app.wasm", "Accept-Encoding: br;q=0, gzip\r\n", "HTTP/1.1 200 OK", "application/wasm", "gzip", "GZIP-COPY"},
      {"/%61pp.wasm", "", "HTTP/1.1 200 OK", "application/wasm", "", std::string("\0asm\1\0\0\0plain", 13)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target + " " + c.headers);
    const std::string answer = server.Get(c.target, c.headers);
    EXPECT_EQ(StatusLine(answer), c.status);
    EXPECT_TRUE(HasHeader(answer, "Content-Type: " + c.type)) << answer;
    EXPECT_EQ(HasHeader(answer, "Content-Encoding: " + c.encoding), !c.encoding.empty()) << answer;
    EXPECT_TRUE(HasHeader(answer, "Cache-Control: no-cache")) << answer;
    EXPECT_EQ(Body(answer), c.body);
  }
}

TEST(WebFiles, AnUnchangedFileCostsOneShortAnswer) {
  WebServer server;
  const std::string first = server.Get("/index.html");
  const size_t at = first.find("ETag: ");
  ASSERT_NE(at, std::string::npos) << first;
  const std::string tag = first.substr(at + 6, first.find("\r\n", at) - at - 6);
  const std::string again = server.Get("/index.html", "If-None-Match: " + tag + "\r\n");
  EXPECT_EQ(StatusLine(again), "HTTP/1.1 304 Not Modified");
  EXPECT_EQ(Body(again), "");
}

TEST(WebFiles, RefusesWhatIsNotAFileOfTheFolder) {
  WebServer server;
  struct Case {
    std::string what, request, status;
  };
  const std::string longTarget = "/" + std::string(3000, 'a');
  const Case cases[] = {
      {"a path up out of the folder", "GET /../secret.txt HTTP/1.1\r\n\r\n", "HTTP/1.1 403 Forbidden"},
      {"the same, percent-encoded", "GET /%2e%2e/secret.txt HTTP/1.1\r\n\r\n", "HTTP/1.1 403 Forbidden"},
      {"up from a sub-folder", "GET /sub/../../secret.txt HTTP/1.1\r\n\r\n", "HTTP/1.1 403 Forbidden"},
      {"an encoded slash and dots", "GET /sub%2f..%2f..%2fsecret.txt HTTP/1.1\r\n\r\n", "HTTP/1.1 403 Forbidden"},
      {"a backslash", "GET /..%5csecret.txt HTTP/1.1\r\n\r\n", "HTTP/1.1 403 Forbidden"},
      {"an encoded NUL", "GET /index.html%00.txt HTTP/1.1\r\n\r\n", "HTTP/1.1 403 Forbidden"},
      {"a target that is no path", "GET secret.txt HTTP/1.1\r\n\r\n", "HTTP/1.1 403 Forbidden"},
      {"an absolute path", "GET //etc/passwd HTTP/1.1\r\n\r\n", "HTTP/1.1 403 Forbidden"},
      {"a hidden file", "GET /.hidden HTTP/1.1\r\n\r\n", "HTTP/1.1 403 Forbidden"},
      {"a symlink out to a file", "GET /link.txt HTTP/1.1\r\n\r\n", "HTTP/1.1 403 Forbidden"},
      {"a symlink out to a folder", "GET /out/secret.txt HTTP/1.1\r\n\r\n", "HTTP/1.1 403 Forbidden"},
      {"a missing file", "GET /missing.js HTTP/1.1\r\n\r\n", "HTTP/1.1 404 Not Found"},
      {"a missing folder", "GET /nothing/here.js HTTP/1.1\r\n\r\n", "HTTP/1.1 404 Not Found"},
      {"a folder without an index", "GET /sub HTTP/1.1\r\n\r\n", "HTTP/1.1 404 Not Found"},
      {"a long target", "GET " + longTarget + " HTTP/1.1\r\n\r\n", "HTTP/1.1 414 URI Too Long"},
      {"a huge request line", "GET /" + std::string(64 * 1024, 'a') + " HTTP/1.1\r\n\r\n",
       "HTTP/1.1 431 Request Header Fields Too Large"},
      {"a malformed request line", "GARBAGE\r\n\r\n", "HTTP/1.1 400 Bad Request"},
      {"an unknown version", "GET /index.html HTTP/9.9\r\n\r\n", "HTTP/1.1 400 Bad Request"},
      {"binary noise", std::string("\x16\x03\x01\x02\x00\x01\x00\x01\xfc\r\n\r\n", 13), "HTTP/1.1 400 Bad Request"},
      {"a body on a GET", "GET /index.html HTTP/1.1\r\nContent-Length: 5\r\n\r\nhello", "HTTP/1.1 400 Bad Request"},
      {"another method", "POST /index.html HTTP/1.1\r\nContent-Length: 0\r\n\r\n", "HTTP/1.1 405 Method Not Allowed"},
      {"an upgrade on a file's path",
       "GET /index.html HTTP/1.1\r\nHost: x\r\nConnection: Upgrade\r\nUpgrade: websocket\r\nSec-WebSocket-Version: "
       "13\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n\r\n",
       "HTTP/1.1 404 Not Found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string answer = server.Exchange(c.request);
    EXPECT_EQ(StatusLine(answer), c.status);
    // Only the refusal: none of the folder's files nor the secret.
    EXPECT_EQ(answer.find("THE-SECRET"), std::string::npos);
    EXPECT_EQ(answer.find("<!doctype"), std::string::npos);
    EXPECT_EQ(answer.find("sub page"), std::string::npos);
    EXPECT_EQ(answer.find("hidden file"), std::string::npos);
    EXPECT_LT(Body(answer).size(), 64u) << answer;
  }
}

TEST(WebFiles, TheWebSocketStaysOnItsPathBesideTheFiles) {
  WebServer server;
  server_test::RawClient client(server.Port());
  // The game-services session answers as it does without --web.
  const nlohmann::json signedIn = client.Register("Ana");
  EXPECT_EQ(signedIn.value("type", ""), "signed_in");
}

TEST(WebFiles, WithoutAFolderAPlainRequestIsToldToUpgrade) {
  WebServer server(false);
  const std::string answer = server.Get("/index.html");
  EXPECT_EQ(StatusLine(answer), "HTTP/1.1 426 Upgrade Required");
  EXPECT_TRUE(HasHeader(answer, "Upgrade: websocket")) << answer;
  EXPECT_EQ(answer.find("<!doctype"), std::string::npos);
}

TEST(WebFiles, CleanPathsAndContentTypes) {
  struct PathCase {
    std::string target;
    std::optional<std::string> path;
  };
  const PathCase paths[] = {
      {"/", "/"},
      {"/a/b.js?x=1#y", "/a/b.js"},
      {"/a%20b.js", "/a b.js"},
      {"/a/", "/a/"},
      {"/a//b", std::nullopt},
      {"/./a", std::nullopt},
      {"/a/..", std::nullopt},
      {"/%2E%2E/a", std::nullopt},
      {"/a%2", std::nullopt},
      {"/a%zz", std::nullopt},
      {"/a%0a", std::nullopt},
      {"a", std::nullopt},
      {"", std::nullopt},
  };
  for (const PathCase& c : paths) EXPECT_EQ(marivo_server::CleanWebPath(c.target), c.path) << c.target;
  EXPECT_EQ(marivo_server::WebContentType("index.wasm"), "application/wasm");
  EXPECT_EQ(marivo_server::WebContentType("index.js"), "text/javascript; charset=utf-8");
  EXPECT_EQ(marivo_server::WebContentType("index.html"), "text/html; charset=utf-8");
  EXPECT_EQ(marivo_server::WebContentType("index.data"), "application/octet-stream");
  EXPECT_EQ(marivo_server::WebContentType("README"), "application/octet-stream");
}

}  // namespace
