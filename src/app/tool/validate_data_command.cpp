// marivo-tool validate-data [DIR]: checks the shipped data files of DIR (the assets'
// data folder, or the assets folder itself), then every picture and sound the game uses
// from its sibling art and sound folders, and prints every fault.
// Exit code 0 when everything is in order, 1 when a file is broken, 2 on a usage error.

#include <SDL.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "app/asset_manifest.h"
#include "app/tool/commands.h"
#include "backend/sdl/node_renderer.h"
#include "engine/resources.h"
#include "game/economy/data_validator.h"

namespace tool {

namespace {

constexpr const char* kUsage =
    "usage: marivo-tool validate-data [DIR]\n"
    "  Checks the data files in DIR (an assets folder or its data/ folder; default: the\n"
    "  game's own assets), and every picture and sound the game uses from the art/ and\n"
    "  sound/ folders beside it. Prints every fault; exit 0 when all is well, 1 on faults.\n";

std::filesystem::path DefaultDataDir() {
  const auto assets = engine::Resources::Locate();
  if (assets.root.empty()) std::fprintf(stderr, "marivo-tool: %s\n", assets.error.c_str());
  return assets.root.empty() ? std::filesystem::path() : assets.root / "data";
}

// Draws the picture small, as the game would: a file nanosvg reads as nothing, or one
// that draws not a single pixel, is as broken as a missing one.
std::string DrawFault(const engine::Resources& resources, const std::string& sprite) {
  const auto path = resources.SpritePath(sprite);
  if (!path) return {};
  SDL_Surface* surface = sdl::LoadSpriteSurface(path->string(), 48, 48);
  const std::string name = "art/" + path->filename().string();
  if (!surface) return name + " could not be drawn: " + SDL_GetError();
  bool drawn = false;
  SDL_LockSurface(surface);
  for (int y = 0; y < surface->h && !drawn; ++y) {
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) + y * surface->pitch);
    for (int x = 0; x < surface->w && !drawn; ++x) drawn = (row[x] >> 24) != 0;  // ARGB8888
  }
  SDL_UnlockSurface(surface);
  SDL_FreeSurface(surface);
  return drawn ? std::string() : name + " draws nothing";
}

}  // namespace

int RunValidateDataCommand(const std::vector<std::string>& args) {
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (args.size() > 1 || (args.size() == 1 && (args[0].empty() || args[0].front() == '-'))) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  std::filesystem::path dataDir = args.empty() ? DefaultDataDir() : std::filesystem::path(args[0]);
  if (dataDir.empty()) return 2;
  std::error_code ec;
  // The assets folder itself is accepted too.
  if (std::filesystem::is_directory(dataDir / "data", ec) && !std::filesystem::exists(dataDir / "Texts.csv", ec)) {
    dataDir /= "data";
  }
  if (!std::filesystem::is_directory(dataDir, ec)) {
    std::fprintf(stderr, "marivo-tool: %s is not a folder\n", dataDir.string().c_str());
    return 2;
  }

  const engine::Resources resources(dataDir.parent_path().empty() ? "." : dataDir.parent_path());
  const auto pictures = Marivo::PictureArrays::FromAssets(resources);
  Marivo::DataSummary summary;
  auto faults = Marivo::ValidateGameData(resources, pictures, Marivo::kDefaultTextsFile, &summary);
  std::vector<std::string> lines;
  for (const auto& fault : faults) lines.push_back(fault.ToString());
  const app::AssetFaults assetFaults = app::CheckGameAssets(resources);
  lines.insert(lines.end(), assetFaults.art.begin(), assetFaults.art.end());
  lines.insert(lines.end(), assetFaults.sound.begin(), assetFaults.sound.end());
  const auto sprites = app::GameSprites(pictures);
  for (const std::string& sprite : sprites) {
    if (!resources.SpriteFault(sprite).empty()) continue;  // already named
    if (std::string fault = DrawFault(resources, sprite); !fault.empty()) lines.push_back(fault);
  }
  for (const auto& line : lines) std::printf("%s\n", line.c_str());
  if (!lines.empty()) {
    std::printf("%zu fault%s in %s\n", lines.size(), lines.size() == 1 ? "" : "s", resources.Root().string().c_str());
    return 1;
  }
  std::printf(
      "%s: OK: %zu avatars (%zu free), %zu ship skins (%zu free) over %zu planes, %zu power-ups, %zu names, "
      "%zu texts in %zu languages, %zu pictures, %zu sounds\n",
      dataDir.string().c_str(), summary.avatars, summary.freeAvatars, summary.ships, summary.freeShips, summary.planes,
      summary.powerUps, summary.names, summary.textKeys, summary.languages, sprites.size(), app::GameSounds().size());
  return 0;
}

}  // namespace tool
