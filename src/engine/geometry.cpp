#include "engine/geometry.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace engine {

Color Color::Hex(const char* hex) {
  if (!hex || hex[0] != '#') return {};
  const size_t n = std::strlen(hex + 1);
  if (n != 6 && n != 8) return {};
  const unsigned long v = std::strtoul(hex + 1, nullptr, 16);
  const auto channel = [&](int shift) { return static_cast<float>((v >> shift) & 0xff) / 255.0f; };
  if (n == 6) return {channel(16), channel(8), channel(0), 1.0f};
  return {channel(24), channel(16), channel(8), channel(0)};
}

Rect Rect::Intersect(const Rect& o) const {
  const float left = std::max(x, o.x), top = std::max(y, o.y);
  const float right = std::min(x + w, o.x + o.w), bottom = std::min(y + h, o.y + o.h);
  return {left, top, std::max(0.0f, right - left), std::max(0.0f, bottom - top)};
}

Affine Affine::Inverse() const {
  const float det = a * d - b * c;
  if (std::abs(det) < 1e-12f) return {0, 0, 0, 0, 0, 0};
  const float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
  return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
}

}  // namespace engine
