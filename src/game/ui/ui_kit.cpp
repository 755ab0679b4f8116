#include "game/ui/ui_kit.h"

#include <algorithm>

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
  n->spansCanvas = true;             // over a wide game screen too
  return n;
}

float AmountWidth(const std::string& amount, float fontSize) {
  float em = 0;
  for (unsigned char c : amount) em += c == ' ' ? 0.35f : 0.7f;
  return em * fontSize;
}

std::string Elided(const std::string& text, float width, float fontSize) {
  const auto isStart = [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; };
  const size_t fits = std::max<size_t>(1, static_cast<size_t>(width / (0.7f * fontSize)));
  const size_t characters = static_cast<size_t>(std::count_if(text.begin(), text.end(), isStart));
  if (characters <= fits) return text;
  // The ellipsis takes the last place.
  size_t kept = 0, at = 0;
  for (; at < text.size(); ++at) {
    if (isStart(text[at]) && kept++ == fits - 1) break;
  }
  return text.substr(0, at) + "\u2026";
}

namespace {

// The pill's size for the amount it shows: the amount's box widens as far as the text
// needs, the pill with it, about the pill's right edge.
class CoinPillFit final : public engine::Behaviour {
 public:
  CoinPillFit(Vec2 centre, Vec2 size, float amountWidth) : centre_(centre), size_(size), amountWidth_(amountWidth) {}
  void Update(float) override {
    Node* pill = node()->Parent();
    const engine::Label* label = node()->label();
    if (pill == nullptr || label == nullptr || label->text == shown_) return;
    shown_ = label->text;
    const float extra = std::max(0.0f, AmountWidth(shown_, label->fontSize) + 4 - amountWidth_);
    pill->rect.position.x = centre_.x - extra / 2;
    pill->rect.size.x = size_.x + extra;
    node()->rect.position.x = size_.x - amountWidth_ / 2 - 16 + extra / 2;
    node()->rect.size.x = amountWidth_ + extra;
  }

 private:
  Vec2 centre_, size_;
  float amountWidth_;
  std::string shown_;
};

}  // namespace

Node* CoinBalance(Node& parent, const std::string& name, Vec2 centre) {
  // A dark pill: the navy button's shape, shaded down, so it does not read as a button.
  constexpr Vec2 kSize{260, 72};
  constexpr float kAmountWidth = 162;
  Node* n = Image(parent, name, "timer_bar_back", centre, kSize);
  Image(*n, "Coin", "coin", {40, 36}, {56, 56});
  // A clear gap after the coin: the amount must not read as touching it.
  Node* amount = BoundText(*n, "Amount", "", {163, 36}, {kAmountWidth, 56}, 36, true, kGold, engine::HAlign::Left);
  amount->GetLabel().wrap = false;
  amount->Add<CoinTextUpdater>();
  amount->Add<CoinPillFit>(centre, kSize, kAmountWidth);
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
