#include "backend/sdl/picture_cache.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

#include "backend/sdl/node_renderer.h"
#include "engine/resources.h"

namespace {

namespace fs = std::filesystem;

using Surface = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

Surface Picture(int w, int h, Uint32 seed) {
  Surface s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888), SDL_FreeSurface);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch)[x] =
          seed * 2654435761u + Uint32(x * 31 + y);
  return s;
}

bool SamePixels(const SDL_Surface& a, const SDL_Surface& b) {
  if (a.w != b.w || a.h != b.h || a.format->format != b.format->format) return false;
  for (int y = 0; y < a.h; ++y)
    if (std::memcmp(static_cast<const Uint8*>(a.pixels) + y * a.pitch,
                    static_cast<const Uint8*>(b.pixels) + y * b.pitch, static_cast<size_t>(a.w) * 4) != 0)
      return false;
  return true;
}

struct PictureCacheTest : ::testing::Test {
  fs::path folder = fs::temp_directory_path() / ("picture_cache_test_" + std::to_string(getpid()));
  void TearDown() override { fs::remove_all(folder); }
  std::vector<fs::path> Files() const {
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) files.push_back(entry.path());
    return files;
  }
};

TEST_F(PictureCacheTest, GivesBackWhatWasKeptForTheSameSourceAndBoxOnly) {
  const sdl::PictureCache cache(folder);
  const Surface kept = Picture(300, 400, 1);
  cache.Store("<svg>one</svg>", 300, 401, *kept);
  const Surface back(cache.Load("<svg>one</svg>", 300, 401), SDL_FreeSurface);
  ASSERT_TRUE(back);
  EXPECT_TRUE(SamePixels(*kept, *back));
  // Another picture, or the same one for another box, is a miss.
  EXPECT_EQ(cache.Load("<svg>two</svg>", 300, 401), nullptr);
  EXPECT_EQ(cache.Load("<svg>one</svg>", 300, 400), nullptr);
}

TEST_F(PictureCacheTest, SmallPicturesAndUnusableFoldersKeepNothing) {
  const Surface small = Picture(64, 64, 2);
  sdl::PictureCache(folder).Store("<svg/>", 64, 64, *small);
  EXPECT_TRUE(Files().empty());
  // A file where the folder should be: nothing kept, nothing read, nothing thrown.
  std::ofstream(folder.string()) << "not a folder";
  const sdl::PictureCache blocked(folder / "pictures");
  const Surface big = Picture(300, 300, 3);
  blocked.Store("<svg/>", 300, 300, *big);
  EXPECT_EQ(blocked.Load("<svg/>", 300, 300), nullptr);
  fs::remove(folder);
  // Without a folder at all (no home to put it in) it is only a miss.
  EXPECT_EQ(sdl::PictureCache({}).Load("<svg/>", 300, 300), nullptr);
}

TEST_F(PictureCacheTest, ADamagedFileIsIgnoredAndWrittenAnew) {
  const sdl::PictureCache cache(folder);
  const Surface kept = Picture(256, 300, 4);
  cache.Store("<svg/>", 256, 300, *kept);
  ASSERT_EQ(Files().size(), 1u);
  const fs::path file = Files().front();
  for (const uintmax_t size : {fs::file_size(file) - 1, uintmax_t{10}, uintmax_t{0}}) {
    fs::resize_file(file, size);
    EXPECT_EQ(cache.Load("<svg/>", 256, 300), nullptr) << "a file cut to " << size << " bytes was read";
  }
  // A header that claims a picture bigger than its box is refused too.
  cache.Store("<svg/>", 256, 300, *kept);
  {
    std::fstream edit(file, std::ios::in | std::ios::out | std::ios::binary);
    edit.seekp(16);
    const uint32_t huge[2] = {100000, 100000};
    edit.write(reinterpret_cast<const char*>(huge), sizeof huge);
  }
  EXPECT_EQ(cache.Load("<svg/>", 256, 300), nullptr);
  cache.Store("<svg/>", 256, 300, *kept);
  const Surface back(cache.Load("<svg/>", 256, 300), SDL_FreeSurface);
  ASSERT_TRUE(back);
  EXPECT_TRUE(SamePixels(*kept, *back));
}

TEST_F(PictureCacheTest, TheLeastRecentlyUsedGoWhenTheBudgetIsFull) {
  const Surface picture = Picture(256, 256, 5);
  const uintmax_t one = uintmax_t{256} * 256 * 4 + 64;
  const sdl::PictureCache cache(folder, 2 * one);
  cache.Store("<svg>a</svg>", 256, 256, *picture);
  cache.Store("<svg>b</svg>", 256, 256, *picture);
  // Make "a" the older one, then use it: "b" is now the least recently used.
  for (const auto& file : Files()) fs::last_write_time(file, fs::file_time_type::clock::now() - std::chrono::hours(1));
  SDL_FreeSurface(cache.Load("<svg>a</svg>", 256, 256));
  cache.Store("<svg>c</svg>", 256, 256, *picture);
  EXPECT_EQ(Files().size(), 2u);
  const Surface a(cache.Load("<svg>a</svg>", 256, 256), SDL_FreeSurface);
  const Surface b(cache.Load("<svg>b</svg>", 256, 256), SDL_FreeSurface);
  const Surface c(cache.Load("<svg>c</svg>", 256, 256), SDL_FreeSurface);
  EXPECT_TRUE(a);
  EXPECT_FALSE(b);
  EXPECT_TRUE(c);
}

TEST_F(PictureCacheTest, AKeptSpriteHasTheRasterisedPixels) {
  const auto assets = engine::Resources::Locate();
  ASSERT_FALSE(assets.root.empty()) << assets.error;
  const std::string path = (assets.root / "art" / "background_menu.svg").string();
  const sdl::PictureCache cache(folder);
  const Surface plain(sdl::LoadSpriteSurface(path, 360, 640), SDL_FreeSurface);
  const Surface first(sdl::LoadSpriteSurface(path, 360, 640, &cache), SDL_FreeSurface);
  ASSERT_EQ(Files().size(), 1u);
  const Surface again(sdl::LoadSpriteSurface(path, 360, 640, &cache), SDL_FreeSurface);
  ASSERT_TRUE(plain && first && again);
  EXPECT_TRUE(SamePixels(*plain, *first));
  EXPECT_TRUE(SamePixels(*plain, *again));
  // And the later load did come from the file: a pixel changed there shows.
  {
    std::fstream edit(Files().front(), std::ios::in | std::ios::out | std::ios::binary);
    edit.seekp(-4, std::ios::end);
    const Uint32 marked = 0x12345678;
    edit.write(reinterpret_cast<const char*>(&marked), sizeof marked);
  }
  const Surface marked(sdl::LoadSpriteSurface(path, 360, 640, &cache), SDL_FreeSurface);
  ASSERT_TRUE(marked);
  EXPECT_EQ(reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(marked->pixels) +
                                            (marked->h - 1) * marked->pitch)[marked->w - 1],
            0x12345678u);
}

}  // namespace
