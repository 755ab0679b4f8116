#include "engine/scheduler.h"

#include <algorithm>
#include <limits>

#include "engine/clock.h"

namespace engine {

Sequence& Sequence::Then(std::function<void()> action) {
  steps_.push_back({Kind::Action, std::move(action), {}, {}});
  return *this;
}
Sequence& Sequence::Wait(double seconds) {
  steps_.push_back({Kind::Seconds, {}, [seconds] { return seconds; }, {}});
  return *this;
}
Sequence& Sequence::Wait(std::function<double()> seconds) {
  steps_.push_back({Kind::Seconds, {}, std::move(seconds), {}});
  return *this;
}
Sequence& Sequence::WaitFrame() {
  steps_.push_back({Kind::Frame, {}, {}, {}});
  return *this;
}
Sequence& Sequence::WaitEndOfFrame() {
  steps_.push_back({Kind::EndOfFrame, {}, {}, {}});
  return *this;
}
Sequence& Sequence::WaitUntil(std::function<bool()> condition) {
  steps_.push_back({Kind::Until, {}, {}, std::move(condition)});
  return *this;
}

SequenceId Scheduler::Start(const void* owner, Sequence sequence) {
  auto running = std::make_unique<Running>();
  running->id = nextId_++;
  running->owner = owner;
  running->sequence = std::move(sequence);
  Running& r = *running;
  running_.push_back(std::move(running));
  const SequenceId id = r.id;
  // Runs at once up to the first wait; `r` stays valid because entries are heap-held.
  if (!Advance(r)) r.stopped = true;
  return id;
}

SequenceId Scheduler::Invoke(const void* owner, double delay, std::function<void()> action) {
  Sequence s;
  s.Wait(delay).Then(std::move(action));
  return Start(owner, std::move(s));
}

void Scheduler::Stop(SequenceId id) {
  for (auto& r : running_)
    if (r->id == id) r->stopped = true;
}

void Scheduler::StopAll(const void* owner) {
  for (auto& r : running_)
    if (r->owner == owner) r->stopped = true;
}

bool Scheduler::IsRunning(SequenceId id) const {
  return std::any_of(running_.begin(), running_.end(), [&](const auto& r) { return r->id == id && !r->stopped; });
}

int Scheduler::RunningCount() const {
  return static_cast<int>(std::count_if(running_.begin(), running_.end(), [](const auto& r) { return !r->stopped; }));
}

double Scheduler::NextDue() const {
  double due = std::numeric_limits<double>::infinity();
  for (const auto& r : running_)
    if (!r->stopped && r->waiting == Sequence::Kind::Seconds) due = std::min(due, r->resumeAt);
  return due;
}

bool Scheduler::WaitsEveryFrame() const {
  return std::any_of(running_.begin(), running_.end(), [](const auto& r) {
    return !r->stopped && (r->waiting == Sequence::Kind::Frame || r->waiting == Sequence::Kind::Until ||
                           r->waiting == Sequence::Kind::EndOfFrame);
  });
}

bool Scheduler::Advance(Running& r) {
  auto& steps = r.sequence.steps_;
  while (r.next < steps.size()) {
    if (r.stopped) return false;
    auto& step = steps[r.next++];
    switch (step.kind) {
      case Sequence::Kind::Action:
        ++stepsRun_;
        step.action();
        break;
      case Sequence::Kind::Seconds:
        r.waiting = step.kind;
        r.resumeAt = clock_.Now() + step.seconds();
        return true;
      case Sequence::Kind::Frame:
        r.waiting = step.kind;
        r.resumeFrame = frame_ + 1;
        return true;
      case Sequence::Kind::EndOfFrame:
        r.waiting = step.kind;
        return true;
      case Sequence::Kind::Until:
        if (!step.condition()) {
          --r.next;  // test again next frame
          r.waiting = step.kind;
          return true;
        }
        ++stepsRun_;
        break;
    }
  }
  return false;
}

void Scheduler::Update() {
  ++frame_;
  const double now = clock_.Now();
  // Sequences started during this pass wait for the next one: only walk those present now.
  const size_t count = running_.size();
  for (size_t i = 0; i < count; ++i) {
    Running& r = *running_[i];
    if (r.stopped) continue;
    bool due = false;
    switch (r.waiting) {
      case Sequence::Kind::Seconds: due = now >= r.resumeAt; break;
      case Sequence::Kind::Frame: due = frame_ >= r.resumeFrame; break;
      case Sequence::Kind::Until: due = true; break;
      default: break;
    }
    if (due && r.waiting != Sequence::Kind::Until) ++stepsRun_;
    if (due && !Advance(r)) r.stopped = true;
  }
  Sweep();
}

void Scheduler::EndOfFrame() {
  const size_t count = running_.size();
  for (size_t i = 0; i < count; ++i) {
    Running& r = *running_[i];
    if (r.stopped || r.waiting != Sequence::Kind::EndOfFrame) continue;
    ++stepsRun_;
    if (!Advance(r)) r.stopped = true;
  }
  Sweep();
}

void Scheduler::Sweep() {
  std::erase_if(running_, [](const auto& r) { return r->stopped; });
}

}  // namespace engine
