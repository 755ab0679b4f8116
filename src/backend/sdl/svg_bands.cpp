#include "backend/sdl/svg_bands.h"

#include <SDL_image.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace sdl {

namespace {

// The value of `name="..."` inside the root element's text.
std::optional<std::string> Attribute(std::string_view root, std::string_view name) {
  for (size_t at = root.find(name); at != std::string_view::npos; at = root.find(name, at + 1)) {
    // A whole attribute name: after a blank, followed by ="
    if (at == 0 || root[at - 1] != ' ') continue;
    const size_t quote = at + name.size();
    if (root.substr(quote, 2) != "=\"") continue;
    const size_t end = root.find('"', quote + 2);
    if (end == std::string_view::npos) return std::nullopt;
    return std::string(root.substr(quote + 2, end - quote - 2));
  }
  return std::nullopt;
}

// A plain number, with "px" allowed after it.
std::optional<double> Number(const std::string& text) {
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  if (end == text.c_str() || !(std::string_view(end) == "" || std::string_view(end) == "px") || !(v > 0))
    return std::nullopt;
  return v;
}

SDL_Surface* Rasterise(const std::string& text, int w, int h) {
  SDL_RWops* rw = SDL_RWFromConstMem(text.data(), static_cast<int>(text.size()));
  if (!rw) return nullptr;
  SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, w, h);
  SDL_RWclose(rw);
  return s;
}

}  // namespace

SDL_Surface* RasteriseInBands(std::string_view source, int w, int h, int bands) {
  const size_t open = source.find("<svg");
  const size_t close = open == std::string_view::npos ? open : source.find('>', open);
  if (close == std::string_view::npos || bands < 2 || h < 2 * bands) return nullptr;
  const std::string_view root = source.substr(open, close - open);
  const auto width = Attribute(root, "width"), height = Attribute(root, "height"), box = Attribute(root, "viewBox");
  // Nothing but the namespace and these three: the bands' root elements say no more.
  size_t attributes = 0;
  for (size_t at = root.find("=\""); at != std::string_view::npos; at = root.find("=\"", at + 1)) ++attributes;
  if (!width || !height || !box || !Attribute(root, "xmlns") || attributes != 4) return nullptr;
  const auto iw = Number(*width), ih = Number(*height);
  double vx = 0, vy = 0, vw = 0, vh = 0;
  if (!iw || !ih || std::sscanf(box->c_str(), "%lf %lf %lf %lf", &vx, &vy, &vw, &vh) != 4 || !(vw > 0) || !(vh > 0))
    return nullptr;
  // Only a box of the picture's own shape: then every band has the whole picture's scale.
  if (std::abs(*iw / *ih * h - w) > 0.5 || std::abs(vw / vh * h - w) > 0.5) return nullptr;
  SDL_Surface* whole = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!whole) return nullptr;
  const std::string before(source.substr(0, open)), after(source.substr(close));
  const double unitsPerRow = vh / h;
  std::vector<char> done(static_cast<size_t>(bands), 0);
  auto band = [&](int k) {
    const int y0 = h * k / bands, y1 = h * (k + 1) / bands;
    char head[256];
    std::snprintf(head, sizeof head,
                  "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%.17g\" height=\"%.17g\" viewBox=\"%.17g %.17g "
                  "%.17g %.17g\"",
                  vw, (y1 - y0) * unitsPerRow, vx, vy + y0 * unitsPerRow, vw, (y1 - y0) * unitsPerRow);
    SDL_Surface* part = Rasterise(before + head + after, w, y1 - y0);
    if (part && part->w == w && part->h == y1 - y0)
      done[static_cast<size_t>(k)] =
          SDL_ConvertPixels(w, y1 - y0, part->format->format, part->pixels, part->pitch, SDL_PIXELFORMAT_ARGB8888,
                            static_cast<Uint8*>(whole->pixels) + y0 * whole->pitch, whole->pitch) == 0;
    SDL_FreeSurface(part);
  };
  std::vector<std::thread> helpers;
  for (int k = 1; k < bands; ++k) helpers.emplace_back(band, k);
  band(0);
  for (std::thread& t : helpers) t.join();
  for (const char ok : done)
    if (!ok) {
      SDL_FreeSurface(whole);
      return nullptr;
    }
  return whole;
}

}  // namespace sdl
