#pragma once
// The building blocks every front-end screen is made of, in the one style of the game:
// navy panels, accent buttons with white bold labels, DejaVu Sans, nothing below 28 px,
// touch targets of at least 96 px. Labels given a text key follow the language in force.

#include <functional>
#include <string>

#include "engine/geometry.h"
#include "engine/node.h"
#include "game/ui/screen_nodes.h"

namespace Marivo::ui {

// A full-canvas group (a screen layer, a popup).
engine::Node* Group(engine::Node& parent, const std::string& name);
// A wrapping label bound to the text key `key` (none: the caller sets its text).
engine::Node* BoundText(engine::Node& parent, const std::string& name, const std::string& key, engine::Vec2 centre,
                   engine::Vec2 size, float fontSize, bool bold = false, engine::Color color = kWhite,
                   engine::HAlign align = engine::HAlign::Center);
// A button picture that calls `onClick`; its label (child "Text") is bound to `key`.
engine::Node* Button(engine::Node& parent, const std::string& name, const std::string& sprite, engine::Vec2 centre,
                     engine::Vec2 size, const std::string& key, std::function<void()> onClick, float fontSize = 36);
// A round button with an icon (child "Icon").
engine::Node* IconButton(engine::Node& parent, const std::string& name, const std::string& icon, engine::Vec2 centre,
                         float size, std::function<void()> onClick);
// A darkening layer over the whole canvas that swallows the pointer.
engine::Node* Curtain(engine::Node& parent, const std::string& name);
// A label showing the coin balance, with the coin before it. The pill keeps its right
// edge and grows to the left for an amount too long for it (a balance past six digits).
engine::Node* CoinBalance(engine::Node& parent, const std::string& name, engine::Vec2 centre);
// How wide an amount (digits, group spaces, a minus sign) draws in the game's bold face, at
// most: DejaVu Sans Bold gives a digit 0.7 em and a space 0.35.
float AmountWidth(const std::string& amount, float fontSize);
// `text` as one line of `width` at `fontSize` shows it: whole when it fits (at the 0.7 em a
// character of FittingFontSize), else cut at a character and ended with an ellipsis.
std::string Elided(const std::string& text, float width, float fontSize);

// The popup's entrance ("EnterPopUp"): scale 0.9 -> 1 and fade in, 0.2 s, eased out.
void AddEnterAnimation(engine::Node& panel, const std::string& state = "EnterPopUp");
// Plays it from the start (the node must be active).
void PlayEnter(engine::Node& panel, const std::string& state = "EnterPopUp");

}  // namespace Marivo::ui
