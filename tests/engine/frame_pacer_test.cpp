#include "engine/frame_pacer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/animator.h"
#include "engine/draw_signature.h"
#include "engine/engine.h"

namespace {

// The window's loop on a manual clock: it sleeps to the pacer's next due time (or until
// `until`), runs the frames that are due and "draws" what the pacer says to draw.
struct PacerTest : ::testing::Test {
  engine::Engine engine{std::make_unique<engine::ManualClock>(), std::make_unique<engine::Random>(1),
                        std::make_unique<engine::MemoryPreferences>(), std::make_unique<engine::Resources>("/nonexistent"),
                        std::make_unique<engine::FixedSystemInfo>()};
  engine::ManualClock& clock = static_cast<engine::ManualClock&>(*engine.clock);
  engine::FramePacer pacer{engine};
  engine::Node* box = nullptr;
  int framesRun = 0;
  int framesDrawn = 0;
  double lastDrawnAt = -1;

  PacerTest() {
    box = engine.scene.Root().CreateChild("Box");
    box->rect = engine::RectTransform::At({0, 0}, {100, 100}, {50, 50});
    box->GetImage().color = engine::Color::Hex("#ff0000");
  }

  // One pass of the loop at the clock's time.
  void Pass() {
    if (pacer.FrameDue(clock.Now())) {
      pacer.RunFrame(clock.Now());
      ++framesRun;
    }
    if (pacer.DrawDue()) {
      pacer.Drawn();
      ++framesDrawn;
      lastDrawnAt = clock.Now();
    }
  }
  // Sleeps and wakes as the window's loop does, until the clock reaches `until`.
  void RunUntil(double until) {
    for (int guard = 0; guard < 100000; ++guard) {
      const bool now = engine.input.HasPending() || engine.mainThread.HasPending();
      const double next = now ? clock.Now() : std::max(clock.Now(), pacer.NextFrameAt());
      if (next > until) {
        clock.Set(until);
        return;
      }
      clock.Set(next);
      Pass();
    }
    FAIL() << "the loop never slept";
  }
  void Counted(double until, int& run, int& drawn) {
    const int r = framesRun, d = framesDrawn;
    RunUntil(until);
    run = framesRun - r;
    drawn = framesDrawn - d;
  }
  // Moves the box along x over `length` seconds when the "Go" trigger is set.
  engine::Animator& SlideAnimator(float length) {
    auto& animator = box->GetAnimator();
    animator.AddState("Still", engine::Clip{0.1f, true, {}, {}});
    engine::Track slide{"", engine::Property::PositionX, {{0, 100}, {length, 400}}, {}};
    animator.AddState("Slide", engine::Clip{length, false, {slide}, {}});
    animator.AddTransition({"Still", "Slide", {{engine::Condition::Kind::Trigger, "Go"}}, false});
    return animator;
  }
};

TEST_F(PacerTest, NothingIsDrawnOrRunWhenNothingChanges) {
  RunUntil(1.0);
  EXPECT_EQ(framesDrawn, 1);  // the first picture
  EXPECT_EQ(pacer.NextFrameAt(), std::numeric_limits<double>::infinity());  // only input can wake it
  int run = 0, drawn = 0;
  Counted(60.0, run, drawn);
  EXPECT_EQ(run, 0);
  EXPECT_EQ(drawn, 0);
  // A frame that changes nothing draws nothing.
  pacer.RunFrame(clock.Now());
  EXPECT_FALSE(pacer.DrawDue());
}

TEST_F(PacerTest, TimedStepIsRunAndDrawnAtItsDueTime) {
  RunUntil(1.0);
  engine.scheduler.Invoke(this, 2.5, [this] { box->GetImage().color = engine::Color::Hex("#00ff00"); });
  int run = 0, drawn = 0;
  Counted(3.4, run, drawn);
  EXPECT_EQ(drawn, 0);
  EXPECT_EQ(run, 0);
  EXPECT_DOUBLE_EQ(pacer.NextFrameAt(), 3.5);
  RunUntil(3.5);
  EXPECT_EQ(framesDrawn, 2);
  EXPECT_DOUBLE_EQ(lastDrawnAt, 3.5);
  EXPECT_EQ(box->GetImage().color, engine::Color::Hex("#00ff00"));
}

TEST_F(PacerTest, AnimationIsDrawnOnEveryStepItMovesThenTheLoopRestsAgain) {
  auto& animator = SlideAnimator(1.0f);
  RunUntil(1.0);
  EXPECT_EQ(pacer.NextFrameAt(), std::numeric_limits<double>::infinity());  // the idle loop rests
  engine.scheduler.Invoke(this, 1.0, [&animator] { animator.SetTrigger("Go"); });
  RunUntil(2.0);
  EXPECT_DOUBLE_EQ(lastDrawnAt, 2.0);  // the trigger's frame moves the box: drawn at once
  const int drawnBefore = framesDrawn;
  RunUntil(3.0);
  // One picture per display frame while the box moves (60 a second, give or take the ends).
  EXPECT_NEAR(framesDrawn - drawnBefore, 60, 2);
  EXPECT_FLOAT_EQ(box->rect.position.x, 400);
  int run = 0, drawn = 0;
  Counted(4.0, run, drawn);
  EXPECT_LE(run, 40);  // the settling frames after the move
  EXPECT_EQ(drawn, 0);
  Counted(30.0, run, drawn);
  EXPECT_EQ(run, 0);
}

TEST_F(PacerTest, InputBringsAFrameAtOnceAndItsChangeIsDrawnInThatFrame) {
  box->GetButton().onClick = [this] { box->GetImage().color = engine::Color::Hex("#0000ff"); };
  RunUntil(5.0);
  const int drawn = framesDrawn;
  engine.input.PointerDown({100, 100});
  engine.input.PointerUp({100, 100});
  EXPECT_TRUE(pacer.FrameDue(clock.Now()));
  Pass();
  EXPECT_EQ(framesDrawn, drawn + 1);
  EXPECT_EQ(box->GetImage().color, engine::Color::Hex("#0000ff"));
}

TEST_F(PacerTest, WorkPostedFromAnotherThreadWakesTheLoop) {
  int wakes = 0;
  engine.mainThread.SetWake([&wakes] { ++wakes; });
  RunUntil(5.0);
  engine.mainThread.Post([this] { box->rect.position.x = 300; });
  EXPECT_EQ(wakes, 1);
  EXPECT_TRUE(pacer.FrameDue(clock.Now()));
  Pass();
  EXPECT_DOUBLE_EQ(lastDrawnAt, 5.0);
}

TEST_F(PacerTest, HiddenWindowDrawsNothingWhileTheGameGoesOnByItsClock) {
  auto& animator = SlideAnimator(2.0f);
  RunUntil(1.0);
  pacer.SetVisible(false);
  animator.SetTrigger("Go");
  bool fired = false;
  engine.scheduler.Invoke(this, 3.0, [&fired] { fired = true; });
  int run = 0, drawn = 0;
  Counted(2.0, run, drawn);
  EXPECT_EQ(drawn, 0);
  EXPECT_LE(run, 12);  // a slow pace nobody sees, not the display's rate
  EXPECT_GT(box->rect.position.x, 200);  // the clip went on
  Counted(4.5, run, drawn);
  EXPECT_TRUE(fired);  // timed steps keep their time
  EXPECT_EQ(drawn, 0);
  EXPECT_FLOAT_EQ(box->rect.position.x, 400);
  // Shown again: a frame at once, and its picture is drawn even though nothing moved.
  pacer.SetVisible(true);
  EXPECT_TRUE(pacer.FrameDue(clock.Now()));
  Pass();
  EXPECT_DOUBLE_EQ(lastDrawnAt, 4.5);
}

TEST_F(PacerTest, PerFrameCodeThatPollsTheClockIsNeverLeftWaitingLong) {
  bool shown = false;
  engine.updates.Add(this, 0, [this, &shown](float) {
    if (!shown && engine.Now() >= 7.0) {
      shown = true;
      box->rect.position.y = 500;
    }
  });
  RunUntil(6.9);
  int run = 0, drawn = 0;
  Counted(7.0 + engine::FramePacer::Settings{}.idleInterval, run, drawn);
  EXPECT_TRUE(shown);
  EXPECT_EQ(drawn, 1);
  engine.updates.RemoveAll(this);
}

TEST_F(PacerTest, AStallIsCutAndAnEventOnlyClipKeepsItsTime) {
  auto& animator = box->GetAnimator();
  engine::Track slide{"", engine::Property::PositionX, {{0, 0}, {10, 1000}}, {}};
  animator.AddState("Slide", engine::Clip{10, false, {slide}, {}});
  RunUntil(1.0);
  const float x = box->rect.position.x;
  clock.Advance(5.0);  // the loop was stuck (a debugger): the animation does not leap
  Pass();
  EXPECT_LT(box->rect.position.x - x, 100 * 0.2f);
  // A clip that only fires events keeps the frames coming, so its event comes on time.
  animator.AddState("Later", engine::Clip{5, false, {}, {{4.0f, "Ring"}}});
  bool rang = false;
  animator.On("Ring", [&rang] { rang = true; });
  animator.Play("Later");
  RunUntil(clock.Now() + 4.2);
  EXPECT_TRUE(rang);
}

TEST(DrawSignatureTest, MovesWithEveryDrawnPropertyAndOnlyWithThose) {
  engine::Scene scene;
  engine::Node* n = scene.Root().CreateChild("Thing");
  n->rect = engine::RectTransform::At({0, 0}, {100, 100}, {80, 40});
  n->GetImage().sprite = "ship";
  n->GetLabel().text = "Hello";
  auto signature = [&] { return engine::PictureSignature(scene.DrawList(), nullptr); };
  const uint64_t base = signature();
  const std::vector<std::pair<const char*, std::function<void()>>> drawn = {
      {"position", [&] { n->rect.position.x += 0.5f; }},
      {"size", [&] { n->rect.size.y = 41; }},
      {"rotation", [&] { n->rect.rotation = 3; }},
      {"group alpha", [&] { n->groupAlpha = 0.5f; }},
      {"sprite", [&] { n->GetImage().sprite = "ship_2"; }},
      {"colour", [&] { n->GetImage().color.a = 0.9f; }},
      {"fill", [&] { n->GetImage().fillAmount = 0.5f; }},
      {"grey", [&] { n->GetImage().greyOut = 1; }},
      {"text", [&] { n->GetLabel().text = "Hellp"; }},
      {"font size", [&] { n->GetLabel().fontSize = 30; }},
      {"text colour", [&] { n->GetLabel().color = engine::Color::Hex("#123456"); }},
      {"hidden", [&] { n->SetActive(false); }},
      {"draw order", [&] { scene.Root().CreateChild("Over")->GetImage(); }},
  };
  for (const auto& [what, change] : drawn) {
    const uint64_t before = signature();
    change();
    EXPECT_NE(signature(), before) << what;
  }
  // What never reaches the pixels leaves the picture as it is.
  n->SetActive(true);
  const uint64_t settled = signature();
  EXPECT_NE(settled, base);
  n->SetName("Renamed");
  n->GetImage().raycastTarget = false;
  n->GetImage().alphaHitThreshold = 0.5f;
  n->GetLabel().onLink = [](const std::string&) {};
  EXPECT_EQ(signature(), settled);
  // Held down, an interactable button draws darker.
  n->GetButton();
  EXPECT_NE(engine::PictureSignature(scene.DrawList(), n), settled);
  n->GetButton().interactable = false;
  EXPECT_EQ(engine::PictureSignature(scene.DrawList(), n), settled);
}

TEST(DrawSignatureTest, ParticlesInFlightChangeThePictureEveryStep) {
  engine::Scene scene;
  engine::Random random(3);
  engine::Node* n = scene.Root().CreateChild("Confetti");
  auto& emitter = n->GetParticles();
  const uint64_t empty = engine::PictureSignature(scene.DrawList(), nullptr);
  EXPECT_FALSE(emitter.Active());
  emitter.Burst(random, 5);
  EXPECT_TRUE(emitter.Active());
  const uint64_t thrown = engine::PictureSignature(scene.DrawList(), nullptr);
  EXPECT_NE(thrown, empty);
  emitter.Update(random, 0.016f);
  EXPECT_NE(engine::PictureSignature(scene.DrawList(), nullptr), thrown);
  emitter.Update(random, 10);
  EXPECT_FALSE(emitter.Active());
  EXPECT_EQ(engine::PictureSignature(scene.DrawList(), nullptr), empty);
}

}  // namespace
