#include "engine/scheduler.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/clock.h"

namespace {

struct SchedulerTest : ::testing::Test {
  engine::ManualClock clock;
  engine::Scheduler scheduler{clock};
  std::vector<std::string> log;
  int owner = 0, other = 0;

  void Step(double seconds) {
    clock.Advance(seconds);
    scheduler.Update();
    scheduler.EndOfFrame();
  }
};

TEST_F(SchedulerTest, SequenceRunsToItsFirstWaitAtOnceThenResumesOnTime) {
  engine::Sequence s;
  s.Then([&] { log.push_back("a"); }).Wait(1.0).Then([&] { log.push_back("b"); }).WaitFrame().Then([&] {
    log.push_back("c");
  });
  scheduler.Start(&owner, std::move(s));
  EXPECT_EQ(log, (std::vector<std::string>{"a"}));
  Step(0.5);
  EXPECT_EQ(log.size(), 1u);
  Step(0.5);
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
  Step(0.016);
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(scheduler.RunningCount(), 0);
}

TEST_F(SchedulerTest, SequenceStoppedByItsOwnerNeverResumes) {
  engine::Sequence s;
  s.Wait(1.0).Then([&] { log.push_back("late"); });
  scheduler.Start(&owner, std::move(s));
  scheduler.Invoke(&owner, 0.5, [&] { log.push_back("call"); });
  scheduler.Invoke(&other, 0.5, [&] { log.push_back("other"); });
  scheduler.StopAll(&owner);
  Step(5.0);
  EXPECT_EQ(log, (std::vector<std::string>{"other"}));
}

TEST_F(SchedulerTest, StepThatStopsItsOwnSequenceEndsItAndStopDuringUpdateHoldsForOthers) {
  engine::Sequence s;
  s.Wait(1.0).Then([&] {
    log.push_back("first");
    scheduler.StopAll(&owner);
  }).Then([&] { log.push_back("never"); });
  scheduler.Start(&owner, std::move(s));
  scheduler.Invoke(&owner, 1.0, [&] { log.push_back("never either"); });
  Step(1.0);
  EXPECT_EQ(log, (std::vector<std::string>{"first"}));
}

TEST_F(SchedulerTest, EndOfFrameWaitResumesInTheSameFrame) {
  engine::Sequence s;
  s.WaitEndOfFrame().Then([&] { log.push_back("end"); });
  scheduler.Start(&owner, std::move(s));
  scheduler.Update();
  EXPECT_TRUE(log.empty());
  scheduler.EndOfFrame();
  EXPECT_EQ(log, (std::vector<std::string>{"end"}));
}

TEST_F(SchedulerTest, WaitLengthDecidedWhenTheWaitStarts) {
  double delay = 10;
  engine::Sequence s;
  s.Then([&] { delay = 2; }).Wait([&] { return delay; }).Then([&] { log.push_back("done"); });
  scheduler.Start(&owner, std::move(s));
  Step(2.0);
  EXPECT_EQ(log, (std::vector<std::string>{"done"}));
}


TEST_F(SchedulerTest, TellsASleepingLoopWhenTheNextStepIsDue) {
  EXPECT_EQ(scheduler.NextDue(), std::numeric_limits<double>::infinity());
  scheduler.Invoke(&owner, 2.0, [&] { log.push_back("late"); });
  engine::Sequence s;
  s.Wait(0.5).Then([&] { log.push_back("soon"); }).WaitFrame().Then([&] { log.push_back("next frame"); });
  scheduler.Start(&owner, std::move(s));
  EXPECT_DOUBLE_EQ(scheduler.NextDue(), 0.5);
  EXPECT_FALSE(scheduler.WaitsEveryFrame());
  const uint64_t steps = scheduler.StepsRun();
  Step(0.2);
  EXPECT_EQ(scheduler.StepsRun(), steps);  // waiting is not moving
  Step(0.3);
  EXPECT_GT(scheduler.StepsRun(), steps);
  EXPECT_TRUE(scheduler.WaitsEveryFrame());
  Step(0.016);
  EXPECT_FALSE(scheduler.WaitsEveryFrame());
  EXPECT_DOUBLE_EQ(scheduler.NextDue(), 2.0);
  scheduler.StopAll(&owner);
  EXPECT_EQ(scheduler.NextDue(), std::numeric_limits<double>::infinity());
  EXPECT_EQ(log, (std::vector<std::string>{"soon", "next frame"}));
}

TEST_F(SchedulerTest, ConditionWaitsAskForEveryFrameButMoveOnlyWhenTheyHold) {
  bool open = false;
  engine::Sequence s;
  s.WaitUntil([&] { return open; }).Then([&] { log.push_back("open"); });
  scheduler.Start(&owner, std::move(s));
  EXPECT_TRUE(scheduler.WaitsEveryFrame());
  const uint64_t steps = scheduler.StepsRun();
  Step(0.016);
  EXPECT_EQ(scheduler.StepsRun(), steps);
  open = true;
  Step(0.016);
  EXPECT_GT(scheduler.StepsRun(), steps);
  EXPECT_FALSE(scheduler.WaitsEveryFrame());
}

}  // namespace
