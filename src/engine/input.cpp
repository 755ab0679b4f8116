#include "engine/input.h"

#include <cmath>

#include "engine/node.h"
#include "engine/scene.h"

namespace engine {

namespace {

void Call(const std::function<void(const PointerEvent&)>& handler, const PointerEvent& e) {
  if (handler) handler(e);
}

const Label::LinkArea* LinkAt(const Node& node, Vec2 position) {
  const Label* label = node.label();
  if (!label || !label->onLink) return nullptr;
  const Vec2 local = node.WorldTransform().Inverse().Apply(position);
  for (const auto& link : label->linkAreas)
    if (link.area.Contains(local)) return &link;
  return nullptr;
}

void ClickLinks(Node& node, Vec2 position) {
  // A copy: the handler may change the label's links.
  if (const Label::LinkArea* link = LinkAt(node, position)) node.label()->onLink(std::string(link->id));
}

}  // namespace

void Input::Forget(const Node& node) {
  if (pressed_ == &node) {
    pressed_ = nullptr;
    dragging_ = false;
  }
  if (hovered_ == &node) {
    hovered_ = nullptr;
    rehover_ = true;  // what lies under the pointer now is found in the next frame
  }
}

void Input::Hover(Node* node, Vec2 position) {
  if (hovered_ != node) {
    if (hovered_ && !hovered_->IsDestroyed()) {
      if (Button* button = hovered_->button()) button->hovered = false;
      if (Label* label = hovered_->label()) label->hoveredLink.clear();
    }
    hovered_ = node;
    if (hovered_)
      if (Button* button = hovered_->button()) button->hovered = true;
  }
  if (!hovered_ || !hovered_->label()) return;
  const Label::LinkArea* link = LinkAt(*hovered_, position);
  const std::string id = link ? link->id : std::string();
  if (hovered_->label()->hoveredLink != id) hovered_->label()->hoveredLink = id;
}

void Input::Dispatch(Scene& scene) {
  backThisFrame_ = false;
  std::vector<Event> events;
  events.swap(queue_);
  bool pointerEvents = false;
  for (const Event& e : events) {
    PointerEvent pe{e.position, e.position - lastPosition_, pressPosition_};
    // A mouse that presses and drags is still where it hovers afterwards.
    if (hoverKnown_ && (e.kind == Kind::Down || e.kind == Kind::Move || e.kind == Kind::Up)) hoverPosition_ = e.position;
    pointerEvents = pointerEvents || e.kind == Kind::Down || e.kind == Kind::Move || e.kind == Kind::Up ||
                    e.kind == Kind::Hover || e.kind == Kind::Leave;
    switch (e.kind) {
      case Kind::Down: {
        pressed_ = scene.HitTest(e.position);
        dragging_ = false;
        pressPosition_ = lastPosition_ = e.position;
        pe = {e.position, {0, 0}, e.position};
        if (pressed_) Call(pressed_->pointer.onDown, pe);
        break;
      }
      case Kind::Move: {
        lastPosition_ = e.position;
        // A handler may have destroyed the pressed node: never touch one that is going.
        if (!pressed_ || pressed_->IsDestroyed()) break;
        if (!dragging_ && pressed_->pointer.Drags()) {
          const Vec2 d = e.position - pressPosition_;
          if (std::hypot(d.x, d.y) >= dragThreshold) {
            dragging_ = true;
            Call(pressed_->pointer.onDragBegin, pe);
          }
        }
        if (dragging_ && pressed_ && !pressed_->IsDestroyed()) Call(pressed_->pointer.onDrag, pe);
        break;
      }
      case Kind::Up: {
        lastPosition_ = e.position;
        Node* node = pressed_;
        pressed_ = nullptr;
        if (!node || node->IsDestroyed()) break;
        if (dragging_) {
          dragging_ = false;
          Call(node->pointer.onDragEnd, pe);
          break;
        }
        Call(node->pointer.onUp, pe);
        if (node->IsDestroyed() || scene.HitTest(e.position) != node) break;
        if (Button* button = node->button(); button && button->interactable && button->onClick) button->onClick();
        if (!node->IsDestroyed()) Call(node->pointer.onClick, pe);
        if (!node->IsDestroyed()) ClickLinks(*node, e.position);
        break;
      }
      case Kind::Hover:
        hoverKnown_ = true;
        hoverPosition_ = e.position;
        break;
      case Kind::Leave:
        hoverKnown_ = false;
        break;
      case Kind::Wheel:
        for (Node* n = scene.HitTest(e.position); n != nullptr; n = n->Parent())
          if (n->pointer.onWheel) {
            n->pointer.onWheel({e.position, {0, e.notches}, e.position});
            break;
          }
        break;
      case Kind::Back: backThisFrame_ = backThisFrame_ || !paused_; break;
      case Kind::Pause:
      case Kind::Resume:
        paused_ = e.kind == Kind::Pause;
        for (auto& listener : onPause) listener(e.kind == Kind::Pause);
        break;
      case Kind::FocusGained:
      case Kind::FocusLost:
        for (auto& listener : onFocus) listener(e.kind == Kind::FocusGained);
        break;
    }
  }
  // A hit test walks the whole scene, so it runs only after pointer events (a click that
  // opens a popup included) or once the hovered node has gone from the screen; a resting
  // pointer costs nothing. Nothing hovers while a press is held.
  const bool gone = hovered_ && (hovered_->IsDestroyed() || !hovered_->ActiveInHierarchy());
  if (pointerEvents || gone || rehover_)
    Hover(hoverKnown_ && !pressed_ ? scene.HitTest(hoverPosition_) : nullptr, hoverPosition_);
  rehover_ = false;
}

}  // namespace engine
