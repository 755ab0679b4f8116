#include "game/ui/ui_kit.h"

#include "engine/animator.h"
#include "game/economy/coin_text_updater.h"
#include "game/text/set_text.h"

namespace Marivo::ui {

using engine::Node;
using engine::RectTransform;
using engine::Vec2;

Node* Group(Node& parent, const std::string& name) {
  Node* n = parent.CreateChild(name);
  n->rect = RectTransform::Stretch();
  return n;
}

Node* BoundText(Node& parent, const std::string& name, const std::string& key, Vec2 centre, Vec2 size,
                float fontSize, bool bold, engine::Color color, engine::HAlign align) {
  // Wrapping, so a long translation takes a second line rather than running out.
  Node* n = Text(parent, name, std::string(), centre, size, fontSize, bold, color, align, true);
  if (!key.empty()) n->Add<SetText>(key);
  return n;
}

Node* Button(Node& parent, const std::string& name, const std::string& sprite, Vec2 centre, Vec2 size,
             const std::string& key, std::function<void()> onClick, float fontSize) {
  Node* n = Image(parent, name, sprite, centre, size);
  n->GetImage().raycastTarget = true;
  n->GetButton().onClick = std::move(onClick);
  // The label sits a little above the middle, on the button's face above its lip.
  if (!key.empty()) BoundText(*n, "Text", key, {size.x / 2, size.y / 2 - 5}, {size.x - 48, size.y - 24}, fontSize, true);
  return n;
}

Node* IconButton(Node& parent, const std::string& name, const std::string& icon, Vec2 centre, float size,
                 std::function<void()> onClick) {
  Node* n = Button(parent, name, "button_round", centre, {size, size}, "", std::move(onClick));
  Image(*n, "Icon", icon, {size / 2, size / 2 - 4}, {size * 0.57f, size * 0.57f});
  return n;
}

Node* Curtain(Node& parent, const std::string& name) {
  Node* n = Group(parent, name);
  n->GetImage().color = kCurtain;  // a raycast image: taps behind it do nothing
  return n;
}

Node* CoinBalance(Node& parent, const std::string& name, Vec2 centre) {
  // A dark pill: the navy button's shape, shaded down, so it does not read as a button.
  Node* n = Image(parent, name, "timer_bar_back", centre, {260, 72});
  Image(*n, "Coin", "coin", {40, 36}, {56, 56});
  // A clear gap after the coin: the amount must not read as touching it.
  Node* amount = BoundText(*n, "Amount", "", {163, 36}, {162, 56}, 36, true, kGold, engine::HAlign::Left);
  amount->GetLabel().wrap = false;
  amount->Add<CoinTextUpdater>();
  return n;
}

void AddEnterAnimation(Node& panel, const std::string& state) {
  auto& animator = panel.GetAnimator();
  engine::Clip idle;
  idle.length = 0.1f;
  idle.loop = true;
  animator.AddState("Idle", idle);
  engine::Clip enter;
  enter.length = 0.2f;
  using engine::Ease;
  using engine::Property;
  enter.tracks.push_back({"", Property::Scale, {{0, 0.9f}, {0.2f, 1, Ease::Out}}, nullptr});
  enter.tracks.push_back({"", Property::GroupAlpha, {{0, 0}, {0.2f, 1, Ease::Out}}, nullptr});
  animator.AddState(state, enter);
  animator.AddTransition({state, "Idle", {}, true});
}

void PlayEnter(Node& panel, const std::string& state) {
  if (panel.animator() != nullptr) panel.GetAnimator().Play(state);
}

}  // namespace Marivo::ui
