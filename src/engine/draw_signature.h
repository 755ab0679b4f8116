#pragma once
// Fingerprints of what the tree draws. Two draw items with equal signatures put the same
// pixels on the screen, so the frame loop draws only when the picture's signature moved,
// and a renderer that keeps the last picture redraws only the items whose own signature
// changed.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/scene.h"

namespace engine {

// FNV-1a over 64-bit words: fast, and a collision would only skip one redraw.
class Fingerprint {
 public:
  void Add(uint64_t v) { h_ = (h_ ^ v) * 0x100000001b3ull; }
  // The compilers' own bit cast: the browser build's standard library has no std::bit_cast.
  void Add(float v) { Add(static_cast<uint64_t>(__builtin_bit_cast(uint32_t, v))); }
  void Add(bool v) { Add(static_cast<uint64_t>(v ? 1 : 2)); }
  void Add(int v) { Add(static_cast<uint64_t>(static_cast<uint32_t>(v))); }
  void Add(const std::string& s) { Add(static_cast<uint64_t>(std::hash<std::string>{}(s))); }
  void Add(const Color& c) {
    Add(c.r);
    Add(c.g);
    Add(c.b);
    Add(c.a);
  }
  void Add(const Rect& r) {
    Add(r.x);
    Add(r.y);
    Add(r.w);
    Add(r.h);
  }
  void Add(const Affine& m) {
    Add(m.a);
    Add(m.b);
    Add(m.c);
    Add(m.d);
    Add(m.tx);
    Add(m.ty);
  }
  uint64_t Value() const { return h_; }

 private:
  uint64_t h_ = 0xcbf29ce484222325ull;
};

// The node draws darker because it is the interactable button held down.
bool DrawsHeld(const DrawItem& item, const Node* pressed);
// Whether the item draws lit because a mouse pointer rests on it (never while held).
bool DrawsHovered(const DrawItem& item, const Node* pressed);

// Everything of one item that reaches the pixels: its transform, alpha and clip, and the
// drawn fields of its image, label, hole and particles.
uint64_t DrawSignature(const DrawItem& item, const Node* pressed);

// The fields of a label that decide how its text is set (not where it is drawn).
uint64_t LabelSignature(const Label& label);

// The whole picture: every item's signature, in draw order.
uint64_t PictureSignature(const std::vector<DrawItem>& items, const Node* pressed);

}  // namespace engine
