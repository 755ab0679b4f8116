#pragma once
// Fingerprints of what the tree draws. Two draw items with equal signatures put the same
// pixels on the screen, so the frame loop draws only when the picture's signature moved,
// and a renderer that keeps the last picture redraws only the items whose own signature
// changed.

#include <cstdint>
#include <vector>

#include "engine/scene.h"

namespace engine {

// The node draws darker because it is the interactable button held down.
bool DrawsHeld(const DrawItem& item, const Node* pressed);

// Everything of one item that reaches the pixels: its transform, alpha and clip, and the
// drawn fields of its image, label, hole and particles.
uint64_t DrawSignature(const DrawItem& item, const Node* pressed);

// The whole picture: every item's signature, in draw order.
uint64_t PictureSignature(const std::vector<DrawItem>& items, const Node* pressed);

}  // namespace engine
