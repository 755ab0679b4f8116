#include "engine/draw_signature.h"

#include <bit>
#include <functional>
#include <string>

#include "engine/node.h"

namespace engine {

namespace {

// FNV-1a over 64-bit words: fast, and a collision would only skip one redraw.
class Hasher {
 public:
  void Add(uint64_t v) { h_ = (h_ ^ v) * 0x100000001b3ull; }
  void Add(float v) { Add(static_cast<uint64_t>(std::bit_cast<uint32_t>(v))); }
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

void AddImage(Hasher& h, const Image& image) {
  h.Add(image.sprite);
  h.Add(image.color);
  h.Add(static_cast<int>(image.fillMethod));
  h.Add(image.fillAmount);
  h.Add(image.fillFromEnd);
  h.Add(image.fillClockwise);
  h.Add(image.greyOut);
  h.Add(image.preserveAspect);
}

void AddLabel(Hasher& h, const Label& label) {
  h.Add(label.text);
  h.Add(label.fontSize);
  h.Add(label.color);
  h.Add(label.bold);
  h.Add(static_cast<int>(label.hAlign));
  h.Add(static_cast<int>(label.vAlign));
  h.Add(label.wrap);
  h.Add(label.lineSpacing);
  h.Add(label.richText);
}

void AddParticles(Hasher& h, const ParticleEmitter& emitter) {
  h.Add(static_cast<uint64_t>(emitter.particles.size()));
  for (const Particle& p : emitter.particles) {
    h.Add(p.position.x);
    h.Add(p.position.y);
    h.Add(p.rotation);
    h.Add(p.age);
    h.Add(p.life);
    h.Add(p.size);
    h.Add(p.color);
    h.Add(p.sprite);
  }
}

}  // namespace

bool DrawsHeld(const DrawItem& item, const Node* pressed) {
  return item.node == pressed && item.node->button() && item.node->button()->interactable;
}

uint64_t DrawSignature(const DrawItem& item, const Node* pressed) {
  const Node& node = *item.node;
  Hasher h;
  h.Add(item.world);
  h.Add(item.alpha);
  h.Add(item.clipped);
  if (item.clipped) h.Add(item.clip);
  h.Add(item.local);
  if (const Mask* mask = node.mask()) h.Add(mask->showMaskGraphic);
  if (const Image* image = node.image()) {
    AddImage(h, *image);
    h.Add(DrawsHeld(item, pressed));
    if (DrawsHeld(item, pressed)) h.Add(node.button()->pressedDarken);
  }
  if (const Label* label = node.label()) AddLabel(h, *label);
  if (const Hole* hole = node.hole()) {
    h.Add(hole->color);
    const bool open = hole->hole && hole->hole->ActiveInHierarchy();
    h.Add(open);
    if (open) {
      h.Add(hole->hole->WorldTransform());
      h.Add(hole->hole->LocalRect());
    }
  }
  if (const ParticleEmitter* particles = node.particles()) AddParticles(h, *particles);
  return h.Value();
}

uint64_t PictureSignature(const std::vector<DrawItem>& items, const Node* pressed) {
  Hasher h;
  for (const DrawItem& item : items) h.Add(DrawSignature(item, pressed));
  return h.Value();
}

}  // namespace engine
