#pragma once
// Per-frame callbacks that are not tied to a node (the controller's tick, the ad
// scheduler...), run in ascending `order`, then in the order they were added.

#include <functional>
#include <vector>

namespace engine {

class UpdateList {
 public:
  void Add(const void* owner, int order, std::function<void(float dt)> update);
  void RemoveAll(const void* owner);
  void Run(float dt);
  bool Empty() const { return entries_.empty(); }

 private:
  struct Entry {
    const void* owner;
    int order;
    std::function<void(float)> update;
    bool removed = false;
  };
  std::vector<Entry> entries_;
  bool running_ = false;
};

}  // namespace engine
