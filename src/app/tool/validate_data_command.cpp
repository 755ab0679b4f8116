// marivo-tool validate-data [DIR]: checks the shipped data files of DIR (the assets'
// data folder; the pictures are in its sibling art folder) and prints every fault.
// Exit code 0 when everything is in order, 1 when a file is broken, 2 on a usage error.

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "app/tool/commands.h"
#include "engine/resources.h"
#include "game/economy/data_validator.h"

namespace tool {

namespace {

std::filesystem::path DefaultDataDir() {
  std::error_code ec;
  const auto program = std::filesystem::read_symlink("/proc/self/exe", ec);
  return engine::Resources::FindRoot(ec ? std::filesystem::path("marivo-tool") : program) / "data";
}

}  // namespace

int RunValidateDataCommand(const std::vector<std::string>& args) {
  if (args.size() > 1) {
    std::fputs("usage: marivo-tool validate-data [DIR]\n", stderr);
    return 2;
  }
  std::filesystem::path dataDir = args.empty() ? DefaultDataDir() : std::filesystem::path(args[0]);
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
  const auto faults = Marivo::ValidateGameData(resources, pictures, Marivo::kDefaultTextsFile, &summary);
  for (const auto& fault : faults) std::printf("%s\n", fault.ToString().c_str());
  if (!faults.empty()) {
    std::printf("%zu fault%s in %s\n", faults.size(), faults.size() == 1 ? "" : "s", dataDir.string().c_str());
    return 1;
  }
  std::printf(
      "%s: OK: %zu avatars (%zu free), %zu ship skins (%zu free) over %zu planes, %zu power-ups, %zu names, "
      "%zu texts in %zu languages\n",
      dataDir.string().c_str(), summary.avatars, summary.freeAvatars, summary.ships, summary.freeShips, summary.planes,
      summary.powerUps, summary.names, summary.textKeys, summary.languages);
  return 0;
}

}  // namespace tool
