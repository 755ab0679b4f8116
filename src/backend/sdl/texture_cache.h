#pragma once
// Textures by key, within a budget of bytes: the least recently used go first. A missing
// picture is remembered too (as a null texture), so it is not looked for every frame.
//
// Textures made for a single frame or two (a picture at the size it passes through while
// it grows) are transient: they share a small budget of their own, so that an animation
// never pushes out what the screen at rest needs, nor leaves its sizes behind in memory.
// A transient texture asked for at rest joins the others. Nothing used in the current
// frame (since the last NextFrame()) is let go: it may still be drawn.

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <utility>

namespace sdl {

struct Texture {
  SDL_Texture* texture = nullptr;
  int w = 0, h = 0;
};

template <typename Key>
class TextureCache {
 public:
  explicit TextureCache(size_t budgetBytes, size_t transientBudgetBytes = 0)
      : pools_{Pool{budgetBytes, 0, {}}, Pool{transientBudgetBytes, 0, {}}} {}
  ~TextureCache() {
    for (auto& [key, entry] : entries_) SDL_DestroyTexture(entry.texture.texture);
  }
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  // The entry for `key`, marked as just used; null when there is none. Asked for as a
  // lasting one, a transient entry becomes lasting.
  const Texture* Find(const Key& key, bool transient = false) {
    auto it = entries_.find(key);
    if (it == entries_.end()) return nullptr;
    Entry& entry = it->second;
    if (entry.transient && !transient) {
      Pool& from = pools_[1];
      from.order.erase(entry.use);
      from.bytes -= entry.bytes;
      entry.transient = false;
      entry.use = Add(key, entry.bytes, false);
      entry.frame = frame_;
      MakeRoom(false);
    } else {
      Pool& pool = pools_[entry.transient];
      pool.order.splice(pool.order.end(), pool.order, entry.use);
      entry.frame = frame_;
    }
    return &entry.texture;
  }
  // Stores a texture (or a null one for a picture that could not be made) and makes room.
  const Texture* Insert(const Key& key, Texture texture, bool transient = false) {
    const size_t bytes = static_cast<size_t>(texture.w) * static_cast<size_t>(texture.h) * 4;
    transient = transient && pools_[1].budget > 0;
    auto& entry = entries_[key] = Entry{texture, Add(key, bytes, transient), bytes, transient, frame_};
    MakeRoom(transient);
    return &entry.texture;
  }
  // A new frame begins: what the last one used may go to make room.
  void NextFrame() { ++frame_; }
  // Lets go of what the screen no longer shows: every entry not used in this frame whose
  // key `shown` does not hold for, and every transient one unused for more than
  // `transientFrames` frames (a size passed through while a picture grew).
  template <typename Shown>
  void Sweep(Shown shown, uint64_t transientFrames) {
    for (auto it = entries_.begin(); it != entries_.end();) {
      const Entry& entry = it->second;
      const bool stale = entry.frame != frame_ &&
                         (!shown(it->first) || (entry.transient && frame_ - entry.frame > transientFrames));
      auto next = std::next(it);
      if (stale) Evict(pools_[entry.transient], it->first);
      it = next;
    }
  }
  size_t Count() const { return entries_.size(); }
  // Bytes of lasting and of transient textures.
  size_t Bytes() const { return pools_[0].bytes; }
  size_t TransientBytes() const { return pools_[1].bytes; }
  // The stored entry nearest after `from` in key order that `fits`, marked as used in
  // this frame; `fits` answers for each entry from `from` on, and the search ends where
  // `stop` holds. A transient entry stays transient.
  template <typename Fits, typename Stop>
  const Texture* FindFrom(const Key& from, Fits fits, Stop stop) {
    for (auto it = entries_.lower_bound(from); it != entries_.end() && !stop(it->first); ++it) {
      Entry& entry = it->second;
      if (!entry.texture.texture || !fits(it->first)) continue;
      Pool& pool = pools_[entry.transient];
      pool.order.splice(pool.order.end(), pool.order, entry.use);
      entry.frame = frame_;
      return &entry.texture;
    }
    return nullptr;
  }

 private:
  struct Pool {
    size_t budget;
    size_t bytes = 0;
    std::list<Key> order;  // least recently used first
  };
  struct Entry {
    Texture texture;
    typename std::list<Key>::iterator use;
    size_t bytes = 0;
    bool transient = false;
    uint64_t frame = 0;  // the frame that last used it
  };
  typename std::list<Key>::iterator Add(const Key& key, size_t bytes, bool transient) {
    Pool& pool = pools_[transient];
    pool.order.push_back(key);
    pool.bytes += bytes;
    return std::prev(pool.order.end());
  }
  // What this frame uses stays, even over the budget: it is being drawn.
  void MakeRoom(bool transient) {
    Pool& pool = pools_[transient];
    while (pool.bytes > pool.budget && !pool.order.empty() && entries_.at(pool.order.front()).frame != frame_)
      Evict(pool, pool.order.front());
  }
  void Evict(Pool& pool, const Key& key) {
    auto it = entries_.find(key);
    SDL_DestroyTexture(it->second.texture.texture);
    pool.bytes -= it->second.bytes;
    pool.order.erase(it->second.use);
    entries_.erase(it);
  }
  Pool pools_[2];  // lasting, transient
  std::map<Key, Entry> entries_;
  uint64_t frame_ = 0;
};

}  // namespace sdl
