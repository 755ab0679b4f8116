#pragma once
// Every picture the game draws and every sound it plays, by name, so that a missing or
// broken file is named at start-up (and by `marivo-tool validate-data`) instead of
// leaving a board without its frame or a shot without its sound. A test plays a match and
// fails on any name drawn or played that is not listed here.

#include <string>
#include <vector>

namespace engine {
class Resources;
}
namespace Marivo {
struct PictureArrays;
}

namespace app {

// The game's sprites: the fixed ones, the numbered lists of the catalogues' pictures and
// each ship skin's hull pictures.
std::vector<std::string> GameSprites(const Marivo::PictureArrays& pictures);
// The game's sound clips (the numbered explosion and splash clips from their first).
std::vector<std::string> GameSounds();

// The faults of the game's assets, one line each. The game cannot be played without its
// pictures; a sound that is missing is only silence.
struct AssetFaults {
  std::vector<std::string> art;
  std::vector<std::string> sound;
};
AssetFaults CheckGameAssets(const engine::Resources& resources);

}  // namespace app
