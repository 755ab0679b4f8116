#pragma once
// Where the picture changed between two frames, in pixels: the renderer of a target that
// keeps its pixels (a window's surface) redraws and presents only there.
//
// Each drawn item is known by its node, its signature (equal signatures draw the same
// pixels) and the pixels it may touch. A region is damaged where an item appeared,
// disappeared or changed (its old and its new place), and where two unchanged items that
// overlap swapped places in the draw order.

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "engine/scene.h"

namespace sdl {

class DamageTracker {
 public:
  // Compares this frame's items with the last frame's and fills `bounds` (one per item,
  // measured only for items that changed: `measure` is called for those) and `damaged`
  // (a few rectangles covering every changed pixel, inside `canvas`). False for the first
  // frame and the one after Forget(): then everything is to be drawn.
  bool Update(const std::vector<engine::DrawItem>& items, const std::vector<uint64_t>& signatures,
              const std::function<SDL_Rect(size_t)>& measure, const SDL_Rect& canvas, std::vector<SDL_Rect>& bounds,
              std::vector<SDL_Rect>& damaged);
  // How the node's item was drawn last: the same under any clip (filled and turned
  // shapes, pictures copied pixel for pixel), or only when drawn whole (scaled copies).
  void SetClipExact(const engine::Node* node, bool exact) {
    if (auto it = last_.find(node); it != last_.end()) it->second.clipExact = exact;
  }
  // Grows the damaged rectangles until none cuts through an item that must be drawn
  // whole; `bounds` are this frame's, as Update() gave them.
  void Grow(const std::vector<SDL_Rect>& bounds, const SDL_Rect& canvas, std::vector<SDL_Rect>& damaged) const;
  // The item at `index` of the last Update() changed (or is new) in that frame.
  bool Changed(size_t index) const { return index < changed_.size() && changed_[index]; }
  // The bounds the node had in the last Update(); empty when it was not drawn.
  SDL_Rect BoundsOf(const engine::Node* node) const {
    auto it = last_.find(node);
    return it == last_.end() ? SDL_Rect{0, 0, 0, 0} : it->second.bounds;
  }
  void Forget() {
    last_.clear();
    forgotten_ = true;
  }

 private:
  struct Seen {
    uint64_t signature;
    SDL_Rect bounds;
    size_t index;
    bool clipExact = false;
  };
  std::vector<const engine::Node*> order_;  // this frame's nodes, by item
  std::vector<char> changed_;
  std::unordered_map<const engine::Node*, Seen> last_;
  bool forgotten_ = true;
};

// Merges rectangles that touch or lie close into fewer, larger ones; many small ones, or
// ones that cover most of the canvas, become one. Empty rectangles are dropped.
std::vector<SDL_Rect> MergeDamage(std::vector<SDL_Rect> rects, const SDL_Rect& canvas);

}  // namespace sdl
