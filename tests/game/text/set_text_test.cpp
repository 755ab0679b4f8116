#include "game/text/set_text.h"

#include <gtest/gtest.h>

#include "../economy/economy_test_world.h"
#include "game/text/game_texts_container.h"

namespace Marivo {
namespace {

using economy_testing::DataFixture;
using economy_testing::EconomyWorld;

class SetTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fixture_.Write("Texts.csv", DataFixture::TextTable() + "escaped,a\\r\\nb,,,,,,,\nbreak,one<br>two,,,,,,,\n");
    world_ = std::make_unique<EconomyWorld>(fixture_.Root());
    // The data validator refuses backslashes; the table itself reads them.
    ASSERT_EQ(world_->Economy().CreateTextsContainer(), "");
  }
  engine::Node* Label(const std::string& key) {
    engine::Node* node = world_->Engine().scene.Root().CreateChild("Label_" + key);
    node->GetLabel();
    node->Add<SetText>(key);
    return node;
  }
  void Frame() { world_->Engine().Frame(0.016f); }
  Marivo::Economy& Economy() { return world_->Economy(); }

  DataFixture fixture_;
  std::unique_ptr<EconomyWorld> world_;
};

TEST_F(SetTextTest, BoundLabelsFollowTheLanguageOnTheNextFrame) {
  engine::Node* yes = Label("yes");
  engine::Node* title = Label("win_title");
  Frame();
  EXPECT_EQ(yes->label()->text, "yes EN");
  Economy().SetLanguage(LanguageCode::DE);
  Frame();
  EXPECT_EQ(yes->label()->text, "yes DE");
  EXPECT_EQ(title->label()->text, "win_title DE");
  EXPECT_EQ(yes->Get<SetText>()->GetRawText(), "yes DE");
}

TEST_F(SetTextTest, ALabelWithoutAKeyShowsMissingUntilTheLanguageChanges) {
  engine::Node* label = Label("");
  Frame();
  Frame();
  EXPECT_EQ(label->label()->text, "Missing");
  Economy().SetLanguage(LanguageCode::ES);
  Frame();
  EXPECT_EQ(label->label()->text, " Key Not Found");
}

TEST_F(SetTextTest, UnknownKeysAndEmptyTextsShowWhatIsWrong) {
  engine::Node* unknown = Label("no_such_key");
  engine::Node* empty = Label("escaped");
  Economy().SetLanguage(LanguageCode::FR);
  Frame();
  EXPECT_EQ(unknown->label()->text, "no_such_key Key Not Found");
  EXPECT_EQ(empty->label()->text, "NoTextFound");
}

TEST_F(SetTextTest, TheTableRemovesBackslashesAndLabelsKeepLineBreakMarks) {
  engine::Node* escaped = Label("escaped");
  engine::Node* brk = Label("break");
  Frame();
  EXPECT_EQ(escaped->label()->text, "arnb");
  EXPECT_EQ(brk->label()->text, "one<br>two");
  SetText* binding = escaped->Get<SetText>();
  binding->ApplyText("a\\r\\nb\\r\\n");
  EXPECT_EQ(escaped->label()->text, "a\r\nb\r\n");
}

TEST(SetText, ALabelMadeBeforeTheControllerWaitsForItAndTheTexts) {
  DataFixture fixture;
  engine::Node node("Label");
  node.GetLabel().text = "from the scene";
  SetText* binding = node.Add<SetText>("yes");
  binding->OnEnable();
  binding->Update(0);
  EXPECT_EQ(node.label()->text, "");
  EXPECT_FALSE(binding->textChanged);

  EconomyWorld world(fixture.Root());
  ASSERT_EQ(world.Economy().LoadCatalogues(), "");
  binding->Update(0);
  EXPECT_EQ(node.label()->text, "");  // the controller exists, the text table not yet
  ASSERT_EQ(world.Economy().CreateTextsContainer(), "");
  binding->Update(0);
  EXPECT_EQ(node.label()->text, "yes EN");
  EXPECT_TRUE(binding->textChanged);
}

TEST(GameTextsContainer, ASecondContainerKeepsTheFirstOnesTable) {
  DataFixture fixture;
  EconomyWorld world(fixture.Root());
  ASSERT_EQ(world.Economy().CreateTextsContainer(), "");
  GameTextsContainer* first = GameTextsContainer::Instance;
  fixture.Write("Texts.csv", "Code,EN\nyes,Other\n");
  DataFaults faults;
  auto second = GameTextsContainer::Create(engine::Resources(fixture.Root()), "Texts", faults);
  ASSERT_NE(second, nullptr);
  EXPECT_FALSE(second->IsInstance());
  EXPECT_EQ(GameTextsContainer::Instance, first);
  EXPECT_EQ(GameTextsContainer::Instance->texts_.GetText(LanguageCode::EN, "yes"), "yes EN");
}

TEST(GameTextsContainer, AMissingOrBrokenTableStopsStartUpWithItsFault) {
  DataFixture fixture;
  EconomyWorld world(fixture.Root());
  fixture.Write("Texts.csv", "Code,EN\nyes,1\n");
  EXPECT_EQ(world.Economy().CreateTextsContainer(),
            "Texts.csv:2: the EN text of 'yes' reads as a number; texts must be words");
  EXPECT_EQ(GameTextsContainer::Instance, nullptr);
  fixture.Remove("Texts.csv");
  EXPECT_NE(world.Economy().CreateTextsContainer().find("Texts.txt: is missing from"), std::string::npos);
}

}  // namespace
}  // namespace Marivo
