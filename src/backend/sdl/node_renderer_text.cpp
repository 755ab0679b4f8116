// The node renderer's text: fonts, one texture per word and size, and label layouts kept
// while the label stays the same.

#include <algorithm>
#include <cmath>

#include "backend/sdl/node_renderer.h"
#include "backend/sdl/pixels.h"
#include "engine/draw_signature.h"
#include "engine/node.h"

namespace sdl {

TTF_Font* NodeRenderer::Font(int pixelSize, bool bold) {
  pixelSize = std::clamp(pixelSize, 4, 400);
  // One face per weight, set to the size asked for: a face of its own for every size
  // would hold its own copy of the font's tables (a fifth of a megabyte each).
  FontFace& face = fonts_[bold];
  if (!face.font) {
    if (face.failed) return nullptr;
    face.font = TTF_OpenFont(FontPath(bold).c_str(), pixelSize);
    face.size = pixelSize;
    if (!face.font) {
      face.failed = true;
      Problem(std::string("font could not be opened: ") + TTF_GetError());
    }
    return face.font;
  }
  if (face.size != pixelSize) {
    if (TTF_SetFontSize(face.font, pixelSize) != 0) {
      Problem(std::string("font could not be set to a size: ") + TTF_GetError());
      return nullptr;
    }
    face.size = pixelSize;
  }
  return face.font;
}

const Texture* NodeRenderer::Text(const std::string& text, int pixelSize, bool bold) {
  const auto key = std::make_tuple(text, pixelSize, bold);
  if (const Texture* found = texts_.Find(key)) return found->texture ? found : nullptr;
  Texture t;
  if (TTF_Font* font = Font(pixelSize, bold)) {
    if (SDL_Surface* surface = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255})) {
      t.texture = MakeTexture(surface);
      t.w = surface->w;
      t.h = surface->h;
      SDL_FreeSurface(surface);
    }
  }
  const Texture* stored = texts_.Insert(key, t);
  return stored->texture ? stored : nullptr;
}

const NodeRenderer::LabelLayout* NodeRenderer::Layout(const engine::DrawItem& item, const Viewport& vp) {
  const engine::Label& label = *item.node->label();
  if (label.text.empty()) return nullptr;
  const engine::Rect r = item.local;
  const float pxPerUnit = PixelTransform(vp, item.world).ScaleFactors().y;
  if (pxPerUnit <= 0) return nullptr;
  const int pixelSize = std::max(4, static_cast<int>(std::lround(label.fontSize * pxPerUnit)));
  engine::Fingerprint key;
  key.Add(engine::LabelSignature(label));
  key.Add(pixelSize);
  key.Add(pxPerUnit);
  key.Add(r);
  LabelLayout& layout = layouts_[item.node];
  layout.used = true;
  if (layout.key == key.Value() && layout.pixelSize == pixelSize) return layout.words.empty() ? nullptr : &layout;
  layout = LabelLayout{key.Value(), pixelSize, {}, false, true};

  const auto runs = label.richText ? engine::ParseRichText(label.text, label.color, label.bold)
                                   : engine::PlainRuns(label.text, label.color, label.bold);
  struct Token {
    std::string text;
    const engine::TextRun* run;
    float width;  // canvas units
  };
  std::vector<std::vector<Token>> lines(1);
  std::vector<float> widths(1, 0);
  const float maxWidth = r.w;
  for (const auto& run : runs) {
    if (run.text == "\n") {
      lines.emplace_back();
      widths.push_back(0);
      continue;
    }
    TTF_Font* font = Font(pixelSize, run.bold);
    if (!font) return nullptr;
    // Words keep their trailing blank, so wrapping can happen between them.
    size_t start = 0;
    while (start < run.text.size()) {
      size_t end = run.text.find(' ', start);
      end = end == std::string::npos ? run.text.size() : end + 1;
      std::string word = run.text.substr(start, end - start);
      start = end;
      int w = 0, h = 0;
      TTF_SizeUTF8(font, word.c_str(), &w, &h);
      const float width = w / pxPerUnit;
      if (label.wrap && widths.back() > 0 && widths.back() + width > maxWidth + 0.5f) {
        lines.emplace_back();
        widths.push_back(0);
      }
      lines.back().push_back({std::move(word), &run, width});
      widths.back() += width;
    }
  }
  TTF_Font* base = Font(pixelSize, label.bold);
  if (!base) return nullptr;
  const float lineHeight = TTF_FontLineSkip(base) / pxPerUnit * label.lineSpacing;
  const float glyphHeight = TTF_FontHeight(base) / pxPerUnit;
  const float total = lineHeight * static_cast<float>(lines.size() - 1) + glyphHeight;
  float widest = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    float w = widths[i];
    if (!lines[i].empty() && lines[i].back().text.back() == ' ') {
      int bw = 0, bh = 0;
      TTF_SizeUTF8(Font(pixelSize, lines[i].back().run->bold), " ", &bw, &bh);
      w -= bw / pxPerUnit;
    }
    widest = std::max(widest, w);
  }
  // A pixel of slack for rounding at the drawn size.
  const float slack = 1.5f / pxPerUnit;
  layout.overflows = widest > r.w + slack || total > r.h + slack;
  float y = r.y;
  if (label.vAlign == engine::VAlign::Middle) y = r.y + (r.h - total) / 2;
  if (label.vAlign == engine::VAlign::Bottom) y = r.y + r.h - total;
  for (size_t i = 0; i < lines.size(); ++i, y += lineHeight) {
    float lineWidth = widths[i];
    if (!lines[i].empty() && lines[i].back().text.back() == ' ') {
      int w = 0, h = 0;
      TTF_SizeUTF8(Font(pixelSize, lines[i].back().run->bold), " ", &w, &h);
      lineWidth -= w / pxPerUnit;  // a trailing blank does not count for alignment
    }
    float x = r.x;
    if (label.hAlign == engine::HAlign::Center) x = r.x + (r.w - lineWidth) / 2;
    if (label.hAlign == engine::HAlign::Right) x = r.x + r.w - lineWidth;
    for (Token& token : lines[i]) {
      PlacedText word;
      if (const Texture* t = Text(token.text, pixelSize, token.run->bold)) {
        word.w = t->w / pxPerUnit;
        word.h = t->h / pxPerUnit;
      }
      word.text = std::move(token.text);
      word.bold = token.run->bold;
      word.color = token.run->color;
      word.x = x;
      word.y = y;
      word.advance = token.width;
      word.link = token.run->link;
      word.lineHeight = lineHeight;
      layout.words.push_back(std::move(word));
      x += token.width;
    }
  }
  return layout.words.empty() ? nullptr : &layout;
}

void NodeRenderer::DrawLabel(const engine::DrawItem& item, const Viewport& vp) {
  engine::Label& label = *item.node->label();
  label.linkAreas.clear();
  const LabelLayout* layout = Layout(item, vp);
  if (!layout) return;
  if (layout->overflows) overflows_.push_back(item.node->Path() + ": " + label.text);
  const engine::Affine toPixels = PixelTransform(vp, item.world);
  for (const PlacedText& word : layout->words) {
    if (word.w > 0) {
      if (const Texture* t = Text(word.text, layout->pixelSize, word.bold)) {
        const float x = word.x, y = word.y, w = word.w, h = word.h;
        const SDL_FPoint corners[4] = {P(toPixels.Apply({x, y})), P(toPixels.Apply({x + w, y})),
                                       P(toPixels.Apply({x + w, y + h})), P(toPixels.Apply({x, y + h}))};
        const bool lit = label.doesColorChangeOnHover && !word.link.empty() && word.link == label.hoveredLink;
        Quad(t->texture, corners, 0, 0, 1, 1,
             ToSdl(lit ? label.hoverColor.WithAlpha(word.color.a) : word.color, item.alpha * label.color.a));
      }
    }
    if (!word.link.empty()) label.linkAreas.push_back({{word.x, word.y, word.advance, word.lineHeight}, word.link});
  }
}

void NodeRenderer::KeepLayouts(const std::vector<engine::DrawItem>& items) {
  // Layouts of labels still on screen stay, drawn this time or not; the others go.
  for (const auto& item : items)
    if (item.node->label())
      if (auto it = layouts_.find(item.node); it != layouts_.end()) it->second.used = true;
  for (auto it = layouts_.begin(); it != layouts_.end();) {
    if (!it->second.used) {
      it = layouts_.erase(it);
    } else {
      it->second.used = false;
      ++it;
    }
  }
}

}  // namespace sdl
