#pragma once
// The game's shipped files, found by name under one assets folder:
//   data/<name>.txt or data/<name>.csv   text resources ("AvatarsInfo", the text table, ...)
//   art/<name>.svg or art/<name>.png     sprites, rasterised by the renderer at drawn size
//   sound/<name>.wav or sound/<name>.ogg sound clips

#include <filesystem>
#include <optional>
#include <string>

namespace engine {

class Resources {
 public:
  explicit Resources(std::filesystem::path root) : root_(std::move(root)) {}

  // The assets folder: $MARIVO_ASSETS, else assets/ beside or above the program, else the
  // source tree's assets/.
  static std::filesystem::path FindRoot(const std::filesystem::path& programPath);

  const std::filesystem::path& Root() const { return root_; }

  // The whole text of a text resource; nullopt when there is none of that name.
  std::optional<std::string> Text(const std::string& name) const;
  // The file behind a sprite or a sound clip; nullopt when there is none.
  std::optional<std::filesystem::path> SpritePath(const std::string& name) const;
  std::optional<std::filesystem::path> SoundPath(const std::string& name) const;

 private:
  std::optional<std::filesystem::path> FirstExisting(const std::string& folder, const std::string& name,
                                                     std::initializer_list<const char*> extensions) const;
  std::filesystem::path root_;
};

}  // namespace engine
