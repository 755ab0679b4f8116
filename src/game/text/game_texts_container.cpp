#include "game/text/game_texts_container.h"

#include "engine/resources.h"

namespace Marivo {

GameTextsContainer::GameTextsContainer(Texts texts) : texts_(std::move(texts)) {
  if (Instance == nullptr) Instance = this;
}

GameTextsContainer::~GameTextsContainer() {
  if (Instance == this) Instance = nullptr;
}

std::unique_ptr<GameTextsContainer> GameTextsContainer::Create(const engine::Resources& resources,
                                                               const std::string& textsFile, DataFaults& faults) {
  if (Instance != nullptr) return std::make_unique<GameTextsContainer>(Texts{});
  const std::string fileName = DataFileName(resources, textsFile);
  const auto text = resources.Text(textsFile);
  if (!text) {
    faults.push_back({fileName, 0, "is missing from " + (resources.Root() / "data").string()});
    return nullptr;
  }
  auto texts = Texts::Create(*text, fileName, &faults);
  if (!texts) return nullptr;
  return std::make_unique<GameTextsContainer>(std::move(*texts));
}

}  // namespace Marivo
