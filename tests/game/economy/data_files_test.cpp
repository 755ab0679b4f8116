/*
 * Exercises the readers that turn catalogue text into entries, and the scan that builds picture
 * lists from an art folder. The reader tests pass in text with picture names or counts, so no file
 * is opened, and check the entries together with the faults returned beside them. The last test
 * needs real files: it scans a temporary folder, changes the art and scans again.
 */
#include "game/economy/data_files.h"

#include <gtest/gtest.h>

#include "economy_test_world.h"

namespace Marivo {
namespace {

// Serves both as input for the reader and as the expected scan result, so it must match the
// avatars DataFixture creates.
const std::vector<std::string> kFourAvatars = {"avatar_0", "avatar_1", "avatar_2", "avatar_3"};

TEST(CatalogueFiles, LineEndsTrailingBreaksAndBlankLinesReadTheSame) {
  const std::vector<std::string> files = {
      "Avatar,Price\na,0\nb,0\nc,300\nd,500",
      "Avatar,Price\r\na,0\r\nb,0\r\nc,300\r\nd,500\r\n",
      "Avatar,Price\ra,0\rb,0\rc,300\rd,500\r",
      "\n\nAvatar,Price\n\na,0\r\n\r\nb,0\n\n\nc,300\nd,500\n\n",
  };
  for (const auto& file : files) {
    const auto catalogue = ReadAvatars(file, kFourAvatars, "AvatarsInfo.txt");
    // The streamed part is evaluated only when the check fails, which is exactly when front() has
    // an element.
    EXPECT_TRUE(catalogue.faults.empty()) << catalogue.faults.front().ToString();
    ASSERT_EQ(catalogue.entries.size(), 4u);
    EXPECT_EQ(catalogue.freeCount, 2);
    EXPECT_EQ(catalogue.entries[2].price_, 300);
    EXPECT_EQ(catalogue.entries[3].price_, 500);
    EXPECT_EQ(catalogue.entries[3].sprite_, "avatar_3");
    EXPECT_TRUE(catalogue.entries[1].unlocked_);
    EXPECT_FALSE(catalogue.entries[2].unlocked_);
  }
}

TEST(CatalogueFiles, LinesKeepTheirNumberInTheFile) {
  const auto lines = SplitCatalogueLines("h\r\n\r\nrow\n\nlast");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1].line, 3);
  EXPECT_EQ(lines[2].line, 5);
  EXPECT_EQ(lines[2].text, "last");
}

TEST(CatalogueFiles, NumbersTakeBlanksAndASignAndTextFieldsStayAsTheyAre) {
  // In the second row "+2" reads as 2 and " 250 " as 250, and the fields after the fourth are
  // ignored without a fault.
  const auto ships =
      ReadShips("Skin,Tier,Price,Plane\nfree, 1 ,0,0\ncostly,+2, 250 ,1 , extra, fields\n", 2, 2, "ShipsInfo.txt");
  EXPECT_TRUE(ships.faults.empty()) << ships.faults.front().ToString();
  EXPECT_EQ(ships.entries[1].tier_, 2);
  EXPECT_EQ(ships.entries[1].price_, 250);
  EXPECT_EQ(ships.entries[1].planeSpriteID_, 1);

  const auto powerUps =
      ReadPowerUps("Type,Key,Price,Cooldown\n1,powerup_triple ,150,3\n", {"powerup_0"}, "PowerUpsInfo.txt");
  EXPECT_TRUE(powerUps.faults.empty());
  // The blank before the comma stays part of the key, so this key differs from "powerup_triple".
  EXPECT_EQ(powerUps.entries[0].textCode_, "powerup_triple ");
  EXPECT_NE(powerUps.entries[0].textCode_, "powerup_triple");
  EXPECT_EQ(powerUps.entries[0].type_, Marivo_AttackType::TRIPLE);
  EXPECT_EQ(powerUps.entries[0].cooldown_, 3);
  EXPECT_EQ(powerUps.entries[0].sprite_, "powerup_0");
}

TEST(CatalogueFiles, ASkinShowsItsOwnPictureAndOnlyChoosesItsPlane) {
  // The Plane column runs 1, 0, 1 while the ship pictures must run 0, 1, 2, so mixing up the two
  // indices fails.
  const auto ships = ReadShips("Skin,Tier,Price,Plane\na,1,0,1\nb,1,0,0\nc,2,900,1\n", 3, 2, "ShipsInfo.txt");
  ASSERT_TRUE(ships.faults.empty());
  EXPECT_EQ(ships.freeCount, 2);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(ships.entries[static_cast<size_t>(i)].shipSpriteID_, i);
  EXPECT_EQ(ships.entries[0].planeSpriteID_, 1);
  EXPECT_TRUE(ships.entries[1].unlocked_);
  EXPECT_FALSE(ships.entries[2].unlocked_);
}

TEST(CatalogueFiles, NamesAreWholeLinesWithoutEmptyOnes) {
  EXPECT_EQ(ReadNames("Marina\r\nJean, Pierre\n\n  Kenji \n"),
            (std::vector<std::string>{"Marina", "Jean, Pierre", "  Kenji "}));
  EXPECT_EQ(ReadNames("\xEF\xBB\xBFLéa\n"), (std::vector<std::string>{"Léa"}));
  EXPECT_TRUE(ReadNames("\n\r\n").empty());
}

TEST(CatalogueFiles, PicturesRunFromZeroToTheFirstGap) {
  economy_testing::DataFixture fixture;
  const engine::Resources resources(fixture.Root());
  auto pictures = PictureArrays::FromAssets(resources);
  EXPECT_EQ(pictures.avatars, kFourAvatars);
  EXPECT_EQ(pictures.planeShadows.size(), 2u);
  EXPECT_EQ(pictures.tierFlags[2], "tier_flag_3");

  // With 0, 1 and 3 left, the scan stops after two pictures, and the search from 2 onwards finds
  // avatar_3.
  fixture.RemoveArt("avatar_2");
  fixture.AddArt("avatar_frame");  // not a numbered avatar
  pictures = PictureArrays::FromAssets(resources);
  EXPECT_EQ(pictures.avatars.size(), 2u);
  EXPECT_EQ(SpriteBeyondGap(resources, "avatar_", 2), "avatar_3");
  EXPECT_EQ(SpriteBeyondGap(resources, "avatar_", 4), "");
}

}  // namespace
}  // namespace Marivo
