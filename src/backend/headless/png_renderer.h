#pragma once
// Renders the scene to a PNG file with SDL's software renderer: no display needed.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Node;
class Resources;
class Scene;
}  // namespace engine

namespace headless {

class PngRenderer {
 public:
  // The picture is width x height pixels; the canvas (as wide as the scene's Width()) is
  // scaled to fit, letterboxed.
  PngRenderer(const engine::Resources& resources, int width = 720, int height = 1280);
  ~PngRenderer();
  PngRenderer(const PngRenderer&) = delete;
  PngRenderer& operator=(const PngRenderer&) = delete;

  // False, with Error() set, when the frame could not be drawn or written.
  bool Render(const engine::Scene& scene, const std::string& path);
  // Draws without writing; for benchmarks and tests that only need the pixels.
  bool Draw(const engine::Scene& scene, const engine::Node* pressed = nullptr);
  // Draws only where the picture changed since the last DrawChanges(), as the window does
  // on a machine without a GPU; returns how many pixels were redrawn.
  long DrawChanges(const engine::Scene& scene, const engine::Node* pressed = nullptr);
  // Draws as that window does: pictures rasterised at exactly their drawn size, kept in
  // the colour they are drawn in, and some drawing done straight into the pixels
  // (screenshots keep sizes rounded up to 8 pixels and draw everything with SDL).
  void SetExactSizes(bool exact);
  // Writes the last drawing; false, with Error() set, when it cannot.
  bool Write(const std::string& path);
  // Pixels that differ between this picture and another of the same size by more than
  // `tolerance` in some channel (-1: sizes differ).
  long DifferingPixels(const PngRenderer& other, int tolerance = 0) const;
  // RGBA of one pixel of the last drawing (tests look at it).
  unsigned PixelAt(int x, int y) const;
  // The labels of the last drawing whose text overflowed their rectangle.
  std::vector<std::string> LabelOverflows() const;
  // Bytes of the sprites' pictures the renderer holds, and whether it holds any picture
  // of a cached layer (tests look at them).
  size_t SpriteBytes() const;
  bool HoldsLayerPictures() const;
  const std::string& Error() const { return error_; }

 private:
  struct State;
  std::unique_ptr<State> state_;
  std::string error_;
};

}  // namespace headless
