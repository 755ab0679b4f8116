#include "engine/background_loader.h"

#include <cassert>

namespace engine {

BackgroundLoader::~BackgroundLoader() {
  if (worker_.joinable()) worker_.join();
}

void BackgroundLoader::Start(std::vector<std::function<void()>> jobs, std::function<void()> onDone) {
  assert(!worker_.joinable() && "a loader runs one batch");
  total_ = static_cast<int>(jobs.size());
  worker_ = std::thread([this, jobs = std::move(jobs), onDone = std::move(onDone)]() mutable {
    for (auto& job : jobs) {
      job();
      ++done_;
    }
    // Post before raising the flag: whoever sees Finished() finds the completion queued.
    if (onDone) mainThread_.Post(std::move(onDone));
    finished_ = true;
  });
}

float BackgroundLoader::Progress() const {
  const int total = total_.load();
  return total == 0 ? (finished_ ? 1.0f : 0.0f) : static_cast<float>(done_.load()) / total;
}

}  // namespace engine
