// The leaderboard overlay drawn for real (software renderer): the panel over a dimmed
// screen, a row per entry, the player's own rank, and the close button.

#include "platform/leaderboard_overlay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "backend/headless/png_renderer.h"
#include "engine/engine.h"
#include "support/temp_dir.h"
#include "support/world.h"

namespace {

using namespace platform;

unsigned Rgb(headless::PngRenderer& png, engine::Vec2 p) { return png.PixelAt(int(p.x), int(p.y)) >> 8; }

TEST(LeaderboardOverlay, DrawsTheTopEntriesAndThePlayersRank) {
  testing_support::World world;
  LeaderboardOverlay overlay(world.Root());
  LeaderboardPage page{"Scoreboard", {}, LeaderboardEntry{12345, "Ana", 140, true}};
  for (int i = 0; i < 9; ++i) page.top.push_back({i + 1, "Captain " + std::to_string(i + 1), 900 - 50 * i, false});
  page.top[0].score = 999999;
  page.top.push_back({10, "Admiral Ottoline Waterhouse", 450, false});
  overlay.Show(page);
  world.Engine().Frame(0.016f);
  auto& png = world.Runner().Renderer();
  testing_support::TempDir dir("marivo-overlay");
  const char* keep = std::getenv("MARIVO_OVERLAY_PNG");
  ASSERT_TRUE(png.Render(world.Engine().scene, keep ? keep : (dir.Path() / "leaderboard.png").string())) << png.Error();

  EXPECT_TRUE(png.LabelOverflows().empty()) << png.LabelOverflows().front();

  const engine::Node* content = overlay.Root()->Find("Panel/Content");
  ASSERT_TRUE(content);
  EXPECT_EQ(content->Find("Row_8/Name")->label()->text, "Captain 9");
  EXPECT_EQ(content->Find("Row_9/Name")->label()->text, "Admiral Ottoline\u2026")
      << "a long name stops short of the score";
  EXPECT_EQ(content->Find("Self/Rank")->label()->text, "#12345");
  EXPECT_EQ(content->Find("Self/Score")->label()->text, "140");
  // The screen behind is dimmed, the close button carries the action colour, and both fit
  // inside the canvas.
  const unsigned corner = Rgb(png, {10, 10});
  EXPECT_LT(std::max({corner >> 16, (corner >> 8) & 0xFF, corner & 0xFF}), 0x20u) << "the screen behind is dimmed";
  const engine::Node* close = content->Find("Close");
  const engine::Vec2 centre = close->WorldCenter();
  const unsigned face = Rgb(png, {centre.x - 120, centre.y});
  EXPECT_GT(face >> 16, 0xE0u) << std::hex << face << ": the close button is the accent plate";
  EXPECT_LT(face & 0xFF, 0x60u) << std::hex << face;
  EXPECT_LT(centre.y + 48, engine::Scene::kHeight);
  EXPECT_GT(content->Find("Title")->WorldCenter().y - 60, 0);

  overlay.Close();
  world.Engine().Frame(0.016f);
  EXPECT_FALSE(world.Root().Find("LeaderboardOverlay"));
}

// An empty board: its message stands in clear space above the player's own row, whose
// no-score text stays inside the row, in the longest language and the shortest.
TEST(LeaderboardOverlay, AnEmptyBoardKeepsItsMessageClearOfThePlayersRow) {
  testing_support::World world;
  const std::vector<LeaderboardTexts> languages = {
      {},
      {"Bestenliste", "Du", "Noch keine Punkte", "Noch keine Punktzahlen", "Schließen"},
      {"Рейтинг", "Вы", "Пока нет очков", "Пока нет результатов", "Закрыть"},
  };
  for (const auto& texts : languages) {
    LeaderboardOverlay overlay(world.Root(), texts);
    overlay.Show(LeaderboardPage{"Scoreboard", {}, std::nullopt});
    world.Engine().Frame(0.016f);
    auto& png = world.Runner().Renderer();
    ASSERT_TRUE(png.Draw(world.Engine().scene)) << png.Error();
    EXPECT_TRUE(png.LabelOverflows().empty()) << texts.empty << ": " << png.LabelOverflows().front();

    const engine::Node* content = overlay.Root()->Find("Panel/Content");
    ASSERT_TRUE(content);
    const engine::Node* empty = content->Find("Empty");
    const engine::Node* self = content->Find("Self");
    ASSERT_TRUE(empty && self);
    EXPECT_EQ(empty->label()->text, texts.empty);
    EXPECT_EQ(content->Find("Self/Score")->label()->text, texts.noScore);
    const float messageBottom = empty->WorldCenter().y + empty->label()->fontSize / 2;
    const float rowTop = self->WorldCenter().y - self->rect.size.y / 2;
    EXPECT_GE(rowTop - messageBottom, 48) << "the message crowds the player's row";
    const float titleBottom = content->Find("Title")->WorldCenter().y + content->Find("Title")->rect.size.y / 2;
    EXPECT_GE(empty->WorldCenter().y - empty->label()->fontSize / 2 - titleBottom, 48);
  }
}

}  // namespace
