#pragma once
// The text part of a node: UTF-8 text laid out in the node's rectangle.
// Rich text understands <b>..</b>, <color=#rrggbb>..</color> and <link=id>..</link>;
// links are tappable (onLink receives the id).

#include <functional>
#include <string>
#include <vector>

#include "engine/geometry.h"

namespace engine {

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

struct Label {
  std::string text;
  float fontSize = 32;
  Color color;
  bool bold = false;
  HAlign hAlign = HAlign::Center;
  VAlign vAlign = VAlign::Middle;
  bool wrap = true;
  float lineSpacing = 1.0f;  // multiple of the font's line height
  bool richText = false;
  bool raycastTarget = false;
  std::function<void(const std::string& linkId)> onLink;
  // The link under a hovering mouse pointer (set by the input; empty when none); with
  // doesColorChangeOnHover its words take hoverColor meanwhile.
  std::string hoveredLink;
  bool doesColorChangeOnHover = false;
  Color hoverColor = Color::Hex("#FFB65C");
  // Where the links were laid out at the last render, in the node's local space.
  struct LinkArea {
    Rect area;
    std::string id;
  };
  std::vector<LinkArea> linkAreas;
};

// One run of text with one style, as the rich-text parser produces it.
struct TextRun {
  std::string text;
  Color color;
  bool bold = false;
  std::string link;  // empty when not a link
};

// Splits rich text into runs. CR LF, LF and CR all break lines (a break is a run "\n").
// Unknown or unbalanced tags are kept as plain text.
std::vector<TextRun> ParseRichText(const std::string& text, Color base, bool baseBold);
// Without tags: the whole text as one run, line breaks split out the same way.
std::vector<TextRun> PlainRuns(const std::string& text, Color base, bool baseBold);

}  // namespace engine
