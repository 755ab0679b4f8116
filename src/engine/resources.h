#pragma once
// The game's shipped files, found by name under one assets folder:
//   data/<name>.txt or data/<name>.csv   text resources ("AvatarsInfo", the text table, ...)
//   art/<name>.svg or art/<name>.png     sprites, rasterised by the renderer at drawn size
//   sound/<name>.wav                     sound clips (PCM; an .ogg is found only to be named
//                                        as a sound the game cannot play)

#include <filesystem>
#include <optional>
#include <string>

namespace engine {

class Resources {
 public:
  explicit Resources(std::filesystem::path root) : root_(std::move(root)) {}

  // Where the assets folder was found, and how; `error` is set (and `root` empty) when
  // there is none.
  struct Location {
    std::filesystem::path root;
    std::string note;   // one line for the log: which folder and why that one
    std::string error;  // one line for the player
  };
  // The assets folder, first found of: `explicitRoot` (--assets; it must be one), then
  // $MARIVO_ASSETS, then beside the installed program (<prefix>/share/marivo/assets, or
  // assets/ next to it), then, only for a program run from its own build folder, the
  // source tree's assets/ (a development fallback, which the note says).
  static Location Locate(const std::filesystem::path& explicitRoot = {});
  // True when `folder` looks like an assets folder (it holds data/).
  static bool IsAssetsFolder(const std::filesystem::path& folder);

  const std::filesystem::path& Root() const { return root_; }

  // The whole text of a text resource; nullopt when there is none of that name.
  std::optional<std::string> Text(const std::string& name) const;
  // The file behind a sprite or a sound clip; nullopt when there is none.
  std::optional<std::filesystem::path> SpritePath(const std::string& name) const;
  std::optional<std::filesystem::path> SoundPath(const std::string& name) const;

  // One line naming what is wrong with a sprite or sound clip ("art/cell.svg is not an SVG
  // picture", "sound/click is missing from /usr/share/marivo/assets/sound"); empty when
  // the file is there and looks like what its name says. A cheap look at the file's
  // head and tail, fit for start-up; drawing it is the full test.
  std::string SpriteFault(const std::string& name) const;
  std::string SoundFault(const std::string& name) const;
  // The same look at one file, by its extension; empty when it looks right.
  static std::string FileFault(const std::filesystem::path& path);

 private:
  std::optional<std::filesystem::path> FirstExisting(const std::string& folder, const std::string& name,
                                                     std::initializer_list<const char*> extensions) const;
  std::filesystem::path root_;
};

}  // namespace engine
