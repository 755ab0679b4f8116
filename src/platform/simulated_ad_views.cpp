#include "platform/simulated_ad_views.h"

#include <algorithm>

#include <array>
#include <string>

#include "engine/node.h"
#include "engine/scene.h"

namespace platform {

namespace {

struct Creative {
  const char* sprite;
  const char* title;  // a name: the same in every language
};

// Made-up advertisers, drawn with the game's own sprites; their lines are in
// SimulatedAdTexts::taglines, in this order.
constexpr std::array<Creative, 3> kCreatives{{
    {"ship_skin_6", "HARBOUR TYCOON"},
    {"avatar_3", "PARROT POST"},
    {"plane_3", "SKY PATROL"},
}};

size_t CreativeIndex(int index) { return static_cast<size_t>(index) % kCreatives.size(); }
const Creative& CreativeAt(int index) { return kCreatives[CreativeIndex(index)]; }

const engine::Color kFoam = engine::Color::Hex("#EAF5FF");
const engine::Color kSky = engine::Color::Hex("#8CC6F0");
const engine::Color kNavy = engine::Color::Hex("#0A1A33");
const engine::Color kNavyPanel = engine::Color::Hex("#163563");
const engine::Color kGold = engine::Color::Hex("#FFC53D");
const engine::Color kInk = engine::Color::Hex("#020814");

engine::Node* Box(engine::Node& parent, const char* name, engine::RectTransform rect) {
  engine::Node* node = parent.CreateChild(name);
  node->rect = rect;
  return node;
}

engine::Label& Text(engine::Node& node, const std::string& text, float size, engine::Color color, bool bold) {
  auto& label = node.GetLabel();
  label.text = text;
  label.fontSize = size;
  label.color = color;
  label.bold = bold;
  return label;
}

engine::Image& Picture(engine::Node& node, const char* sprite, engine::Color color = {}) {
  auto& image = node.GetImage();
  image.sprite = sprite;
  image.color = color;
  image.preserveAspect = true;
  image.raycastTarget = false;
  return image;
}

// A plain rectangle of one colour that lets touches through.
// The smallest text on the canvas, as in the game's own screens.
constexpr float kSmallest = 28;

engine::Image& Flat(engine::Node& node, engine::Color color) {
  auto& image = node.GetImage();
  image.color = color;
  image.raycastTarget = false;
  return image;
}

// The yellow "Ad" tag every advertisement carries.
void AdBadge(engine::Node& parent, engine::RectTransform rect, float fontSize) {
  engine::Node* badge = Box(parent, "Badge", rect);
  Flat(*badge, kGold);
  Text(*badge, "Ad", fontSize, kNavy, true);
}

}  // namespace

FullScreenAdView BuildFullScreenAd(engine::Node& parent, SimulatedAdLook look, bool testAd, int creative,
                                   const SimulatedAdTexts& texts, std::function<void()> onClose) {
  const Creative& c = CreativeAt(creative);
  engine::Node* root = parent.CreateChild("AdOverlay");
  root->rect = engine::RectTransform::Stretch();
  root->overrideSorting = true;
  root->sortingOrder = 900;
  // The backdrop takes every touch: nothing of the game below is reachable. It covers a
  // wide window whole, as a full-screen advertisement does; the picture keeps its shape.
  root->GetImage().color = kNavy;
  root->spansCanvas = true;
  Box(*root, "Picture", engine::RectTransform::Stretch())->GetImage().sprite = "background_menu";
  Flat(*Box(*root, "Shade", engine::RectTransform::Stretch()), kNavy.WithAlpha(0.55f));

  // No text of an overlay is smaller than the game's own smallest (28 px on the canvas).
  AdBadge(*root, {{0, 0}, {0, 0}, {0, 0}, {24, 40}, {76, 44}}, kSmallest);
  if (testAd) {
    auto& label = Text(*Box(*root, "TestLabel", {{0, 0}, {0, 0}, {0, 0}, {112, 40}, {400, 44}}), texts.testAd, kSmallest,
                       kFoam, true);
    label.hAlign = engine::HAlign::Left;
  }

  engine::Node* poster = Box(*root, "Poster", engine::RectTransform::At({0.5f, 0}, {0, 500}, {380, 380}));
  Picture(*poster, c.sprite);
  Text(*Box(*root, "Title", engine::RectTransform::At({0.5f, 0}, {0, 760}, {640, 72})), c.title, 54, kFoam, true);
  Text(*Box(*root, "Tagline", engine::RectTransform::At({0.5f, 0}, {0, 850}, {600, 96})), texts.taglines[CreativeIndex(creative)], 32, kSky, false);
  engine::Node* cta = Box(*root, "Cta", engine::RectTransform::At({0.5f, 0}, {0, 1010}, {400, 112}));
  Picture(*cta, "button_primary");
  engine::Node* ctaText = Box(*cta, "Text", engine::RectTransform::Stretch());
  ctaText->rect.position = {0, -5};
  Text(*ctaText, texts.playFree, 38, {}, true);
  Text(*Box(*root, "Sponsor", engine::RectTransform::At({0.5f, 0}, {0, 1140}, {640, 40})),
       texts.sponsor, kSmallest, kSky.WithAlpha(0.8f), false);

  // Top right: the countdown ring, then (or at once, for rewarded videos) the close button.
  engine::Node* countdown = Box(*root, "Countdown", {{1, 0}, {1, 0}, {1, 0}, {-24, 24}, {96, 96}});
  Picture(*countdown, "cooldown_ring", kInk.WithAlpha(0.6f));
  engine::Node* ring = Box(*countdown, "Ring", engine::RectTransform::Stretch());
  auto& fill = Picture(*ring, "cooldown_ring", kFoam.WithAlpha(0.9f));
  fill.fillMethod = engine::FillMethod::Radial;
  engine::Node* hole = Box(*countdown, "Hole", engine::RectTransform::Stretch());
  hole->rect.size = {-16, -16};
  Picture(*hole, "cooldown_ring", kNavy);
  Text(*Box(*countdown, "Seconds", engine::RectTransform::Stretch()), "", 36, kFoam, true);

  engine::Node* close = Box(*root, "Close", {{1, 0}, {1, 0}, {1, 0}, {-24, 24}, {96, 96}});
  Picture(*close, "button_round");
  close->GetImage().raycastTarget = true;
  close->GetButton().onClick = std::move(onClose);
  engine::Node* cross = Box(*close, "Icon", engine::RectTransform::Stretch());
  cross->rect.size = {-40, -40};
  Picture(*cross, "icon_close");
  close->SetActive(look == SimulatedAdLook::Rewarded);
  if (look == SimulatedAdLook::Rewarded) countdown->rect.position = {-136, 24};

  if (look == SimulatedAdLook::Rewarded) {
    // The video's progress and what it pays, across the top.
    engine::Node* bar = Box(*root, "Progress", {{0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 10}});
    Flat(*bar, kInk.WithAlpha(0.6f));
    engine::Node* barFill = Box(*bar, "Fill", engine::RectTransform::Stretch());
    auto& barImage = Flat(*barFill, engine::Color::Hex("#FF8A1F"));
    barImage.fillMethod = engine::FillMethod::Horizontal;
    barImage.fillAmount = 0;
    engine::Node* reward = Box(*root, "Reward", {{0, 0}, {1, 0}, {0.5f, 0}, {0, 150}, {-48, 56}});
    Flat(*reward, kNavyPanel.WithAlpha(0.85f));
    Text(*Box(*reward, "Text", engine::RectTransform::Stretch()), "", 28, kFoam, true);
  }
  return {root};
}

void UpdateFullScreenAd(const FullScreenAdView& view, SimulatedAdLook look, int remaining, float progress,
                        const SimulatedAdTexts& texts) {
  if (!view.root) return;
  engine::Node* countdown = view.root->Find("Countdown");
  engine::Node* close = view.root->Find("Close");
  if (countdown) {
    countdown->SetActive(remaining > 0);
    if (auto* seconds = countdown->Find("Seconds")) seconds->label()->text = std::to_string(remaining);
    if (auto* ring = countdown->Find("Ring")) ring->image()->fillAmount = 1.0f - progress;
  }
  if (close && remaining == 0) close->SetActive(true);
  if (look != SimulatedAdLook::Rewarded) return;
  if (auto* fill = view.root->Find("Progress/Fill")) fill->image()->fillAmount = progress;
  if (auto* text = view.root->Find("Reward/Text")) {
    std::string wait = texts.rewardWait;
    if (const size_t at = wait.find("%s"); at != std::string::npos) wait.replace(at, 2, std::to_string(remaining));
    text->label()->text = remaining > 0 ? wait : texts.rewardDone;
  }
}

engine::Node* BuildBannerStrip(engine::Node& parent, float height, bool testAd, int creative,
                               const SimulatedAdTexts& texts) {
  const Creative& c = CreativeAt(creative);
  engine::Node* strip = parent.CreateChild("AdBanner");
  strip->rect = {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, height}, 0, {1, 1}};
  strip->overrideSorting = true;
  strip->sortingOrder = 890;
  strip->GetImage().color = kFoam;
  engine::Node* edge = Box(*strip, "Edge", {{0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 3}});
  Flat(*edge, engine::Color::Hex("#4F7FB5"));

  const float pad = height * 0.12f;
  const float icon = height - 2 * pad;
  Picture(*Box(*strip, "Icon", {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {pad + 8, 0}, {icon, icon}}), c.sprite);
  const float textLeft = pad + 8 + icon + 16;
  const float buttonWidth = height * 1.7f;
  engine::Node* title = Box(*strip, "Title", {{0, 0}, {1, 0.55f}, {0, 0.5f}, {0, 0}, {0, 0}});
  title->rect.anchorMin = {0, 0.08f};
  title->rect.anchorMax = {1, 0.55f};
  title->rect.pivot = {0, 0.5f};
  title->rect.position = {textLeft, 0};
  title->rect.size = {-textLeft - buttonWidth - 32, 0};
  auto& titleLabel = Text(*title, c.title, height * 0.27f, kNavy, true);
  titleLabel.hAlign = engine::HAlign::Left;
  titleLabel.wrap = false;
  engine::Node* tagline = Box(*strip, "Tagline", {{0, 0.55f}, {1, 0.92f}, {0, 0.5f}, {textLeft, 0}, {0, 0}});
  tagline->rect.size = {-textLeft - buttonWidth - 32, 0};
  auto& taglineLabel = Text(*tagline, testAd ? texts.testAd : texts.sponsored, std::max(kSmallest, height * 0.2f),
                            engine::Color::Hex("#1F477E"), false);
  taglineLabel.hAlign = engine::HAlign::Left;
  taglineLabel.wrap = false;

  engine::Node* open = Box(*strip, "Open", {{1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-pad - 8, 0}, {buttonWidth, height * 0.6f}});
  Picture(*open, "button_primary").preserveAspect = false;
  engine::Node* openText = Box(*open, "Text", engine::RectTransform::Stretch());
  Text(*openText, texts.open, std::max(kSmallest, height * 0.22f), {}, true);
  AdBadge(*strip, {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {std::max(56.0f, height * 0.36f), std::max(36.0f, height * 0.22f)}},
          std::max(kSmallest, height * 0.16f));
  return strip;
}

}  // namespace platform
