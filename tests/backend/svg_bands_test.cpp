#include "backend/sdl/svg_bands.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

#include "backend/sdl/node_renderer.h"
#include "engine/resources.h"

namespace {

using Surface = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string Art(const std::string& name) {
  const auto assets = engine::Resources::Locate();
  return (assets.root / "art" / (name + ".svg")).string();
}

TEST(SvgBands, TheBandsTileThePictureAsOnePieceDrawsIt) {
  for (const char* name : {"background_menu", "background_sea"}) {
    const std::string path = Art(name);
    const Surface whole(sdl::LoadSpriteSurface(path, 657, 1168), SDL_FreeSurface);
    const Surface banded(sdl::RasteriseInBands(Read(path), 657, 1168, 4), SDL_FreeSurface);
    ASSERT_TRUE(whole && banded) << name;
    ASSERT_EQ(banded->w, whole->w);
    ASSERT_EQ(banded->h, whole->h);
    ASSERT_EQ(banded->format->format, whole->format->format);
    // Equal but for a step or two at a few anti-aliased edges; never a seam or a gap.
    long differing = 0;
    int worst = 0;
    for (int y = 0; y < whole->h; ++y)
      for (int x = 0; x < whole->w * 4; ++x) {
        const int d = std::abs(static_cast<const Uint8*>(banded->pixels)[y * banded->pitch + x] -
                               static_cast<const Uint8*>(whole->pixels)[y * whole->pitch + x]);
        differing += d != 0;
        worst = std::max(worst, d);
      }
    EXPECT_LE(worst, 12) << name;
    EXPECT_LT(differing, whole->w * whole->h * 4 / 50) << name;
  }
}

TEST(SvgBands, APictureThatCannotBeCutIsLeftToTheOnePieceRasteriser) {
  const std::string menu = Read(Art("background_menu"));
  // A box of another shape than the picture's.
  EXPECT_EQ(sdl::RasteriseInBands(menu, 657, 900, 4), nullptr);
  // A root element that says more than its size and viewBox, or lacks one of them.
  for (const char* root :
       {R"(<svg xmlns="http://www.w3.org/2000/svg" width="720" height="1280">)",
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="720" height="1280" viewBox="0 0 720 1280" fill="red">)",
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="50%" height="1280" viewBox="0 0 720 1280">)"}) {
    const std::string picture = std::string(root) + R"(<rect width="720" height="1280" fill="#123456"/></svg>)";
    EXPECT_EQ(sdl::RasteriseInBands(picture, 720, 1280, 4), nullptr) << root;
  }
  // One band is no bands.
  EXPECT_EQ(sdl::RasteriseInBands(menu, 720, 1280, 1), nullptr);
}

}  // namespace
