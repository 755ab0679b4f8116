#include "engine/node.h"

#include <algorithm>
#include <cassert>

#include "engine/animator.h"

namespace engine {

Node::Node(std::string name) : name_(std::move(name)) {}
Node::~Node() = default;

Node* Node::AddChild(std::unique_ptr<Node> child) {
  assert(child && !child->parent_);
  child->parent_ = this;
  if (child->tickers_) AdjustTickers(child->tickers_);
  if (child->awake_) AdjustAwake(child->awake_);
  if (child->destroyed_ || child->destroyedBelow_) MarkDestroyedBelow();
  children_.push_back(std::move(child));
  return children_.back().get();
}

Node* Node::CreateChild(std::string name) { return AddChild(std::make_unique<Node>(std::move(name))); }

Node* Node::Find(std::string_view path) const {
  const Node* current = this;
  while (!path.empty() && current) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const Node* next = nullptr;
    for (const auto& child : current->children_) {
      if (!child->destroyed_ && child->name_ == part) {
        next = child.get();
        break;
      }
    }
    current = next;
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return const_cast<Node*>(current);
}

std::string Node::Path() const {
  return parent_ ? parent_->Path() + "/" + name_ : name_;
}

void Node::SetAsLastSibling() {
  if (!parent_) return;
  auto& siblings = parent_->children_;
  auto it = std::find_if(siblings.begin(), siblings.end(), [&](const auto& n) { return n.get() == this; });
  std::rotate(it, it + 1, siblings.end());
}

int Node::SiblingIndex() const {
  if (!parent_) return 0;
  const auto& siblings = parent_->children_;
  for (size_t i = 0; i < siblings.size(); ++i)
    if (siblings[i].get() == this) return static_cast<int>(i);
  return -1;
}

void Node::Destroy() {
  destroyed_ = true;
  if (parent_) parent_->MarkDestroyedBelow();
}

void Node::DestroyChildren() {
  for (auto& child : children_) child->destroyed_ = true;
  if (!children_.empty()) MarkDestroyedBelow();
}

void Node::MarkDestroyedBelow() {
  // Ancestors of a flagged node are flagged already: stop at the first one.
  for (Node* n = this; n && !n->destroyedBelow_; n = n->parent_) n->destroyedBelow_ = true;
}

void Node::AdjustTickers(int delta) {
  for (Node* n = this; n; n = n->parent_) n->tickers_ += delta;
}

void Node::AdjustAwake(int delta) {
  for (Node* n = this; n; n = n->parent_) n->awake_ += delta;
}

void Node::SetActive(bool active) { active_ = active; }

bool Node::ActiveInHierarchy() const {
  for (const Node* n = this; n; n = n->parent_)
    if (!n->active_ || n->destroyed_) return false;
  return true;
}

Vec2 Node::ComputedSize() const {
  Vec2 parentSize = parent_ ? parent_->ComputedSize() : Vec2{0, 0};
  return {(rect.anchorMax.x - rect.anchorMin.x) * parentSize.x + rect.size.x,
          (rect.anchorMax.y - rect.anchorMin.y) * parentSize.y + rect.size.y};
}

Rect Node::LocalRect() const {
  const Vec2 size = ComputedSize();
  return {-rect.pivot.x * size.x, -rect.pivot.y * size.y, size.x, size.y};
}

Affine Node::LocalTransform(Vec2 parentSize, const Rect& parentRect, Vec2& size) const {
  const Vec2 span{(rect.anchorMax.x - rect.anchorMin.x) * parentSize.x,
                  (rect.anchorMax.y - rect.anchorMin.y) * parentSize.y};
  size = {span.x + rect.size.x, span.y + rect.size.y};
  const Vec2 pivotInParent{parentRect.x + rect.anchorMin.x * parentSize.x + span.x * rect.pivot.x + rect.position.x,
                           parentRect.y + rect.anchorMin.y * parentSize.y + span.y * rect.pivot.y + rect.position.y};
  Affine local = Affine::Translate(pivotInParent);
  if (rect.rotation != 0) local = local * Affine::Rotate(rect.rotation);
  if (rect.scale.x != 1 || rect.scale.y != 1) local = local * Affine::Scale(rect.scale);
  return local;
}

Affine Node::WorldTransform() const {
  Vec2 size;
  if (!parent_) return LocalTransform({0, 0}, {0, 0, 0, 0}, size);
  return parent_->WorldTransform() * LocalTransform(parent_->ComputedSize(), parent_->LocalRect(), size);
}

Vec2 Node::WorldCenter() const {
  const Rect r = LocalRect();
  return WorldTransform().Apply({r.x + r.w / 2, r.y + r.h / 2});
}

Image& Node::GetImage() {
  if (!image_) image_ = std::make_unique<Image>();
  return *image_;
}
Label& Node::GetLabel() {
  if (!label_) label_ = std::make_unique<Label>();
  return *label_;
}
Button& Node::GetButton() {
  if (!button_) button_ = std::make_unique<Button>();
  return *button_;
}
Mask& Node::GetMask() {
  if (!mask_) mask_ = std::make_unique<Mask>();
  return *mask_;
}
Hole& Node::GetHole() {
  if (!hole_) hole_ = std::make_unique<Hole>();
  return *hole_;
}
ParticleEmitter& Node::GetParticles() {
  if (!particles_) {
    particles_ = std::make_unique<ParticleEmitter>();
    AdjustTickers(1);
  }
  return *particles_;
}
Animator& Node::GetAnimator() {
  if (!animator_) {
    animator_ = std::make_unique<Animator>(*this);
    AdjustTickers(1);
  }
  return *animator_;
}

Behaviour* Node::AddBehaviour(std::unique_ptr<Behaviour> behaviour) {
  AdjustTickers(1);
  behaviour->node_ = this;
  behaviours_.push_back(std::move(behaviour));
  return behaviours_.back().get();
}

void Node::FlushDestroyed(const std::function<void(Node&)>& onRemoved) {
  if (!destroyedBelow_) return;
  destroyedBelow_ = false;
  // Children first, so a subtree removed below reports before its parent goes.
  for (auto& child : children_)
    if (!child->destroyed_) child->FlushDestroyed(onRemoved);
  auto removed = std::stable_partition(children_.begin(), children_.end(),
                                       [](const auto& child) { return !child->destroyed_; });
  if (removed == children_.end()) return;
  std::vector<std::unique_ptr<Node>> doomed(std::make_move_iterator(removed), std::make_move_iterator(children_.end()));
  children_.erase(removed, children_.end());
  for (auto& node : doomed) {
    if (node->tickers_) AdjustTickers(-node->tickers_);
    if (node->awake_) AdjustAwake(-node->awake_);
    if (onRemoved) onRemoved(*node);
    node->parent_ = nullptr;
  }
}

}  // namespace engine
