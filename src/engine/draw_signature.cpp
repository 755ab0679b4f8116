#include "engine/draw_signature.h"

#include "engine/node.h"

namespace engine {

namespace {

void AddImage(Fingerprint& h, const Image& image) {
  h.Add(image.sprite);
  h.Add(image.color);
  h.Add(static_cast<int>(image.fillMethod));
  h.Add(image.fillAmount);
  h.Add(image.fillFromEnd);
  h.Add(image.fillClockwise);
  h.Add(image.greyOut);
  h.Add(image.preserveAspect);
}

void AddLabel(Fingerprint& h, const Label& label) {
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

void AddParticles(Fingerprint& h, const ParticleEmitter& emitter) {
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

bool DrawsHovered(const DrawItem& item, const Node* pressed) {
  const Button* button = item.node->button();
  return item.node != pressed && button && button->interactable && button->hovered && button->hoverLighten > 0;
}

uint64_t DrawSignature(const DrawItem& item, const Node* pressed) {
  const Node& node = *item.node;
  Fingerprint h;
  h.Add(item.world);
  h.Add(item.alpha);
  h.Add(item.clipped);
  if (item.clipped) h.Add(item.clip);
  h.Add(item.local);
  h.Add(item.layer != nullptr);  // drawn with its layer's picture, or by itself
  if (const Mask* mask = node.mask()) h.Add(mask->showMaskGraphic);
  if (const Image* image = node.image()) {
    AddImage(h, *image);
    h.Add(DrawsHeld(item, pressed));
    if (DrawsHeld(item, pressed)) h.Add(node.button()->pressedDarken);
    h.Add(DrawsHovered(item, pressed));
    if (DrawsHovered(item, pressed)) h.Add(node.button()->hoverLighten);
  }
  if (const Label* label = node.label()) {
    AddLabel(h, *label);
    // Drawn, not laid out: a lit link changes the colour of its words only.
    const bool lit = label->doesColorChangeOnHover && !label->hoveredLink.empty();
    if (lit) h.Add(label->hoveredLink);
    if (lit) h.Add(label->hoverColor);
  }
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

uint64_t LabelSignature(const Label& label) {
  Fingerprint h;
  AddLabel(h, label);
  return h.Value();
}

uint64_t PictureSignature(const std::vector<DrawItem>& items, const Node* pressed) {
  Fingerprint h;
  for (const DrawItem& item : items) h.Add(DrawSignature(item, pressed));
  return h.Value();
}

}  // namespace engine
