#pragma once
// An event with any number of listeners. A listener stays as long as the Subscription
// that Add returned; a listener may drop itself (or others) while the event is raised.
// Main thread only.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Marivo {

template <typename... Args>
class AdEvent {
  struct Listener {
    uint64_t id;
    std::function<void(Args...)> handler;
  };
  struct Listeners {
    std::vector<Listener> list;
    uint64_t nextId = 1;
  };

 public:
  class Subscription {
   public:
    Subscription() = default;
    Subscription(std::weak_ptr<Listeners> listeners, uint64_t id) : listeners_(std::move(listeners)), id_(id) {}
    Subscription(Subscription&& other) noexcept { *this = std::move(other); }
    Subscription& operator=(Subscription&& other) noexcept {
      Reset();
      listeners_ = std::move(other.listeners_);
      id_ = std::exchange(other.id_, 0);
      return *this;
    }
    ~Subscription() { Reset(); }
    // Stops listening now.
    void Reset() {
      if (auto listeners = listeners_.lock()) std::erase_if(listeners->list, [this](const Listener& l) { return l.id == id_; });
      listeners_.reset();
      id_ = 0;
    }
    bool Active() const { return id_ != 0 && !listeners_.expired(); }

   private:
    std::weak_ptr<Listeners> listeners_;
    uint64_t id_ = 0;
  };

  [[nodiscard]] Subscription Add(std::function<void(Args...)> handler) {
    const uint64_t id = listeners_->nextId++;
    listeners_->list.push_back({id, std::move(handler)});
    return Subscription(listeners_, id);
  }
  bool HasListeners() const { return !listeners_->list.empty(); }
  // Calls every listener present when the raise began and still present when its turn comes.
  void Raise(Args... args) const {
    if (!HasListeners()) return;
    std::vector<uint64_t> ids;
    for (const auto& l : listeners_->list) ids.push_back(l.id);
    for (uint64_t id : ids) {
      auto it = std::find_if(listeners_->list.begin(), listeners_->list.end(), [id](const Listener& l) { return l.id == id; });
      if (it == listeners_->list.end()) continue;
      auto handler = it->handler;  // a copy: the listener may drop itself while it runs
      handler(args...);
    }
  }

 private:
  std::shared_ptr<Listeners> listeners_ = std::make_shared<Listeners>();
};

}  // namespace Marivo
