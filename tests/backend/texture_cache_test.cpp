#include "backend/sdl/texture_cache.h"

#include <gtest/gtest.h>

namespace {

// Textures of 100 x 100 pixels: 40,000 bytes each.
constexpr size_t kOne = 100 * 100 * 4;

struct TextureCacheTest : ::testing::Test {
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
  ~TextureCacheTest() override {
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
  }
  sdl::Texture Make() {
    return {SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 100, 100), 100, 100};
  }
};

TEST_F(TextureCacheTest, PassingSizesNeverPushOutWhatTheScreenAtRestNeeds) {
  sdl::TextureCache<int> cache(3 * kOne, 2 * kOne);
  for (int lasting = 0; lasting < 3; ++lasting) cache.Insert(lasting, Make());
  // A picture that grows passes through ten sizes, one a frame.
  for (int size = 100; size < 110; ++size) {
    cache.NextFrame();
    cache.Insert(size, Make(), true);
  }
  EXPECT_EQ(cache.Bytes(), 3 * kOne);
  EXPECT_EQ(cache.TransientBytes(), 2 * kOne);
  for (int lasting = 0; lasting < 3; ++lasting) EXPECT_NE(cache.Find(lasting), nullptr) << lasting;
  EXPECT_EQ(cache.Find(100, true), nullptr);  // the oldest sizes are gone
  EXPECT_NE(cache.Find(109, true), nullptr);
}

TEST_F(TextureCacheTest, ATransientTextureAskedForAtRestLasts) {
  sdl::TextureCache<int> cache(3 * kOne, kOne);
  cache.Insert(7, Make(), true);
  cache.NextFrame();
  ASSERT_NE(cache.Find(7), nullptr);
  EXPECT_EQ(cache.Bytes(), kOne);
  EXPECT_EQ(cache.TransientBytes(), 0u);
  for (int size = 100; size < 105; ++size) {
    cache.NextFrame();
    cache.Insert(size, Make(), true);
  }
  EXPECT_NE(cache.Find(7), nullptr);
}

TEST_F(TextureCacheTest, WhatTheFrameUsesStaysEvenOverTheBudget) {
  sdl::TextureCache<int> cache(2 * kOne);
  const sdl::Texture* first = cache.Insert(1, Make());
  cache.Insert(2, Make());
  cache.Insert(3, Make());  // a frame that draws three pictures keeps all three
  EXPECT_EQ(cache.Bytes(), 3 * kOne);
  EXPECT_EQ(cache.Find(1), first);
  cache.NextFrame();
  cache.Find(2);
  cache.Find(3);
  cache.Insert(4, Make());  // the next frame needs room: the one it did not use goes
  EXPECT_EQ(cache.Find(1), nullptr);
  EXPECT_EQ(cache.Bytes(), 3 * kOne);
  cache.NextFrame();
  cache.Insert(5, Make());
  EXPECT_EQ(cache.Bytes(), 2 * kOne);
}

}  // namespace
