#pragma once
// The few node shapes every screen is built of: a picture, a label and a button, placed
// by their centre in the parent's rectangle (top-left origin). One look for all screens.

#include <functional>
#include <string>

#include "engine/node.h"
#include "game/ui/palette.h"

namespace Marivo::ui {

// The smallest text anywhere on the canvas, and the touch target every button reaches.
inline constexpr float kMinFontSize = 28;
inline constexpr float kMinTouch = 96;

// A picture that does not take the pointer.
inline engine::Node* Image(engine::Node& parent, const std::string& name, const std::string& sprite,
                           engine::Vec2 centre, engine::Vec2 size, engine::Color color = kWhite) {
  engine::Node* n = parent.CreateChild(name);
  n->rect = engine::RectTransform::At({0, 0}, centre, size);
  auto& image = n->GetImage();
  image.sprite = sprite;
  image.color = color;
  image.raycastTarget = false;
  return n;
}

// A single-line label unless `wrap`.
inline engine::Node* Text(engine::Node& parent, const std::string& name, const std::string& text,
                          engine::Vec2 centre, engine::Vec2 size, float fontSize, bool bold = false,
                          engine::Color color = kWhite, engine::HAlign align = engine::HAlign::Center,
                          bool wrap = false) {
  engine::Node* n = parent.CreateChild(name);
  n->rect = engine::RectTransform::At({0, 0}, centre, size);
  auto& label = n->GetLabel();
  label.text = text;
  label.fontSize = fontSize;
  label.bold = bold;
  label.color = color;
  label.hAlign = align;
  label.wrap = wrap;
  return n;
}

// A picture that is a button.
inline engine::Node* ButtonNode(engine::Node& parent, const std::string& name, const std::string& sprite,
                                engine::Vec2 centre, engine::Vec2 size, std::function<void()> onClick) {
  engine::Node* n = Image(parent, name, sprite, centre, size);
  n->GetImage().raycastTarget = true;
  n->GetButton().onClick = std::move(onClick);
  return n;
}

// The font size at which a one-line text fits `width`, at most `largest` and never below
// the game's smallest text (kMinFontSize): DejaVu Sans Bold runs up to about 0.7 em per character
// over the game's eight languages (Cyrillic and capitals widest).
inline float FittingFontSize(const std::string& text, float width, float largest) {
  int characters = 0;
  for (unsigned char c : text) characters += (c & 0xC0) != 0x80 ? 1 : 0;
  if (characters == 0) return largest;
  const float fits = width / (0.7f * static_cast<float>(characters));
  return fits < kMinFontSize ? kMinFontSize : (fits < largest ? fits : largest);
}

// A text button of the usual look: the primary (accent) or secondary (navy) plate with an
// optional icon before a bold label; the label node is "Label".
inline engine::Node* LabelButton(engine::Node& parent, const std::string& name, bool primary, engine::Vec2 centre,
                                 engine::Vec2 size, const std::string& icon, std::function<void()> onClick) {
  engine::Node* n = ButtonNode(parent, name, primary ? "button_primary" : "button_secondary", centre, size,
                               std::move(onClick));
  // The icon sits close to the rim so the longest labels (German, Russian) keep 28 px,
  // with a clear gap before the label.
  const float iconSize = size.y * 0.40f;
  const float labelLeft = icon.empty() ? 18 : 16 + iconSize + 10;
  if (!icon.empty()) Image(*n, "Icon", icon, {18 + iconSize / 2, size.y / 2 - 4}, {iconSize, iconSize});
  Text(*n, "Label", "", {(labelLeft + size.x - 14) / 2, size.y / 2 - 5}, {size.x - 14 - labelLeft, size.y * 0.6f},
       size.y * 0.32f, true, kWhite);
  return n;
}

// Sets a LabelButton's text, smaller where a language's word is long. The fit keeps a
// little room at both ends, so a long word does not run from the icon to the rim.
inline void SetButtonLabel(engine::Node* button, const std::string& text) {
  engine::Node* label = button ? button->Find("Label") : nullptr;
  if (!label || label->GetLabel().text == text) return;
  label->GetLabel().text = text;
  label->GetLabel().fontSize = FittingFontSize(text, label->rect.size.x * 0.9f, button->rect.size.y * 0.32f);
}

}  // namespace Marivo::ui
