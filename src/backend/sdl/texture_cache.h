#pragma once
// Textures by key, within a budget of bytes: the least recently used go first. A missing
// picture is remembered too (as a null texture), so it is not looked for every frame.

#include <SDL.h>

#include <cstddef>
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
  explicit TextureCache(size_t budgetBytes) : budget_(budgetBytes) {}
  ~TextureCache() {
    for (auto& [key, entry] : entries_) SDL_DestroyTexture(entry.texture.texture);
  }
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  // The entry for `key`, marked as just used; null when there is none.
  const Texture* Find(const Key& key) {
    auto it = entries_.find(key);
    if (it == entries_.end()) return nullptr;
    order_.splice(order_.end(), order_, it->second.use);
    return &it->second.texture;
  }
  // Stores a texture (or a null one for a picture that could not be made) and makes room.
  const Texture* Insert(const Key& key, Texture texture) {
    const size_t bytes = static_cast<size_t>(texture.w) * static_cast<size_t>(texture.h) * 4;
    order_.push_back(key);
    auto& entry = entries_[key] = Entry{texture, std::prev(order_.end()), bytes};
    bytes_ += bytes;
    while (bytes_ > budget_ && order_.size() > 1) Evict(order_.front());
    return &entry.texture;
  }
  size_t Bytes() const { return bytes_; }

 private:
  struct Entry {
    Texture texture;
    typename std::list<Key>::iterator use;
    size_t bytes = 0;
  };
  void Evict(const Key& key) {
    auto it = entries_.find(key);
    SDL_DestroyTexture(it->second.texture.texture);
    bytes_ -= it->second.bytes;
    order_.erase(it->second.use);
    entries_.erase(it);
  }
  size_t budget_;
  size_t bytes_ = 0;
  std::map<Key, Entry> entries_;
  std::list<Key> order_;  // least recently used first
};

}  // namespace sdl
