#include "engine/background_loader.h"

#include <cassert>
#include <memory>

#include "engine/threads.h"

namespace engine {

BackgroundLoader::~BackgroundLoader() {
  if (worker_.joinable()) worker_.join();
}

void BackgroundLoader::Start(std::vector<std::function<void()>> jobs, std::function<void()> onDone) {
  assert(!worker_.joinable() && "a loader runs one batch");
  total_ = static_cast<int>(jobs.size());
  if constexpr (!kHasThreads) {
    RunOnePerFrame(std::make_shared<std::vector<std::function<void()>>>(std::move(jobs)), 0, std::move(onDone));
    return;
  }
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

void BackgroundLoader::RunOnePerFrame(std::shared_ptr<std::vector<std::function<void()>>> jobs, size_t next,
                                      std::function<void()> onDone) {
  // Each drain of the queue runs one job, so the loading screen draws its progress.
  // A loader dropped before its jobs are done leaves the rest unrun.
  mainThread_.Post([this, life = std::weak_ptr<char>(life_), jobs = std::move(jobs), next,
                    onDone = std::move(onDone)]() mutable {
    if (life.expired()) return;
    if (next < jobs->size()) {
      (*jobs)[next]();
      ++done_;
      RunOnePerFrame(std::move(jobs), next + 1, std::move(onDone));
      return;
    }
    finished_ = true;
    if (onDone) onDone();
  });
}

float BackgroundLoader::Progress() const {
  const int total = total_.load();
  return total == 0 ? (finished_ ? 1.0f : 0.0f) : static_cast<float>(done_.load()) / total;
}

}  // namespace engine
