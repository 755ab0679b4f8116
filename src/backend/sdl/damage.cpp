#include "backend/sdl/damage.h"

#include <algorithm>

namespace sdl {

namespace {

// Rectangles closer than this merge: redrawing a thin gap costs less than another pass.
constexpr int kNear = 16;
// Past this many separate regions, the two whose joining adds the least area are joined:
// each region costs a pass over the draw list.
constexpr size_t kMaxRegions = 12;

bool Empty(const SDL_Rect& r) { return r.w <= 0 || r.h <= 0; }

SDL_Rect Union(const SDL_Rect& a, const SDL_Rect& b) {
  SDL_Rect u;
  SDL_UnionRect(&a, &b, &u);
  return u;
}

bool Near(const SDL_Rect& a, const SDL_Rect& b) {
  const SDL_Rect grown{a.x - kNear, a.y - kNear, a.w + 2 * kNear, a.h + 2 * kNear};
  return SDL_HasIntersection(&grown, &b) == SDL_TRUE;
}

long long Area(const SDL_Rect& r) { return static_cast<long long>(r.w) * r.h; }

}  // namespace

std::vector<SDL_Rect> MergeDamage(std::vector<SDL_Rect> rects, const SDL_Rect& canvas) {
  std::vector<SDL_Rect> merged;
  for (SDL_Rect r : rects) {
    SDL_Rect inside;
    if (Empty(r) || !SDL_IntersectRect(&r, &canvas, &inside)) continue;
    // Grow the new rectangle over every one it comes near, until none is left near it.
    for (bool grew = true; grew;) {
      grew = false;
      for (size_t i = 0; i < merged.size(); ++i) {
        if (!Near(merged[i], inside)) continue;
        inside = Union(inside, merged[i]);
        merged.erase(merged.begin() + static_cast<long>(i));
        grew = true;
        break;
      }
    }
    merged.push_back(inside);
  }
  // Small animations scattered over the screen (fires on both boards, a pulsing aim, the
  // turn timer) stay separate regions rather than one box over nearly everything.
  while (merged.size() > kMaxRegions) {
    size_t bestI = 0, bestJ = 1;
    long long bestGrowth = -1;
    for (size_t i = 0; i < merged.size(); ++i)
      for (size_t j = i + 1; j < merged.size(); ++j) {
        const long long growth = Area(Union(merged[i], merged[j])) - Area(merged[i]) - Area(merged[j]);
        if (bestGrowth < 0 || growth < bestGrowth) {
          bestGrowth = growth;
          bestI = i;
          bestJ = j;
        }
      }
    merged[bestI] = Union(merged[bestI], merged[bestJ]);
    merged.erase(merged.begin() + static_cast<long>(bestJ));
  }
  long long area = 0;
  for (const SDL_Rect& r : merged) area += Area(r);
  if (area * 10 > Area(canvas) * 6) return {canvas};
  return merged;
}

bool DamageTracker::Update(const std::vector<engine::DrawItem>& items, const std::vector<uint64_t>& signatures,
                           const std::function<SDL_Rect(size_t)>& measure, const SDL_Rect& canvas,
                           std::vector<SDL_Rect>& bounds, std::vector<SDL_Rect>& damaged) {
  std::vector<SDL_Rect> dirty;
  std::unordered_map<const engine::Node*, Seen> now;
  now.reserve(items.size());
  bounds.resize(items.size());
  changed_.assign(items.size(), 1);
  size_t latestOld = 0;
  bool anyOld = false;
  for (size_t i = 0; i < items.size(); ++i) {
    const engine::Node* node = items[i].node;
    auto old = last_.find(node);
    if (old != last_.end() && old->second.signature == signatures[i]) {
      bounds[i] = old->second.bounds;
      changed_[i] = 0;
      // Drawn the same, but now before an item it used to be drawn after: where they
      // overlap, the order of the pixels changed.
      if (anyOld && old->second.index < latestOld) dirty.push_back(bounds[i]);
      latestOld = std::max(latestOld, old->second.index);
      anyOld = true;
    } else {
      bounds[i] = measure(i);
      dirty.push_back(bounds[i]);
      if (old != last_.end()) dirty.push_back(old->second.bounds);
    }
    const bool exact = old != last_.end() && old->second.signature == signatures[i] && old->second.clipExact;
    now[node] = {signatures[i], bounds[i], i, exact};
  }
  for (const auto& [node, seen] : last_)
    if (!now.count(node)) dirty.push_back(seen.bounds);
  last_ = std::move(now);
  order_.resize(items.size());
  for (size_t i = 0; i < items.size(); ++i) order_[i] = items[i].node;
  if (forgotten_) {
    forgotten_ = false;
    damaged.clear();
    return false;
  }
  damaged = MergeDamage(std::move(dirty), canvas);
  return true;
}

void DamageTracker::Grow(const std::vector<SDL_Rect>& bounds, const SDL_Rect& canvas,
                         std::vector<SDL_Rect>& damaged) const {
  for (bool grew = true; grew;) {
    grew = false;
    for (SDL_Rect& area : damaged) {
      for (size_t i = 0; i < bounds.size(); ++i) {
        if (!SDL_HasIntersection(&bounds[i], &area)) continue;
        SDL_Rect both;
        SDL_UnionRect(&area, &bounds[i], &both);
        if (SDL_RectEquals(&both, &area)) continue;  // already inside
        auto seen = last_.find(order_[i]);
        if (seen != last_.end() && seen->second.clipExact) continue;
        area = both;
        grew = true;
      }
    }
    // Grown rectangles may now overlap: merge them, and look again.
    if (grew) damaged = MergeDamage(std::move(damaged), canvas);
  }
}

}  // namespace sdl
