#pragma once
// Pointer and app events. Backends (or tests) queue raw events; at the start of a frame
// the queue is dispatched to the top-most node hit at the pointer: down, up, click
// (down and up on the same node without a drag), drag begin / drag / drag end. A mouse
// that moves with no button held hovers: the top-most node under it is marked hovered
// (its button, and the link of its label under the pointer), again after every pointer
// event and when the hovered node leaves the screen.
// The mouse wheel goes to the nearest node under the pointer, or above it, that takes it.
// The back key, pause/resume and focus are reported to listeners.

#include <functional>
#include <vector>

#include "engine/geometry.h"

namespace engine {

class Node;
class Scene;

class Input {
 public:
  // Raw events, in canvas coordinates. Safe to call at any time on the main thread.
  void PointerDown(Vec2 position) { queue_.push_back({Kind::Down, position}); }
  void PointerMove(Vec2 position) { queue_.push_back({Kind::Move, position}); }
  void PointerUp(Vec2 position) { queue_.push_back({Kind::Up, position}); }
  // A mouse moved with no button held; touch screens never send this.
  void PointerHover(Vec2 position) { queue_.push_back({Kind::Hover, position}); }
  // The pointer left the window: nothing is hovered.
  void PointerLeave() { queue_.push_back({Kind::Leave, {}}); }
  // The mouse wheel turned `notches` (positive: away from the player) at `position`.
  void Wheel(Vec2 position, float notches) { queue_.push_back({Kind::Wheel, position, notches}); }
  void BackKey() { queue_.push_back({Kind::Back, {}}); }
  void Pause(bool paused) { queue_.push_back({paused ? Kind::Pause : Kind::Resume, {}}); }
  void Focus(bool focused) { queue_.push_back({focused ? Kind::FocusGained : Kind::FocusLost, {}}); }

  // Events wait for the next frame's dispatch.
  bool HasPending() const { return !queue_.empty(); }

  // The back key went down during this frame. While the app is paused (another screen,
  // such as a full-screen ad, is in front of it) the key belongs to that screen.
  bool BackKeyDown() const { return backThisFrame_; }

  std::vector<std::function<void(bool paused)>> onPause;
  std::vector<std::function<void(bool focused)>> onFocus;

  // Movement beyond which a press becomes a drag, in canvas units.
  float dragThreshold = 12.0f;

  // Runs the queued events against the scene; the frame loop calls it first.
  void Dispatch(Scene& scene);

  // The node currently held down, if any.
  Node* Pressed() const { return pressed_; }
  // The node the mouse pointer rests on, if any.
  Node* Hovered() const { return hovered_; }
  // Forgets a node that is about to be removed.
  void Forget(const Node& node);

 private:
  enum class Kind { Down, Move, Up, Hover, Leave, Wheel, Back, Pause, Resume, FocusGained, FocusLost };
  struct Event {
    Kind kind;
    Vec2 position;
    float notches = 0;
  };
  std::vector<Event> queue_;
  bool backThisFrame_ = false;
  bool paused_ = false;
  void Hover(Node* node, Vec2 position);

  Node* pressed_ = nullptr;
  Node* hovered_ = nullptr;
  bool hoverKnown_ = false;  // a mouse pointer is in the window, at hoverPosition_
  bool rehover_ = false;     // the hovered node was removed: hit-test again
  Vec2 hoverPosition_;
  bool dragging_ = false;
  Vec2 pressPosition_;
  Vec2 lastPosition_;
};

}  // namespace engine
