/*
 * Checks how a long address is split into lines and what happens when a link cannot be opened. A
 * settings button asks the system to open its link; if that fails, the dialog shows the address,
 * and Copy stores it and closes. The fixed system info supplies the failure through linksOpen and
 * records the results in lastLink and clipboard.
 */
#include "game/frontend/link_dialog.h"

#include <gtest/gtest.h>

#include <functional>

#include "front_end_fixture.h"
#include "game/frontend/main_menu.h"

namespace Marivo::frontend_testing {
namespace {

TEST(BreakAddress, CutsAfterTheLastSlashOrDotInReachAndOnlyWhereItMust) {
  struct Case {
    const char* url;
    size_t width;
    const char* broken;
  };
  // At width 34 the first address is cut after "store/", 30 characters in, because "apps/" would
  // make 35. The remaining 36 characters are cut again after "marivo.", at 27. The second address
  // has 30 and stays whole.
  const Case cases[] = {
      {"https://play.google.com/store/apps/details?id=com.marivo.seabattle", 34,
       "https://play.google.com/store/\napps/details?id=com.marivo.\nseabattle"},
      {"https://marivo.example/privacy", 34, "https://marivo.example/privacy"},
      {"abcdefghijabcdefghijabcde", 10, "abcdefghij\nabcdefghij\nabcde"},  // no break point: cut
  };
  for (const Case& c : cases) EXPECT_EQ(BreakAddress(c.url, c.width), c.broken) << c.url;
}

class LinkDialogTest : public FrontEndTest {
 protected:
  engine::FixedSystemInfo& System() { return static_cast<engine::FixedSystemInfo&>(*world_.Engine().system); }
  LinkDialog& Dialog() { return Front().Links(); }
  // The line breaks are stripped so the shown text can be compared with the unbroken link.
  std::string Shown() {
    std::string text = world_.Get("FrontEnd/LinkDialog/Panel/Address/Text").label()->text;
    std::erase(text, '\n');
    return text;
  }
};

TEST_F(LinkDialogTest, ALinkWithNoBrowserToOpenItShowsItsAddressToCopy) {
  System().linksOpen = false;
  struct Case {
    const char* button;
    std::string link;
  };
  const Case cases[] = {{"Settings/Panel/Rate", RateLink()}, {"Settings/Panel/MoreGames", MoreGamesLink()}};
  Press("MainMenu/Buttons/Settings");
  for (const Case& c : cases) {
    ASSERT_FALSE(Dialog().IsShowing()) << c.button;
    Press(c.button);
    world_.Step();
    ASSERT_TRUE(Dialog().IsShowing()) << c.button;
    EXPECT_EQ(Shown(), c.link) << c.button;
    EXPECT_EQ(world_.Get("FrontEnd/LinkDialog/Panel/Text").label()->text, Eco().Text("link_not_opened"));
    world_.Advance(0.4);
    world_.Screenshot(std::string("link_dialog_") + (c.link == RateLink() ? "rate" : "more_games"));
    world_.Press("FrontEnd/LinkDialog/Panel/Copy");
    EXPECT_EQ(System().clipboard, c.link) << c.button;
    EXPECT_FALSE(Dialog().IsShowing()) << c.button;
  }
  // Close leaves the clipboard alone.
  System().clipboard.clear();
  // The loop left a link on the clipboard, hence the clearing first: any text found there
  // afterwards must have come from Close.
  Press("Settings/Panel/Rate");
  world_.Step();
  world_.Press("FrontEnd/LinkDialog/Panel/Close");
  EXPECT_FALSE(Dialog().IsShowing());
  EXPECT_EQ(System().clipboard, "");
}

TEST_F(LinkDialogTest, ALinkThatOpensShowsNothing) {
  Press("MainMenu/Buttons/Settings");
  Press("Settings/Panel/Rate");
  world_.Step();
  EXPECT_EQ(System().lastLink, RateLink());
  EXPECT_FALSE(Dialog().IsShowing());
}

}  // namespace
}  // namespace Marivo::frontend_testing
