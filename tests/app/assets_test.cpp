// The game's assets: the list the start-up check uses holds every picture a match draws
// and every sound it plays, and the check names each missing or broken file.

#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "app/asset_manifest.h"
#include "app/content.h"
#include "app/options.h"
#include "engine/resources.h"
#include "game/economy/data_files.h"
#include "support/temp_dir.h"
#include "support/world.h"

namespace {

namespace fs = std::filesystem;

void CollectSprites(const engine::Node& node, std::set<std::string>& seen) {
  if (!node.ActiveSelf()) return;
  if (const engine::Image* image = node.image(); image && !image->sprite.empty()) seen.insert(image->sprite);
  for (const auto& child : node.Children()) CollectSprites(*child, seen);
}

TEST(GameAssets, EveryPictureAndSoundOfAMatchIsListed) {
  testing_support::World world(11);
  app::Options options;
  options.headless = true;
  options.autoplay = "practice";
  auto game = app::MakeGame(world.Engine(), options);
  std::set<std::string> drawn;
  ASSERT_TRUE(world.AdvanceUntil(
      [&] {
        CollectSprites(world.Root(), drawn);
        return game->Finished();
      },
      3600));
  const auto pictures = Marivo::PictureArrays::FromAssets(*world.Engine().resources);
  const auto sprites = app::GameSprites(pictures);
  const std::set<std::string> listed(sprites.begin(), sprites.end());
  for (const std::string& sprite : drawn) EXPECT_TRUE(listed.count(sprite)) << "drawn but not listed: " << sprite;
  const auto sounds = app::GameSounds();
  const std::set<std::string> listedSounds(sounds.begin(), sounds.end());
  ASSERT_FALSE(world.Audio().PlayCounts().empty());
  for (const auto& [clip, count] : world.Audio().PlayCounts()) {
    // The numbered clips are listed by their first; the rest of each set is found by trying.
    const std::string base = clip.substr(0, clip.find_last_of('_') + 1);
    const bool numbered =
        clip.find_first_not_of("0123456789", base.size()) == std::string::npos && listedSounds.count(base + "0");
    EXPECT_TRUE(listedSounds.count(clip) || numbered) << "played but not listed: " << clip;
  }
  // Everything listed ships, and looks right.
  const auto faults = app::CheckGameAssets(*world.Engine().resources);
  EXPECT_TRUE(faults.art.empty()) << faults.art.front();
  EXPECT_TRUE(faults.sound.empty()) << faults.sound.front();
}

TEST(GameAssets, EachMissingOrBrokenFileIsNamedInALineOfItsOwn) {
  testing_support::TempDir dir;
  const fs::path shipped = fs::path(MARIVO_SOURCE_DIR) / "assets";
  fs::copy(shipped, dir.Path() / "assets", fs::copy_options::recursive);
  const fs::path root = dir.Path() / "assets";
  fs::remove(root / "art" / "board_frame.svg");
  std::ofstream(root / "art" / "cell.svg") << "GIF89a and then some junk";
  std::ofstream(root / "art" / "fire_0.svg").close();
  std::ofstream(root / "sound" / "click.wav").close();
  std::ofstream(root / "sound" / "sink.wav") << "RIFF....WAVEjunk";
  fs::remove(root / "sound" / "music_game.wav");
  const engine::Resources resources(root);
  const auto faults = app::CheckGameAssets(resources);
  const std::vector<std::string> art = {
      "art/board_frame.svg is missing from " + (root / "art").string(),
      "art/cell.svg is not an SVG picture (no whole <svg> element)",
      "art/fire_0.svg is empty",
  };
  const std::vector<std::string> sound = {
      "sound/click.wav is empty",
      "sound/music_game.wav is missing from " + (root / "sound").string(),
      "sound/sink.wav is not a WAV sound with audio in it",
  };
  EXPECT_EQ(faults.art, art);
  EXPECT_EQ(faults.sound, sound);
}

}  // namespace
