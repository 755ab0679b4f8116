#include "engine/background_loader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

TEST(BackgroundLoader, ReportsRealProgressAndFinishesOnTheMainThread) {
  engine::MainThreadQueue queue;
  engine::BackgroundLoader loader(queue);
  std::mutex m;
  std::condition_variable cv;
  bool release = false;
  std::atomic<int> ran{0};
  const auto mainThread = std::this_thread::get_id();
  std::thread::id doneOn;
  // The second job holds until the test lets it go, so progress can be seen half way.
  loader.Start({[&] { ++ran; },
                [&] {
                  std::unique_lock lock(m);
                  cv.wait(lock, [&] { return release; });
                  ++ran;
                }},
               [&] { doneOn = std::this_thread::get_id(); });
  while (ran.load() < 1) std::this_thread::yield();
  EXPECT_FLOAT_EQ(loader.Progress(), 0.5f);
  EXPECT_FALSE(loader.Finished());
  {
    std::lock_guard lock(m);
    release = true;
  }
  cv.notify_all();
  while (!loader.Finished()) std::this_thread::yield();
  EXPECT_FLOAT_EQ(loader.Progress(), 1.0f);
  EXPECT_EQ(doneOn, std::thread::id());  // not run until the main thread drains its queue
  queue.Drain();
  EXPECT_EQ(doneOn, mainThread);
}

}  // namespace
