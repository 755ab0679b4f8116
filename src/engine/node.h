#pragma once
// A scene object: a named node in a tree, with a rectangle transform, a draw order and
// optional parts (image, label, button, mask, hole, particles, animator, behaviours).
// Nodes are owned by their parent; Destroy() takes effect at the end of the frame, so a
// handler may destroy nodes (itself included) while the tree is being walked.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/button.h"
#include "engine/geometry.h"
#include "engine/image.h"
#include "engine/label.h"
#include "engine/mask.h"
#include "engine/particles.h"

namespace engine {

class Animator;
class Behaviour;

// Where a node sits in its parent's rectangle. Anchors are fractions of the parent's
// size (0,0 top-left .. 1,1 bottom-right); the node's pivot is placed at the anchor point
// plus `position`; its size is the anchors' span plus `size`.
struct RectTransform {
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 position{0, 0};
  Vec2 size{100, 100};
  float rotation = 0;  // degrees, counter-clockwise on screen
  Vec2 scale{1, 1};

  // Fills the parent: anchors at the corners, no extra size.
  static RectTransform Stretch() { return {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, 0, {1, 1}}; }
  // A fixed size at a point of the parent (anchor) with the pivot at its centre.
  static RectTransform At(Vec2 anchor, Vec2 position, Vec2 size) {
    return {anchor, anchor, {0.5f, 0.5f}, position, size, 0, {1, 1}};
  }
};

struct PointerEvent {
  Vec2 position;       // canvas coordinates
  Vec2 delta;          // movement since the previous drag event
  Vec2 pressPosition;  // where the pointer went down
};

// What a node does with the pointer. Any handler makes the node a pointer target.
struct PointerHandlers {
  std::function<void(const PointerEvent&)> onDown, onUp, onClick, onDragBegin, onDrag, onDragEnd;
  // The mouse wheel over the node or one of its children: delta.y is the notches turned,
  // positive away from the player (scroll up).
  std::function<void(const PointerEvent&)> onWheel;
  bool Any() const { return onDown || onUp || onClick || onDragBegin || onDrag || onDragEnd || onWheel; }
  bool Drags() const { return onDragBegin || onDrag || onDragEnd; }
};

class Node {
 public:
  explicit Node(std::string name = "Node");
  ~Node();
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  // Tree.
  Node* Parent() const { return parent_; }
  Node* AddChild(std::unique_ptr<Node> child);
  Node* CreateChild(std::string name);
  const std::vector<std::unique_ptr<Node>>& Children() const { return children_; }
  int ChildCount() const { return static_cast<int>(children_.size()); }
  Node* Child(int index) const { return children_.at(static_cast<size_t>(index)).get(); }
  // The descendant at a path of names separated by '/' ("Board/Cell_3_4"); null if none.
  Node* Find(std::string_view path) const;
  // The path from the root to this node ("Canvas/Game/Board").
  std::string Path() const;
  // Moves the child to the end of the list, so it draws over its siblings.
  void SetAsLastSibling();
  int SiblingIndex() const;

  // Destroyed at the end of the frame (by the scene); until then it is inactive.
  void Destroy();
  bool IsDestroyed() const { return destroyed_; }
  // Destroys every child (deferred like Destroy).
  void DestroyChildren();

  // Activity: a node is active in the hierarchy when it and all its ancestors are active.
  bool ActiveSelf() const { return active_; }
  void SetActive(bool active);
  bool ActiveInHierarchy() const;

  // Layout.
  RectTransform rect;
  // Draw order: a node with overrideSorting draws in the layer sortingOrder (higher on
  // top), with its whole subtree; otherwise it draws in its parent's layer, in tree order.
  bool overrideSorting = false;
  int sortingOrder = 0;
  // Multiplies the alpha of this node's subtree.
  float groupAlpha = 1.0f;
  // How the renderer may draw the subtree. Cached: the node and its descendants, all but
  // those set Apart, are drawn as one picture that the renderer keeps while only this
  // node's placement and alpha change, for a group moved whole (a board that pans or
  // shakes); kept at the node's own units on the canvas, so shrunk or grown when drawn.
  // Apart: this subtree is drawn by itself. Inherit: as the parent.
  enum class Layering { Inherit, Cached, Apart };
  Layering layering = Layering::Inherit;
  // A full-screen shade (a dialog's curtain, the fade): on a wide canvas it is drawn and
  // takes the pointer across the whole width, the sides beside the portrait column
  // included, though it is laid out in the column. Its children are placed as usual.
  bool spansCanvas = false;

  // Size in the parent's space and the transform from this node's local space (origin at
  // its pivot) to canvas space. Valid for the current tree; cheap enough to call per frame.
  Vec2 ComputedSize() const;
  Affine WorldTransform() const;
  // Local rectangle: origin at the pivot.
  Rect LocalRect() const;
  // The transform from this node's local space to its parent's local space, given the
  // parent's size and local rectangle; `size` receives this node's size.
  Affine LocalTransform(Vec2 parentSize, const Rect& parentRect, Vec2& size) const;
  // The node's centre in canvas coordinates.
  Vec2 WorldCenter() const;

  // Parts. Created on first use by the accessors.
  Image& GetImage();
  Label& GetLabel();
  Button& GetButton();
  Mask& GetMask();
  Hole& GetHole();
  ParticleEmitter& GetParticles();
  Animator& GetAnimator();
  Image* image() const { return image_.get(); }
  Label* label() const { return label_.get(); }
  Button* button() const { return button_.get(); }
  Mask* mask() const { return mask_.get(); }
  Hole* hole() const { return hole_.get(); }
  ParticleEmitter* particles() const { return particles_.get(); }
  Animator* animator() const { return animator_.get(); }

  PointerHandlers pointer;

  // Behaviours run once per frame while the node is active in the hierarchy.
  Behaviour* AddBehaviour(std::unique_ptr<Behaviour> behaviour);
  template <typename T, typename... Args>
  T* Add(Args&&... args) {
    return static_cast<T*>(AddBehaviour(std::make_unique<T>(std::forward<Args>(args)...)));
  }
  template <typename T>
  T* Get() const {
    for (const auto& b : behaviours_)
      if (auto* t = dynamic_cast<T*>(b.get())) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Behaviour>>& Behaviours() const { return behaviours_; }

  // Removes destroyed descendants now; calls `onRemoved` for each removed subtree root.
  void FlushDestroyed(const std::function<void(Node&)>& onRemoved);

  // Parts that need a call every frame (behaviours, an animator, particles) in this
  // subtree; the scene skips subtrees without any.
  int TickingParts() const { return tickers_; }
  // Some node below this one is waiting to be removed.
  bool HasDestroyedBelow() const { return destroyedBelow_; }
  // Behaviours in this subtree that have run and not yet been told they stopped: a hidden
  // subtree with none has nothing to be told, and the scene passes it by.
  int AwakeBehaviours() const { return awake_; }
  void AdjustAwake(int delta);

 private:
  std::string name_;
  bool active_ = true;
  void AdjustTickers(int delta);
  void MarkDestroyedBelow();

  bool destroyed_ = false;
  bool destroyedBelow_ = false;
  int tickers_ = 0;
  int awake_ = 0;
  Node* parent_ = nullptr;
  std::vector<std::unique_ptr<Node>> children_;
  std::unique_ptr<Image> image_;
  std::unique_ptr<Label> label_;
  std::unique_ptr<Button> button_;
  std::unique_ptr<Mask> mask_;
  std::unique_ptr<Hole> hole_;
  std::unique_ptr<ParticleEmitter> particles_;
  std::unique_ptr<Animator> animator_;
  std::vector<std::unique_ptr<Behaviour>> behaviours_;
};

// A per-frame script on a node. OnEnable runs before its first Update and every time the
// node becomes active again; Update runs once per frame while active.
class Behaviour {
 public:
  virtual ~Behaviour() = default;
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void Update(float /*dt*/) {}
  Node* node() const { return node_; }
  bool enabled = true;

 private:
  friend class Node;
  friend class Scene;
  Node* node_ = nullptr;
  bool wasActive_ = false;
};

// Templates build a fresh subtree each time they are called.
using Template = std::function<std::unique_ptr<Node>()>;

}  // namespace engine
