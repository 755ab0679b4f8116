#pragma once
// Small value types for the 2D scene: points, colours and affine transforms.
// Screen coordinates: x to the right, y downwards, angles in degrees counter-clockwise
// as seen on the screen.

#include <cmath>

namespace engine {

struct Vec2 {
  float x = 0;
  float y = 0;
  Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  Vec2 operator*(float s) const { return {x * s, y * s}; }
  bool operator==(const Vec2&) const = default;
};

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  bool operator==(const Color&) const = default;
  Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
  // #rrggbb or #rrggbbaa; white for anything else.
  static Color Hex(const char* hex);
};

// An axis-aligned rectangle: top-left corner and size.
struct Rect {
  float x = 0, y = 0, w = 0, h = 0;
  bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
  Rect Intersect(const Rect& o) const;
};

// p' = (a*x + c*y + tx, b*x + d*y + ty)
struct Affine {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  static Affine Translate(Vec2 t) { return {1, 0, 0, 1, t.x, t.y}; }
  static Affine Scale(Vec2 s) { return {s.x, 0, 0, s.y, 0, 0}; }
  // Counter-clockwise on a y-down screen.
  static Affine Rotate(float degrees) {
    const float r = degrees * 3.14159265358979f / 180.0f;
    const float cs = std::cos(r), sn = std::sin(r);
    return {cs, -sn, sn, cs, 0, 0};
  }
  Affine operator*(const Affine& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
            a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }
  Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  Affine Inverse() const;
  // The rotation this transform applies, in degrees counter-clockwise on screen.
  float RotationDegrees() const { return std::atan2(-b, a) * 180.0f / 3.14159265358979f; }
  Vec2 ScaleFactors() const { return {std::sqrt(a * a + b * b), std::sqrt(c * c + d * d)}; }
};

}  // namespace engine
