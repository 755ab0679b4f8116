#pragma once
// Timed sequences and delayed calls, run on the main thread between frames.
//
// A sequence is a list of steps: actions and waits (seconds on the engine clock, the next
// frame, or the end of this frame). Starting a sequence runs its steps at once up to the
// first wait, as a coroutine would. Every sequence has an owner; StopAll(owner) stops all
// of that owner's sequences and delayed calls, and a stopped sequence never resumes.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

class Clock;

class Sequence {
 public:
  Sequence& Then(std::function<void()> action);
  Sequence& Wait(double seconds);
  // The wait's length is read when the wait starts (for delays decided by earlier steps).
  Sequence& Wait(std::function<double()> seconds);
  Sequence& WaitFrame();
  Sequence& WaitEndOfFrame();
  Sequence& WaitUntil(std::function<bool()> condition);

 private:
  friend class Scheduler;
  enum class Kind { Action, Seconds, Frame, EndOfFrame, Until };
  struct Step {
    Kind kind;
    std::function<void()> action;
    std::function<double()> seconds;
    std::function<bool()> condition;
  };
  std::vector<Step> steps_;
};

using SequenceId = uint64_t;

class Scheduler {
 public:
  explicit Scheduler(const Clock& clock) : clock_(clock) {}

  SequenceId Start(const void* owner, Sequence sequence);
  // Calls `action` once, `delay` seconds from now (at the first frame at or after then).
  SequenceId Invoke(const void* owner, double delay, std::function<void()> action);
  void Stop(SequenceId id);
  void StopAll(const void* owner);
  bool IsRunning(SequenceId id) const;
  int RunningCount() const;

  // What the frame loop needs to know to sleep: the clock time at which the earliest
  // wait of seconds ends (infinity when none waits on the clock), and whether some
  // sequence waits for a frame or tests a condition every frame.
  double NextDue() const;
  bool WaitsEveryFrame() const;
  // Steps run so far (actions, and waits that ended); grows whenever a sequence moves.
  uint64_t StepsRun() const { return stepsRun_; }

  // The scheduler's phase of the frame: resumes sequences whose wait is over.
  void Update();
  // Late in the frame: resumes sequences waiting for the end of the frame.
  void EndOfFrame();

 private:
  struct Running {
    SequenceId id;
    const void* owner;
    Sequence sequence;
    size_t next = 0;
    double resumeAt = 0;
    uint64_t resumeFrame = 0;
    bool stopped = false;
    Sequence::Kind waiting = Sequence::Kind::Action;
  };
  // Runs steps until a wait or the end; false when the sequence is finished or stopped.
  bool Advance(Running& r);
  void Sweep();

  const Clock& clock_;
  std::vector<std::unique_ptr<Running>> running_;
  SequenceId nextId_ = 1;
  uint64_t frame_ = 0;
  uint64_t stepsRun_ = 0;
};

}  // namespace engine
