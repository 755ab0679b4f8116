// The catalogue loaders of the economy and the start-up check of the data files.

#include <algorithm>

#include "engine/engine.h"
#include "game/diagnostics/debug_system.h"
#include "game/economy/data_files.h"
#include "game/economy/data_validator.h"
#include "game/economy/economy.h"
#include "game/text/game_texts_container.h"

namespace Marivo {

namespace {

// Every fault goes to the debug log; the first one, with the count of the others, is
// the message that stops start-up.
std::string ReportFaults(const DataFaults& faults) {
  if (faults.empty()) return {};
  for (const DataFault& fault : faults) Log("DATA FILE FAULT: " + fault.ToString());
  std::string message = faults.front().ToString();
  if (faults.size() > 1) {
    message += " (and " + std::to_string(faults.size() - 1) + " more; `marivo-tool validate-data` lists every fault)";
  }
  return message;
}

std::string ResourceText(const engine::Resources& resources, const char* name, const std::string& fileName,
                         DataFaults& faults) {
  auto text = resources.Text(name);
  if (!text) faults.push_back({fileName, 0, "is missing from " + (resources.Root() / "data").string()});
  return text.value_or("");
}

}  // namespace

void Economy::SetPictureArraysFromAssets() {
  PictureArrays pictures = PictureArrays::FromAssets(*engine_.resources);
  allAvatarsSprites = std::move(pictures.avatars);
  allShipsSprites = std::move(pictures.ships);
  allPlanesSprites = std::move(pictures.planes);
  allPlanesShadowSprites = std::move(pictures.planeShadows);
  allPowerUpSprites = std::move(pictures.powerUps);
  shipTierFlags = std::move(pictures.tierFlags);
}

std::string Economy::LoadCatalogues() {
  const bool sceneSetNoPictures = allAvatarsSprites.empty() && allShipsSprites.empty() && allPlanesSprites.empty() &&
                                  allPlanesShadowSprites.empty() && allPowerUpSprites.empty();
  if (sceneSetNoPictures) SetPictureArraysFromAssets();
  const PictureArrays pictures{allAvatarsSprites,      allShipsSprites,   allPlanesSprites,
                               allPlanesShadowSprites, allPowerUpSprites, shipTierFlags};
  if (std::string fatal = ReportFaults(ValidateGameData(*engine_.resources, pictures, textsFile_)); !fatal.empty()) {
    return fatal;
  }
  LoadAvatars();
  LoadShips();
  LoadPowerUps();
  LoadIANames();
  return {};
}

void Economy::LoadAvatars() {
  DataFaults faults;
  const std::string fileName = DataFileName(*engine_.resources, kAvatarsFile);
  auto catalogue =
      ReadAvatars(ResourceText(*engine_.resources, kAvatarsFile, fileName, faults), allAvatarsSprites, fileName);
  faults.insert(faults.end(), catalogue.faults.begin(), catalogue.faults.end());
  ReportFaults(faults);
  avatarsArray = std::move(catalogue.entries);
  defaultUnlockedAvatars = catalogue.freeCount;
}

void Economy::LoadShips() {
  DataFaults faults;
  const std::string fileName = DataFileName(*engine_.resources, kShipsFile);
  auto catalogue = ReadShips(ResourceText(*engine_.resources, kShipsFile, fileName, faults), allShipsSprites.size(),
                             std::min(allPlanesSprites.size(), allPlanesShadowSprites.size()), fileName);
  faults.insert(faults.end(), catalogue.faults.begin(), catalogue.faults.end());
  ReportFaults(faults);
  shipsArray = std::move(catalogue.entries);
  defaultUnlockedShips = catalogue.freeCount;
}

void Economy::LoadPowerUps() {
  DataFaults faults;
  const std::string fileName = DataFileName(*engine_.resources, kPowerUpsFile);
  auto catalogue =
      ReadPowerUps(ResourceText(*engine_.resources, kPowerUpsFile, fileName, faults), allPowerUpSprites, fileName);
  faults.insert(faults.end(), catalogue.faults.begin(), catalogue.faults.end());
  ReportFaults(faults);
  powerUpsArray = std::move(catalogue.entries);
}

void Economy::LoadIANames() {
  DataFaults faults;
  const std::string fileName = DataFileName(*engine_.resources, kNamesFile);
  IANames = ReadNames(ResourceText(*engine_.resources, kNamesFile, fileName, faults));
  ReportFaults(faults);
}

std::string Economy::CreateTextsContainer() {
  DataFaults faults;
  textsContainer_ = GameTextsContainer::Create(*engine_.resources, textsFile_, faults);
  return ReportFaults(faults);
}

}  // namespace Marivo
