#pragma once
// Work done off the main thread with real progress (the loading screen's bar): jobs run in
// order on one worker thread; when all are done, `onDone` is posted to the main thread.

#include <atomic>
#include <functional>
#include <memory>
#include <memory>
#include <thread>
#include <vector>

#include "engine/main_thread_queue.h"

namespace engine {

class BackgroundLoader {
 public:
  explicit BackgroundLoader(MainThreadQueue& mainThread) : mainThread_(mainThread) {}
  // Waits for the worker: a loader is never destroyed under a running job.
  ~BackgroundLoader();
  BackgroundLoader(const BackgroundLoader&) = delete;
  BackgroundLoader& operator=(const BackgroundLoader&) = delete;

  // Starts the jobs; a loader runs one batch in its life. Jobs must not touch game state:
  // they prepare data and post what the game needs through the main-thread queue. In a
  // build without threads the jobs run on the main thread, one per drain of the queue.
  void Start(std::vector<std::function<void()>> jobs, std::function<void()> onDone);
  // Finished jobs over all jobs, 0..1 (1 when there were none).
  float Progress() const;
  // True once every job ran and `onDone` is queued for the main thread.
  bool Finished() const { return finished_.load(); }

 private:
  void RunOnePerFrame(std::shared_ptr<std::vector<std::function<void()>>> jobs, size_t next,
                      std::function<void()> onDone);

  MainThreadQueue& mainThread_;
  std::thread worker_;
  std::atomic<int> done_{0};
  std::atomic<int> total_{0};
  std::atomic<bool> finished_{false};
  std::shared_ptr<char> life_ = std::make_shared<char>();  // what posted jobs check (no threads)
};

}  // namespace engine
