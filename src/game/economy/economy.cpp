// The economy object and what the match reads of it.

#include "game/economy/economy.h"

#include "engine/engine.h"
#include "game/text/game_texts_container.h"

namespace Marivo {

namespace {

template <typename T>
const T* At(const std::vector<T>& items, int index) {
  return index >= 0 && static_cast<size_t>(index) < items.size() ? &items[static_cast<size_t>(index)] : nullptr;
}

}  // namespace

Economy::Economy(engine::Engine& engine) : engine_(engine), saved_(*engine.preferences) {}

Economy::~Economy() = default;

std::vector<Ship>& Economy::PlayerFleet() {
  if (!shipsInfo) shipsInfo.emplace();
  return *shipsInfo;
}

const Marivo_PowerUpInfo* Economy::PowerUpInfo(Marivo_AttackType type) const {
  for (const auto& info : powerUpsArray)
    if (info.type_ == type) return &info;
  return nullptr;
}

std::optional<std::string> Economy::TextOf(LanguageCode language, const std::string& key) const {
  // The run's table is the first container's: a container made while one exists is inert.
  const GameTextsContainer* table = GameTextsContainer::Instance;
  if (table == nullptr) return std::nullopt;
  return table->texts_.GetText(language, key);
}

std::string Economy::Text(const std::string& key) const { return TextOf(language_, key).value_or(key); }

std::string Economy::ShipSkinSprite(int skinIndex) const {
  const Marivo_ShipInfo* skin = At(shipsArray, skinIndex);
  const std::string* sprite = skin ? At(allShipsSprites, skin->shipSpriteID_) : nullptr;
  return sprite ? *sprite : std::string();
}

std::string Economy::AvatarSprite(int index) const {
  const Marivo_AvatarInfo* avatar = At(avatarsArray, index);
  return avatar ? avatar->sprite_ : std::string();
}

int Economy::PlaneIndex(int skinIndex) const {
  const Marivo_ShipInfo* skin = At(shipsArray, skinIndex);
  return skin ? skin->planeSpriteID_ : 0;
}

std::string Economy::PlaneSprite(int skinIndex) const {
  const std::string* sprite = At(allPlanesSprites, PlaneIndex(skinIndex));
  return sprite ? *sprite : std::string();
}

std::string Economy::PlaneShadowSprite(int skinIndex) const {
  const std::string* sprite = At(allPlanesShadowSprites, PlaneIndex(skinIndex));
  return sprite ? *sprite : std::string();
}

int Economy::SkinTier(int skinIndex) const {
  const Marivo_ShipInfo* skin = At(shipsArray, skinIndex);
  return skin ? skin->tier_ : 0;
}

}  // namespace Marivo
