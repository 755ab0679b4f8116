#include "app/notice.h"

#include "engine/animator.h"
#include "engine/engine.h"

namespace app {

namespace {

using engine::Color;
using engine::Node;
using engine::RectTransform;
using engine::Vec2;

constexpr float kWidth = 672;  // the canvas less its safe margins
constexpr float kFade = 0.25f;

Node* NoticeLabel(Node& parent, const char* name, const std::string& text, float y, float height, float size, bool bold,
                  Color color) {
  Node* n = parent.CreateChild(name);
  n->rect = RectTransform::At({0.5f, 0}, {0, y}, {kWidth - 48, height});
  auto& label = n->GetLabel();
  label.text = text;
  label.fontSize = size;
  label.bold = bold;
  label.color = color;
  return n;
}

}  // namespace

Node* ShowNotice(engine::Engine& engine, const std::string& text, const std::string& detail) {
  Node* notice = engine.scene.Root().CreateChild("Notice");
  const float height = detail.empty() ? 120 : 164;
  notice->rect = RectTransform::At({0.5f, 0}, {0, 24 + height / 2}, {kWidth, height});
  // Above the game and its popups; below only the debug log.
  notice->overrideSorting = true;
  notice->sortingOrder = 900;
  auto& panel = notice->GetImage();
  panel.sprite = "popup_panel";
  panel.color = Color::Hex("#163563");
  panel.raycastTarget = true;
  notice->GetButton().onClick = [notice] { notice->Destroy(); };
  NoticeLabel(*notice, "Text", text, 62, 84, 26, true, Color::Hex("#EAF5FF"));
  if (!detail.empty()) NoticeLabel(*notice, "Detail", detail, 128, 40, 18, false, Color::Hex("#8CC6F0"));

  engine::Clip clip;
  clip.length = static_cast<float>(kNoticeSeconds);
  engine::Track alpha;
  alpha.property = engine::Property::GroupAlpha;
  alpha.keys = {{0, 0}, {kFade, 1}, {clip.length - kFade, 1}, {clip.length, 0}};
  clip.tracks.push_back(alpha);
  clip.events.push_back({clip.length, "Gone"});
  auto& animator = notice->GetAnimator();
  animator.AddState("Show", std::move(clip));
  animator.On("Gone", [notice] { notice->Destroy(); });
  animator.Play("Show");
  return notice;
}

}  // namespace app
