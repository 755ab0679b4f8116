// The past matches list, opened from the main menu over a folder of kept records the way
// the window game keeps them: newest first, an unreadable file listed as such, each
// readable line opening the review of its match, scrolling by drag and wheel, and the back
// key closing the review and then the list.

#include "game/review/past_matches_screen.h"

#include <gtest/gtest.h>

#include <fstream>

#include "app/review_sample.h"
#include "game/frontend/front_end_fixture.h"
#include "game/model/record_store.h"
#include "game/review/review_screen.h"
#include "support/temp_dir.h"

namespace Marivo::frontend_testing {
namespace {

class PastMatchesTest : public FrontEndTest {
 protected:
  PastMatchesTest() : store_(dir_.Path()) { Match().SetRecordStore(&store_); }
  ~PastMatchesTest() override { Match().SetRecordStore(nullptr); }

  // Keeps `count` sample matches, the rival of the n-th named "Rival n".
  void KeepMatches(int count) {
    for (int n = 0; n < count; ++n) {
      std::string error;
      auto record = app::RecordOfComputersMatch(app::PlayComputersMatch(static_cast<uint64_t>(n + 1)), "PRACTICE",
                                                "Rival " + std::to_string(n), &error);
      ASSERT_TRUE(record) << error;
      ASSERT_FALSE(store_.Keep(*record));
      records_.push_back(*record);
    }
  }
  void WriteFile(const std::string& name, const std::string& text) {
    std::ofstream(dir_.Path() / name, std::ios::binary) << text;
  }
  PastMatchesScreen& List() { return Front().Menu().PastMatches(); }
  engine::Node* Row(size_t i) { return List().Root()->Find("List/Rows/Row_" + std::to_string(i)); }
  std::string RowText(size_t i, const char* part) { return Row(i)->Find(part)->GetLabel().text; }
  engine::Node* Review() { return List().Root()->Find("Review"); }

  testing_support::TempDir dir_{"marivo-past"};
  DirectoryRecordStore store_;
  std::vector<MatchRecord> records_;
};

TEST_F(PastMatchesTest, NewestFirstAnUnreadableFileListedAndEachLineOpensItsReview) {
  KeepMatches(3);
  // Named to sort between the first two kept: listed in its place, saying why it is not read.
  const std::string first = store_.Files().front().filename().string();
  const std::string broken = first.substr(0, first.size() - 6) + "x.match";
  WriteFile(broken, "marivo-match 2\nmode PRACTICE\nfleet player 9999\n");

  Press("MainMenu/Buttons/PastMatches");
  ASSERT_TRUE(List().IsShowing());
  EXPECT_FALSE(List().Root()->Find("Empty")->ActiveSelf());
  ASSERT_EQ(List().Rows().size(), 4u);
  EXPECT_EQ(RowText(0, "Rival"), "Rival 2");
  EXPECT_EQ(RowText(1, "Rival"), "Rival 1");
  EXPECT_EQ(RowText(2, "Rival"), Eco().Text("past_unreadable"));
  EXPECT_FALSE(List().Rows()[2].readable);
  EXPECT_NE(List().Rows()[2].error, "");
  EXPECT_EQ(RowText(3, "Rival"), "Rival 0");
  EXPECT_NE(RowText(0, "Detail").find(Eco().Text("menu_practice")), std::string::npos);
  EXPECT_FALSE(List().Rows()[0].when.empty());
  for (size_t i : {0u, 1u, 3u}) {
    const PastResult result = List().Rows()[i].result;
    EXPECT_TRUE(result == PastResult::Won || result == PastResult::Lost);
    EXPECT_EQ(RowText(i, "Result"), Eco().Text(PastResultKey(result)));
  }

  // The unreadable line opens nothing; a readable one opens its match at the first attack.
  Tap(Row(2));
  EXPECT_FALSE(Review()->ActiveSelf());
  Tap(Row(1));
  ASSERT_TRUE(Review()->ActiveSelf());
  // An unsealed match (these are) has no fleet page to offer.
  EXPECT_FALSE(Review()->Find("Replay/Fleet")->ActiveSelf());
  // The back key closes the review, then the list; the menu is in front again.
  Back();
  EXPECT_FALSE(Review()->ActiveSelf());
  EXPECT_TRUE(List().IsShowing());
  Back();
  EXPECT_FALSE(List().IsShowing());
  EXPECT_EQ(Flow().activeLayer_, Marivo_Layer::MainMenu);
  EXPECT_FALSE(Front().Dialog().popupOpened);  // the back key did not ask to leave the app
}

TEST_F(PastMatchesTest, TheReviewOpenedFromTheListEndsOnTheBoardsTheMatchEndedOn) {
  KeepMatches(1);
  Press("MainMenu/Buttons/PastMatches");
  ASSERT_TRUE(List().OpenRow(0));
  ReviewScreen& review = List().Review();
  EXPECT_EQ(review.Position(), 0u);
  // Played, it moves on by itself, one attack each step time.
  Press("PastMatches/Review/Replay/Play");
  ASSERT_TRUE(review.Playing());
  world_.Advance(ReviewScreen::kStepSeconds * 3 + 0.1);
  EXPECT_EQ(review.Position(), 3u);
  std::unique_ptr<MatchModel> model = MatchModel::Create(records_[0].setup);
  for (const RecordedCommand& c : records_[0].commands) ASSERT_TRUE(model->Apply(c.command).Accepted());
  ASSERT_TRUE(model->Over());
  review.GoTo(review.Story().Steps());
  ASSERT_TRUE(review.Story().Finished());
  for (Side side : {Side::Player, Side::Rival}) {
    const Grid& shown = side == Side::Player ? review.Boards().player : review.Boards().rival;
    for (const Square& s : shown) {
      const Square& played = model->Board(side).At(s.row_, s.col_);
      EXPECT_EQ(s.isRevealed, played.isRevealed) << s.row_ << "," << s.col_;
      EXPECT_EQ(s.isEmpty_, played.isEmpty_) << s.row_ << "," << s.col_;
    }
  }
}

TEST_F(PastMatchesTest, ALongListScrollsByDragAndWheelWithinItsEndsAndADragOpensNothing) {
  KeepMatches(12);
  Press("MainMenu/Buttons/PastMatches");
  ASSERT_EQ(List().Rows().size(), 12u);
  const float max = List().MaxScroll();
  EXPECT_GT(max, 0);
  EXPECT_FALSE(Row(11)->ActiveSelf());  // below the window
  const engine::Vec2 from = Row(1)->WorldCenter();
  world_.Drag(from, {from.x, from.y - 300}, 10);
  EXPECT_NEAR(List().Scroll(), 300, 1);
  EXPECT_FALSE(Review()->ActiveSelf());
  world_.Engine().input.Wheel(Row(3)->WorldCenter(), -100);  // far past the end
  world_.Step();
  EXPECT_FLOAT_EQ(List().Scroll(), max);
  EXPECT_TRUE(Row(11)->ActiveSelf());
  EXPECT_FALSE(Row(0)->ActiveSelf());
  world_.Engine().input.Wheel(Row(11)->WorldCenter(), 1);
  world_.Step();
  EXPECT_LT(List().Scroll(), max);
  world_.Drag(Row(8)->WorldCenter(), {360, 1100}, 10);
  world_.Drag(Row(4)->WorldCenter(), {360, 1100}, 10);
  EXPECT_FLOAT_EQ(List().Scroll(), 0);
  Press("PastMatches/Close");
  EXPECT_FALSE(List().IsShowing());
}

TEST_F(PastMatchesTest, AnEmptyListSaysSoAndCoversTheMenu) {
  Press("MainMenu/Buttons/PastMatches");
  ASSERT_TRUE(List().IsShowing());
  EXPECT_TRUE(List().Root()->Find("Empty")->ActiveSelf());
  EXPECT_EQ(List().Root()->Find("Empty")->GetLabel().text, Eco().Text("past_empty"));
  // The menu's buttons under it do not answer.
  world_.ClickAt(Front().Menu().Root()->Find("Buttons/Practice")->WorldCenter());
  Settle();
  EXPECT_EQ(Flow().activeLayer_, Marivo_Layer::MainMenu);
  EXPECT_TRUE(List().IsShowing());
}

}  // namespace
}  // namespace Marivo::frontend_testing
