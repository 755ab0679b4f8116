/*
 * Answers the first HTTP request of a connection: with a refusal, with a file, or with nothing
 * when the WebSocket is to take over. AnswerFirstRequest rules out broken, overlong and misplaced
 * requests, then hands a GET or HEAD to WebFiles::Serve. Serve has CleanWebPath decode and check
 * the target, walks down from the folder descriptor one segment at a time, and builds the response
 * from the file it ends at. The folder descriptor opened at start is the only lasting state, and
 * Serve does not change it. Each response made here turns keep-alive off, since a connection gets
 * one answer.
 */
#include "web_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <boost/beast/websocket/rfc6455.hpp>
#include <cerrno>
#include <utility>
#include <vector>

namespace marivo_server {

namespace {

// Copies no characters, so the result lasts only as long as the request or header it was taken
// from.
std::string_view View(boost::beast::string_view v) { return {v.data(), v.size()}; }

// A file descriptor closed when it goes.
class Fd {
 public:
  // -1 stands for no descriptor; the destructor then closes nothing.
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  // The source is left with -1, so that one descriptor is not closed twice.
  Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Fd& operator=(Fd&& other) noexcept {
    // The old descriptor moves into `other` and is closed when `other` goes, not here.
    std::swap(fd_, other.fd_);
    return *this;
  }
  int Get() const { return fd_; }
  bool Valid() const { return fd_ >= 0; }

 private:
  int fd_;
};

// Builds the short text answers, refusals above all. prepare_payload must come after the body is
// set, because it takes Content-Length from it.
WebResponse Plain(http::status status, unsigned version, std::string_view text) {
  WebResponse response{status, version};
  response.set(http::field::server, "marivo-server");
  response.set(http::field::content_type, "text/plain; charset=utf-8");
  response.set("X-Content-Type-Options", "nosniff");
  response.keep_alive(false);
  response.body() = std::string(text) + "\n";
  response.prepare_payload();
  return response;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Expects a path that starts with "/" and gives at least one segment. A final slash leaves an
// empty last one: "/a/" gives "a" and "", and "/" gives just "".
std::vector<std::string> Segments(const std::string& path) {
  std::vector<std::string> out;
  size_t start = 1;
  for (size_t i = 1; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '/') {
      out.push_back(path.substr(start, i - start));
      start = i + 1;
    }
  }
  return out;
}

// The encodings the client takes, by its Accept-Encoding ("br;q=0" refuses br).
bool Accepts(std::string_view header, std::string_view encoding) {
  // Goes through the comma-separated items, and the first whose name matches decides. For "gzip,
  // br;q=0" and "br", the first item is passed over and the second gives false.
  size_t pos = 0;
  while (pos <= header.size()) {
    size_t end = header.find(',', pos);
    if (end == std::string_view::npos) end = header.size();
    std::string_view item = header.substr(pos, end - pos);
    while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
    const size_t semi = item.find(';');
    std::string_view name = item.substr(0, semi);
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    if (name == encoding) {
      if (semi == std::string_view::npos) return true;
      std::string_view params = item.substr(semi + 1);
      while (!params.empty() && params.front() == ' ') params.remove_prefix(1);
      // Only a zero weight refuses. Other weights are not compared, so "br;q=0.1" counts as
      // accepted and the order of preference is the caller's.
      return !(params == "q=0" || params == "q=0.0" || params == "q=0.00" || params == "q=0.000");
    }
    pos = end + 1;
  }
  return false;
}

// A regular file below `folder`, opened without following a link; the errno otherwise.
Fd OpenRegular(int folder, const std::string& name, struct stat& info, int& error) {
  // O_NONBLOCK keeps the open from hanging on a named pipe without a writer; the regular-file
  // check below then turns it away. A link as the last segment fails here because of O_NOFOLLOW.
  Fd fd(::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
  if (!fd.Valid()) {
    error = errno;
    return fd;
  }
  // Asks about the open descriptor, not the name, so the answer holds for the very file that will
  // be read even if the name is replaced meanwhile.
  if (::fstat(fd.Get(), &info) != 0) {
    error = errno;
    return Fd();
  }
  if (!S_ISREG(info.st_mode)) {
    // Serve answers EISDIR with 404 and EACCES with 403.
    error = S_ISDIR(info.st_mode) ? EISDIR : EACCES;
    return Fd();
  }
  return fd;
}

// Reads exactly `size` bytes, going on after short reads and interrupted calls. A file that has
// shrunk since its size was taken ends early and gives false; size 0 succeeds without a read.
bool ReadAll(int fd, size_t size, std::string& out) {
  out.resize(size);
  size_t got = 0;
  while (got < size) {
    const ssize_t n = ::read(fd, out.data() + got, size - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    got += static_cast<size_t>(n);
  }
  return true;
}

// Files larger than this are not the page's: refused rather than read into memory.
constexpr off_t kLargestFile = 256 << 20;

}  // namespace

std::string_view WebContentType(std::string_view name) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 14> kTypes{{
      {".html", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".mjs", "text/javascript; charset=utf-8"},
      {".wasm", "application/wasm"},
      {".data", "application/octet-stream"},
      {".css", "text/css; charset=utf-8"},
      {".json", "application/json"},
      {".png", "image/png"},
      {".svg", "image/svg+xml"},
      {".ico", "image/x-icon"},
      {".wav", "audio/wav"},
      {".ttf", "font/ttf"},
      {".txt", "text/plain; charset=utf-8"},
      {".webmanifest", "application/manifest+json"},
  }};
  // The suffix includes its dot and is compared case by case. The type has to be right, because
  // Serve also sends nosniff, which tells the browser not to guess.
  for (const auto& [suffix, type] : kTypes)
    if (name.size() >= suffix.size() && name.substr(name.size() - suffix.size()) == suffix) return type;
  return "application/octet-stream";
}

std::optional<std::string> CleanWebPath(std::string_view target) {
  if (target.empty() || target.front() != '/') return std::nullopt;
  // The query goes before decoding, so an encoded "%3F" stays part of the path.
  target = target.substr(0, target.find_first_of("?#"));
  std::string path;
  for (size_t i = 0; i < target.size(); ++i) {
    char c = target[i];
    if (c == '%') {
      // Both digits must be there: "/%4" is refused. "%2e" gives 2 * 16 + 14 = 46, a dot, which
      // the segment check below then sees as one.
      if (i + 2 >= target.size()) return std::nullopt;
      const int hi = HexValue(target[i + 1]), lo = HexValue(target[i + 2]);
      if (hi < 0 || lo < 0) return std::nullopt;
      c = static_cast<char>(hi * 16 + lo);
      i += 2;
    }
    // Checked after decoding, so "%00" cannot cut a name short at c_str(). The cast keeps bytes
    // from 0x80 up, as in UTF-8 names, from counting as negative and being refused.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f || c == '\\') return std::nullopt;
    path += c;
  }
  // Split only after decoding: an encoded slash separates segments like a plain one, so
  // "/a%2F..%2Fb" is refused for its "..".
  const std::vector<std::string> segments = Segments(path);
  for (size_t i = 0; i < segments.size(); ++i) {
    const std::string& s = segments[i];
    const bool last = i + 1 == segments.size();
    if (s.empty() && !last) return std::nullopt;  // "//"
    if (!s.empty() && s.front() == '.') return std::nullopt;  // ".", "..", hidden files
  }
  return path;
}

std::unique_ptr<WebFiles> WebFiles::Open(const std::string& folder, std::string& error) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    error = "--web " + folder + ": not a folder that can be read";
    return nullptr;
  }
  // The constructor is private, so make_unique cannot reach it. The object now owns the
  // descriptor.
  return std::unique_ptr<WebFiles>(new WebFiles(fd));
}

WebFiles::~WebFiles() { ::close(folderFd_); }

WebResponse WebFiles::Serve(const WebRequest& request) const {
  const unsigned version = request.version();
  const auto path = CleanWebPath(View(request.target()));
  if (!path) return Plain(http::status::forbidden, version, "forbidden");
  std::vector<std::string> segments = Segments(*path);
  if (segments.back().empty()) segments.back() = "index.html";

  // Down the folders, each opened below the last without following a link.
  Fd holder;
  // Borrowed, not owned: `holder` takes only the folders opened below, so the root descriptor
  // stays open for later requests.
  int folder = folderFd_;
  for (size_t i = 0; i + 1 < segments.size(); ++i) {
    Fd next(::openat(folder, segments[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!next.Valid()) {
      // Saved at once, since the fstatat below may overwrite errno.
      const int e = errno;
      // A link (which O_DIRECTORY with O_NOFOLLOW reports as no folder) is refused as such.
      struct stat link {};
      const bool isLink = ::fstatat(folder, segments[i].c_str(), &link, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(link.st_mode);
      return (e == ENOENT || e == ENOTDIR) && !isLink ? Plain(http::status::not_found, version, "not found")
                                                      : Plain(http::status::forbidden, version, "forbidden");
    }
    // The swap leaves the previous folder in `next`, which closes it at the end of this round,
    // after it has served to open this one.
    holder = std::move(next);
    folder = holder.Get();
  }
  const std::string& name = segments.back();
  struct stat info {};
  int error = 0;
  // The plain file must exist even if a compressed copy would be sent; without it the answer is
  // 404 or 403.
  Fd file = OpenRegular(folder, name, info, error);
  if (!file.Valid()) {
    if (error == ENOENT || error == ENOTDIR || error == EISDIR) return Plain(http::status::not_found, version, "not found");
    return Plain(http::status::forbidden, version, "forbidden");
  }

  // A precompressed copy, when the client takes it.
  std::string encoding;
  const std::string_view accepted = View(request[http::field::accept_encoding]);
  // Brotli is tried first. A copy that is missing or cannot be opened is passed over, and the
  // plain file remains the answer.
  for (const char* candidate : {"br", "gzip"}) {
    if (!Accepts(accepted, candidate)) continue;
    struct stat packedInfo {};
    int packedError = 0;
    Fd packed = OpenRegular(folder, name + (std::string_view(candidate) == "br" ? ".br" : ".gz"), packedInfo, packedError);
    if (!packed.Valid()) continue;
    file = std::move(packed);
    // Size, time and tag must describe the copy that is sent, not the plain file.
    info = packedInfo;
    encoding = candidate;
    break;
  }
  if (info.st_size > kLargestFile) return Plain(http::status::internal_server_error, version, "file too large");

  WebResponse response{http::status::ok, version};
  response.set(http::field::server, "marivo-server");
  // Typed by the plain name, so a compressed "app.wasm" still goes out as application/wasm.
  response.set(http::field::content_type, std::string(WebContentType(name)));
  response.set("X-Content-Type-Options", "nosniff");
  // The names stay the same from build to build: the browser asks again every time, and
  // the tag makes an unchanged file cost one short answer.
  response.set(http::field::cache_control, "no-cache");
  response.set(http::field::vary, "Accept-Encoding");
  // The encoding is part of the tag, so the plain and packed forms never share one: a 1200-byte
  // Brotli copy gets "1200-SECONDS.NANOSECONDS-br".
  const std::string tag = "\"" + std::to_string(info.st_size) + "-" + std::to_string(info.st_mtim.tv_sec) + "." +
                          std::to_string(info.st_mtim.tv_nsec) + (encoding.empty() ? "" : "-" + encoding) + "\"";
  response.set(http::field::etag, tag);
  if (!encoding.empty()) response.set(http::field::content_encoding, encoding);
  response.keep_alive(false);
  if (request[http::field::if_none_match] == tag) {
    response.result(http::status::not_modified);
    return response;
  }
  if (request.method() == http::verb::head) {
    // HEAD announces the length a GET would have, without reading the file.
    response.content_length(static_cast<uint64_t>(info.st_size));
    return response;
  }
  if (!ReadAll(file.Get(), static_cast<size_t>(info.st_size), response.body()))
    return Plain(http::status::internal_server_error, version, "read failed");
  response.prepare_payload();
  return response;
}

std::optional<WebResponse> AnswerFirstRequest(const boost::system::error_code& readError, const WebRequest& request,
                                              const WebFiles* files) {
  // After a failed read the request may hold no usable version, so HTTP/1.1 is assumed.
  const unsigned version = readError ? 11 : request.version();
  if (readError == http::error::header_limit)
    return Plain(http::status::request_header_fields_too_large, 11, "request header too large");
  if (readError) return Plain(http::status::bad_request, 11, "bad request");
  if (request.target().size() > kWebTargetLimit) return Plain(http::status::uri_too_long, version, "target too long");
  if (boost::beast::websocket::is_upgrade(request)) {
    const std::string_view target = View(request.target());
    // The query is left out of the comparison: "/?a=1" is still the WebSocket's path.
    if (target.substr(0, target.find('?')) == kWebSocketPath) return std::nullopt;
    return Plain(http::status::not_found, version, "no WebSocket here");
  }
  if (!files) {
    WebResponse response = Plain(http::status::upgrade_required, version, "a WebSocket server");
    response.set(http::field::upgrade, "websocket");
    return response;
  }
  if (request.method() != http::verb::get && request.method() != http::verb::head) {
    WebResponse response = Plain(http::status::method_not_allowed, version, "method not allowed");
    response.set(http::field::allow, "GET, HEAD");
    return response;
  }
  return files->Serve(request);
}

}  // namespace marivo_server
