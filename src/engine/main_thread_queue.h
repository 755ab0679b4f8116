#pragma once
// Work posted from other threads (platform clients answering late) and run on the main
// thread, once per frame, before any game code of that frame.

#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class MainThreadQueue {
 public:
  // Safe from any thread. Wakes the frame loop if it sleeps.
  void Post(std::function<void()> work) {
    std::function<void()> wake;
    {
      std::lock_guard lock(mutex_);
      pending_.push_back(std::move(work));
      wake = wake_;
    }
    if (wake) wake();
  }

  // Work waits for the next drain.
  bool HasPending() {
    std::lock_guard lock(mutex_);
    return !pending_.empty();
  }

  // How Post() wakes a frame loop that sleeps until input (the window's loop sets it; it
  // is called on the posting thread).
  void SetWake(std::function<void()> wake) {
    std::lock_guard lock(mutex_);
    wake_ = std::move(wake);
  }

  // Main thread only. Runs what was posted before the call; work posted while draining
  // waits for the next frame.
  void Drain() {
    std::vector<std::function<void()>> batch;
    {
      std::lock_guard lock(mutex_);
      batch.swap(pending_);
    }
    for (auto& work : batch) work();
  }

 private:
  std::mutex mutex_;
  std::vector<std::function<void()>> pending_;
  std::function<void()> wake_;
};

}  // namespace engine
