#pragma once
// Large pictures rasterised once and kept on disk, so that a later start shows its first
// frame without rasterising its full-screen SVGs again (one takes 50 ms or more on a slow
// machine, most of what a start costs). A file is found by the picture's own bytes, its
// pixel size and the rasteriser's version, so a changed picture, size or library never
// reads a stale one; a file that does not read back whole is ignored and written anew.
// Best effort throughout: a folder that cannot be written only means rasterising again.

#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <string_view>

namespace sdl {

class PictureCache {
 public:
  // Pictures of fewer pixels rasterise about as fast as they read back: never kept.
  static constexpr long kMinPixels = 256 * 256;

  // Keeps at most `budgetBytes` of files in `folder` (made when first needed); an empty
  // folder keeps nothing.
  explicit PictureCache(std::filesystem::path folder, uintmax_t budgetBytes = 48u << 20);

  // $XDG_CACHE_HOME/marivo/pictures, else ~/.cache/marivo/pictures; empty with neither.
  static std::filesystem::path DefaultFolder();

  // The picture rasterised from `source` for a w x h box, as stored (ARGB8888, its own
  // size, which keeps the picture's aspect); null when there is none. The caller frees it.
  SDL_Surface* Load(std::string_view source, int w, int h) const;
  // Keeps an ARGB8888 picture rasterised from `source` for a w x h box, replacing the
  // oldest files when the folder would grow past its budget. Small boxes are not kept.
  void Store(std::string_view source, int w, int h, const SDL_Surface& picture) const;

  const std::filesystem::path& Folder() const { return folder_; }

 private:
  std::filesystem::path FileFor(std::string_view source, int w, int h) const;
  void KeepWithinBudget() const;

  std::filesystem::path folder_;
  uintmax_t budget_;
};

}  // namespace sdl
