// A whole match against the computer, as the game plays it headless: the start of the
// seal the game screen shows is the seal that the kept record's check recomputes from the
// rival's fleet and salt, and the check passes.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/content.h"
#include "app/options.h"
#include "engine/system_info.h"
#include "game/board/fleet_codes.h"
#include "game/fairness/fleet_seal.h"
#include "game/fairness/record_check.h"
#include "support/temp_dir.h"
#include "support/world.h"

namespace {

TEST(SealedMatch, TheSealShownAtTheStartIsTheOneTheCheckRecomputes) {
  testing_support::TempDir dir("marivo-sealed");
  testing_support::World world(17);
  app::Options options;
  options.headless = true;
  options.autoplay = "practice";
  options.matches = (dir.Path() / "matches").string();
  auto game = app::MakeGame(world.Engine(), options);
  std::string shown;
  ASSERT_TRUE(world.AdvanceUntil(
      [&] {
        engine::Node* seal = world.Root().Find("GameScreen/Seal");
        if (seal && !seal->GetLabel().text.empty() && shown.empty()) shown = seal->GetLabel().text;
        return game->Finished();
      },
      3600));
  ASSERT_FALSE(shown.empty());

  int checked = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path() / "matches")) {
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    const Marivo::RecordRead read = Marivo::ReadRecord(text.str());
    ASSERT_TRUE(read.record) << read.error;
    const Marivo::RecordCheck check = Marivo::CheckRecord(*read.record);
    EXPECT_TRUE(check.Passed()) << entry.path() << ": " << check.error;
    if (shown.find(Marivo::SealShown(check.recomputedSeal) + "\xE2\x80\xA6") != std::string::npos) ++checked;
  }
  EXPECT_EQ(checked, 1) << "shown: " << shown;
}

}  // namespace

namespace {

std::string WithoutBreaks(std::string text) {
  std::erase(text, '\n');
  return text;
}

// The end window of a match against the computer names the start of the salt, and a tap on
// it opens the review's fleet page: the fleet, the salt and the seal in full, and a copy of
// the sealed text whose SHA-256 is the seal.
TEST(SealedMatch, TheEndWindowAndTheReviewRevealTheFleetAndTheSalt) {
  testing_support::TempDir dir("marivo-reveal");
  testing_support::World world(23);
  app::Options options;
  options.headless = true;
  options.autoplay = "practice";
  options.matches = (dir.Path() / "matches").string();
  auto game = app::MakeGame(world.Engine(), options);
  engine::Node* line = nullptr;
  ASSERT_TRUE(world.AdvanceUntil(
      [&] {
        for (const char* window : {"GameScreen/WinWindow/FleetCheck", "GameScreen/LoseWindow/FleetCheck"})
          if (engine::Node* n = world.Root().Find(window); n && n->ActiveInHierarchy()) line = n;
        return line != nullptr;
      },
      3600));
  world.Step();
  std::optional<Marivo::MatchRecord> record;
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path() / "matches")) {
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    record = Marivo::ReadRecord(text.str()).record;
  }
  ASSERT_TRUE(record);
  const Marivo::MatchSetup& setup = record->setup;
  ASSERT_EQ(setup.rivalSalt.size(), 32u);
  EXPECT_NE(line->Find("Label")->GetLabel().text.find(setup.rivalSalt.substr(0, 8) + "\xE2\x80\xA6"), std::string::npos)
      << line->Find("Label")->GetLabel().text;

  world.ClickAt(line->WorldCenter());
  world.Step();
  engine::Node* page = world.Root().Find("GameScreen/Review/FleetCheck");
  ASSERT_TRUE(page && page->ActiveInHierarchy());
  const std::string fleet = Marivo::GetStringFromShipsInfo(setup.fleets[1]).value_or("");
  EXPECT_EQ(WithoutBreaks(page->Find("Fleet")->GetLabel().text), fleet);
  EXPECT_EQ(page->Find("Salt")->GetLabel().text, setup.rivalSalt);
  EXPECT_EQ(WithoutBreaks(page->Find("Seal")->GetLabel().text), setup.rivalSeal);

  world.ClickAt(page->Find("Copy")->WorldCenter());
  world.Step();
  const auto& system = static_cast<engine::FixedSystemInfo&>(*world.Engine().system);
  EXPECT_EQ(system.clipboard, fleet + ":" + setup.rivalSalt);
  EXPECT_EQ(Marivo::Sha256Hex(system.clipboard), setup.rivalSeal);
}

}  // namespace
