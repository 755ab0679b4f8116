#include "backend/sdl/picture_cache.h"

#include <SDL_image.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace sdl {

namespace {

// The head of a kept picture; its pixels follow, rows of w * 4 bytes.
struct Header {
  char magic[8];
  uint64_t key;
  uint32_t w, h;  // the picture's own size, within the box it was asked for
};
constexpr char kMagic[8] = {'M', 'R', 'V', 'P', 'I', 'C', '1', '\0'};

uint64_t Fnv(uint64_t hash, const void* data, size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
  return hash;
}

// What decides the pixels: the picture's bytes, its size, the rasteriser that made it and
// SDL, which converts its pixels.
uint64_t KeyOf(std::string_view source, int w, int h) {
  const SDL_version* image = IMG_Linked_Version();
  SDL_version sdl;
  SDL_GetVersion(&sdl);
  const int fields[] = {w, h, image->major, image->minor, image->patch, sdl.major, sdl.minor, sdl.patch};
  return Fnv(Fnv(14695981039346656037ull, source.data(), source.size()), fields, sizeof fields);
}

bool ReadAll(int fd, void* into, size_t size) {
  auto* at = static_cast<char*>(into);
  while (size > 0) {
    const ssize_t n = read(fd, at, size);
    if (n <= 0) return false;
    at += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool WriteAll(int fd, const void* from, size_t size) {
  const auto* at = static_cast<const char*>(from);
  while (size > 0) {
    const ssize_t n = write(fd, at, size);
    if (n <= 0) return false;
    at += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// The rasteriser rounds a picture's size up: it may pass its box by a pixel.
bool FitsBox(long pw, long ph, int w, int h) { return pw >= 1 && ph >= 1 && pw <= w + 1L && ph <= h + 1L; }

bool OursToPrune(const std::filesystem::path& path) {
  const std::string extension = path.extension().string();
  return extension == ".px" || extension == ".tmp";
}

}  // namespace

PictureCache::PictureCache(std::filesystem::path folder, uintmax_t budgetBytes)
    : folder_(std::move(folder)), budget_(budgetBytes) {}

std::filesystem::path PictureCache::DefaultFolder() {
  if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache && *cache == '/')
    return std::filesystem::path(cache) / "marivo" / "pictures";
  if (const char* home = std::getenv("HOME"); home && *home == '/')
    return std::filesystem::path(home) / ".cache" / "marivo" / "pictures";
  return {};
}

std::filesystem::path PictureCache::FileFor(std::string_view source, int w, int h) const {
  char name[32];
  std::snprintf(name, sizeof name, "%016llx.px", static_cast<unsigned long long>(KeyOf(source, w, h)));
  return folder_ / name;
}

SDL_Surface* PictureCache::Load(std::string_view source, int w, int h) const {
  if (folder_.empty() || static_cast<long>(w) * h < kMinPixels) return nullptr;
  const int fd = open(FileFor(source, w, h).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  Header header{};
  struct stat info {};
  SDL_Surface* picture = nullptr;
  if (fstat(fd, &info) == 0 && ReadAll(fd, &header, sizeof header) &&
      std::memcmp(header.magic, kMagic, sizeof kMagic) == 0 && header.key == KeyOf(source, w, h) &&
      FitsBox(header.w, header.h, w, h) &&
      static_cast<uintmax_t>(info.st_size) == sizeof header + uintmax_t{header.w} * header.h * 4) {
    const int pw = static_cast<int>(header.w), ph = static_cast<int>(header.h);
    const size_t rowBytes = static_cast<size_t>(pw) * 4;
    picture = SDL_CreateRGBSurfaceWithFormat(0, pw, ph, 32, SDL_PIXELFORMAT_ARGB8888);
    bool whole = picture != nullptr;
    for (int y = 0; whole && y < ph; ++y)
      whole = ReadAll(fd, static_cast<char*>(picture->pixels) + y * picture->pitch, rowBytes);
    if (!whole) {
      SDL_FreeSurface(picture);
      picture = nullptr;
    }
  }
  // Used now: the last to go when the folder is pruned.
  if (picture) futimens(fd, nullptr);
  close(fd);
  return picture;
}

void PictureCache::Store(std::string_view source, int w, int h, const SDL_Surface& picture) const {
  if (folder_.empty() || static_cast<long>(w) * h < kMinPixels || picture.format->format != SDL_PIXELFORMAT_ARGB8888 ||
      !FitsBox(picture.w, picture.h, w, h))
    return;
  std::error_code ec;
  std::filesystem::create_directories(folder_, ec);
  const std::filesystem::path file = FileFor(source, w, h);
  // Written whole under another name first: a reader never meets half a picture.
  std::filesystem::path temporary = file;
  temporary += "." + std::to_string(getpid()) + ".tmp";
  const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return;
  Header header{};
  std::memcpy(header.magic, kMagic, sizeof kMagic);
  header.key = KeyOf(source, w, h);
  header.w = static_cast<uint32_t>(picture.w);
  header.h = static_cast<uint32_t>(picture.h);
  bool written = WriteAll(fd, &header, sizeof header);
  for (int y = 0; written && y < picture.h; ++y)
    written =
        WriteAll(fd, static_cast<const char*>(picture.pixels) + y * picture.pitch, static_cast<size_t>(picture.w) * 4);
  written = close(fd) == 0 && written;
  if (!written) {
    std::filesystem::remove(temporary, ec);
    return;
  }
  std::filesystem::rename(temporary, file, ec);
  if (ec) {
    std::filesystem::remove(temporary, ec);
    return;
  }
  KeepWithinBudget();
}

void PictureCache::KeepWithinBudget() const {
  struct Kept {
    std::filesystem::path path;
    std::filesystem::file_time_type used;
    uintmax_t bytes;
  };
  std::vector<Kept> kept;
  uintmax_t total = 0;
  std::error_code ec;
  for (auto it = std::filesystem::directory_iterator(folder_, ec); !ec && it != std::filesystem::directory_iterator();
       it.increment(ec)) {
    std::error_code fileError;
    if (!it->is_regular_file(fileError) || !OursToPrune(it->path())) continue;
    const uintmax_t bytes = it->file_size(fileError);
    const auto used = it->last_write_time(fileError);
    if (fileError) continue;
    kept.push_back({it->path(), used, bytes});
    total += bytes;
  }
  if (total <= budget_) return;
  std::sort(kept.begin(), kept.end(), [](const Kept& a, const Kept& b) { return a.used < b.used; });
  for (const Kept& file : kept) {
    if (total <= budget_) break;
    if (std::filesystem::remove(file.path, ec)) total -= file.bytes;
  }
}

}  // namespace sdl
