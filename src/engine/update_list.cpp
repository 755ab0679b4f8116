#include "engine/update_list.h"

#include <algorithm>

namespace engine {

void UpdateList::Add(const void* owner, int order, std::function<void(float)> update) {
  Entry entry{owner, order, std::move(update)};
  auto at = std::upper_bound(entries_.begin(), entries_.end(), order,
                             [](int o, const Entry& e) { return o < e.order; });
  entries_.insert(at, std::move(entry));
}

void UpdateList::RemoveAll(const void* owner) {
  for (auto& e : entries_)
    if (e.owner == owner) e.removed = true;
  if (!running_) std::erase_if(entries_, [](const Entry& e) { return e.removed; });
}

void UpdateList::Run(float dt) {
  running_ = true;
  // Index loop with a fixed count: callbacks added during the run start next frame.
  const size_t count = entries_.size();
  for (size_t i = 0; i < count && i < entries_.size(); ++i) {
    if (!entries_[i].removed) {
      auto update = entries_[i].update;  // the entry may move if a callback adds one
      update(dt);
    }
  }
  running_ = false;
  std::erase_if(entries_, [](const Entry& e) { return e.removed; });
}

}  // namespace engine
