// A whole match against the computer, as the game plays it headless: the start of the
// seal the game screen shows is the seal that the kept record's check recomputes from the
// rival's fleet and salt, and the check passes.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/content.h"
#include "app/options.h"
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
