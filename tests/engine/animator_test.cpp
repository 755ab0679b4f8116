#include "engine/animator.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/node.h"

namespace {

using engine::Animator;
using engine::Clip;
using engine::Condition;

struct AnimatorTest : ::testing::Test {
  engine::Node node{"Screen"};
  Animator& animator = node.GetAnimator();
  std::vector<std::string> fired;

  void Listen(const std::string& event) {
    animator.On(event, [this, event] { fired.push_back(event); });
  }
};

TEST_F(AnimatorTest, EventsFireOnceAtTheirTimeEvenWhenAStepJumpsOverThem) {
  Clip clip{1.0f, false, {}, {{0.0f, "Start"}, {0.25f, "Quarter"}, {0.5f, "Half"}, {1.0f, "End"}}};
  animator.AddState("Play", clip);
  for (auto e : {"Start", "Quarter", "Half", "End"}) Listen(e);
  animator.Update(0.1f);
  EXPECT_EQ(fired, (std::vector<std::string>{"Start"}));
  animator.Update(5.0f);  // one huge step over everything left, and past the end
  EXPECT_EQ(fired, (std::vector<std::string>{"Start", "Quarter", "Half", "End"}));
  animator.Update(1.0f);  // holding on the last frame fires nothing again
  EXPECT_EQ(fired.size(), 4u);
}

TEST_F(AnimatorTest, LoopingClipFiresItsEventOncePerPass) {
  animator.AddState("Spin", Clip{0.5f, true, {}, {{0.25f, "Tick"}}});
  Listen("Tick");
  animator.Update(1.3f);  // passes 0.25, 0.75 and 1.25
  EXPECT_EQ(fired.size(), 3u);
}

TEST_F(AnimatorTest, TriggerIsConsumedByOneTransitionOnly) {
  animator.AddState("Idle", Clip{1.0f, true, {}, {}});
  animator.AddState("Shake", Clip{0.3f, false, {}, {{0.3f, "AfterShake"}}});
  animator.AddTransition({"", "Shake", {{Condition::Kind::Trigger, "Shake", 0}}, false});
  animator.AddTransition({"Shake", "Idle", {}, true});
  Listen("AfterShake");
  animator.SetTrigger("Shake");
  animator.Update(0.01f);
  EXPECT_EQ(animator.CurrentState(), "Shake");
  EXPECT_FALSE(animator.IsTriggerSet("Shake"));
  animator.Update(0.5f);  // the shake ends, fires its event and goes back to idle
  EXPECT_EQ(animator.CurrentState(), "Idle");
  animator.Update(0.5f);
  EXPECT_EQ(animator.CurrentState(), "Idle");  // no second shake from the same trigger
  EXPECT_EQ(fired, (std::vector<std::string>{"AfterShake"}));
}

TEST_F(AnimatorTest, IntegerParameterChoosesTheOpening) {
  animator.AddState("Idle", Clip{1.0f, true, {}, {}});
  animator.AddState("YouStart", Clip{0.5f, false, {}, {{0.5f, "SetYourTurn"}}});
  animator.AddState("RivalStarts", Clip{0.5f, false, {}, {{0.5f, "SetOpponentsTurn"}}});
  animator.AddTransition({"Idle", "YouStart", {{Condition::Kind::IntEquals, "StartTurn", 1}}, false});
  animator.AddTransition({"Idle", "RivalStarts", {{Condition::Kind::IntEquals, "StartTurn", 2}}, false});
  Listen("SetYourTurn");
  Listen("SetOpponentsTurn");
  animator.Update(0.2f);
  EXPECT_EQ(animator.CurrentState(), "Idle");
  animator.SetInteger("StartTurn", 2);
  animator.Update(0.6f);
  EXPECT_EQ(fired, (std::vector<std::string>{"SetOpponentsTurn"}));
}

TEST_F(AnimatorTest, TracksMoveTargetsAlongTheirCurves) {
  engine::Node* plane = node.CreateChild("Plane");
  plane->GetImage().color.a = 0;
  engine::Track x{"Plane", engine::Property::PositionX, {{0, 0}, {1, 100}}, {}};
  engine::Track alpha{"Plane", engine::Property::Alpha, {{0, 0}, {0.5f, 1}}, {}};
  float custom = -1;
  engine::Track value{"", engine::Property::Custom, {{0, 0}, {1, 2}}, [&](float v) { custom = v; }};
  animator.AddState("Fly", Clip{1.0f, false, {x, alpha, value}, {}});
  animator.Update(0.25f);
  EXPECT_FLOAT_EQ(plane->rect.position.x, 25);
  EXPECT_FLOAT_EQ(plane->image()->color.a, 0.5f);
  EXPECT_FLOAT_EQ(custom, 0.5f);
  animator.Update(2.0f);
  EXPECT_FLOAT_EQ(plane->rect.position.x, 100);
}

TEST_F(AnimatorTest, HandlerThatChangesStateStopsTheOldClipsLaterEvents) {
  animator.AddState("A", Clip{1.0f, false, {}, {{0.2f, "Jump"}, {0.6f, "Late"}}});
  animator.AddState("B", Clip{1.0f, false, {}, {{0.0f, "BStart"}}});
  animator.On("Jump", [&] {
    fired.push_back("Jump");
    animator.Play("B");
  });
  Listen("Late");
  Listen("BStart");
  animator.Update(0.8f);
  EXPECT_EQ(fired, (std::vector<std::string>{"Jump"}));
  EXPECT_EQ(animator.CurrentState(), "B");
  animator.Update(0.8f);  // the new state starts with the next step; "Late" never comes
  EXPECT_EQ(fired, (std::vector<std::string>{"Jump", "BStart"}));
}


// What a sleeping frame loop reads: whether the animator will change anything by itself.
TEST_F(AnimatorTest, RestsOnlyWhenNothingIsAheadUntilAParameterChanges) {
  engine::Track slide{"", engine::Property::PositionX, {{0, 0}, {1, 100}}, {}};
  animator.AddState("Idle", Clip{0.1f, true, {}, {}});  // an idle loop: nothing to draw, nothing to fire
  animator.AddState("Slide", Clip{1.0f, false, {slide}, {}});
  animator.AddState("Beeps", Clip{2.0f, false, {}, {{0.5f, "Beep"}}});
  animator.AddState("Ticking", Clip{0.5f, true, {}, {{0.1f, "Tick"}}});
  animator.AddTransition({"Idle", "Slide", {{Condition::Kind::Trigger, "Go"}}, false});
  animator.Update(0.05f);
  EXPECT_TRUE(animator.Resting());
  animator.SetTrigger("Go");
  EXPECT_FALSE(animator.Resting());  // a transition is ready
  animator.Update(0.5f);
  EXPECT_EQ(animator.CurrentState(), "Slide");
  EXPECT_FALSE(animator.Resting());  // the curve plays
  animator.Update(2.0f);
  EXPECT_TRUE(animator.Resting());  // held on its last frame
  animator.Play("Beeps");
  animator.Update(0.2f);
  EXPECT_FALSE(animator.Resting());  // an event is ahead
  animator.Update(1.0f);
  EXPECT_TRUE(animator.Resting());
  animator.Play("Ticking");
  animator.Update(0.3f);
  EXPECT_FALSE(animator.Resting());  // the loop's event comes round again
  animator.speed = 0;
  EXPECT_TRUE(animator.Resting());
}

}  // namespace
