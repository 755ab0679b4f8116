#pragma once
// The economy: the catalogues (avatars, ship skins, power-ups, the computer's names), the
// player's saved state in memory, the coin balance and the rewards of rewarded videos.
// It alone writes that state, through its SavedState (saved_state.h: every key, spelled
// once); the match reaches it through MatchEconomy, the text labels and coin labels through
// the few readers below, the stores and the pre-match screen through operations of their
// own, and the subsystems that keep a flag of their own through Saved().

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/economy/economy_links.h"
#include "game/economy/match_economy.h"
#include "game/economy/saved_state.h"
#include "game/text/language_code.h"
#include "game/text/set_text.h"

namespace engine {
struct Engine;
}

namespace Marivo {

class GameTextsContainer;

class Economy final : public MatchEconomy, public SavedKeys, public TextSource {
 public:
  // The keys of the saved state (PP_Coins, PP_Avatar_Prefix, ...) are SavedKeys'.

  explicit Economy(engine::Engine& engine);
  ~Economy() override;
  Economy(const Economy&) = delete;
  Economy& operator=(const Economy&) = delete;

  // ---- Values of the scene ---------------------------------------------------------------
  // Pictures (sprite names) the catalogues pair with by position; their lengths fix the
  // catalogue sizes. Filled from the assets when the scene leaves them empty.
  std::vector<std::string> allAvatarsSprites;
  std::vector<std::string> allShipsSprites;
  std::vector<std::string> allPlanesSprites;        // by a skin's planeSpriteID_
  std::vector<std::string> allPlanesShadowSprites;  // by a skin's planeSpriteID_
  std::vector<std::string> allPowerUpSprites;
  std::array<std::string, 3> shipTierFlags;  // by tier - 1
  int32_t initialDefaultCoins = 1000;
  int32_t coinsForRewarded = 150;
  std::string textsFile_ = "Texts";

  // ---- Start-up, in this order -----------------------------------------------------------
  // LoadCatalogues (checks every data file, then the four loaders), CreateTextsContainer,
  // ResetPreferences on a first launch, LoadDataFromPreferences. The two that can fail
  // return the fault message that must stop start-up ("AvatarsInfo.txt:7: ..."), empty on
  // success.
  std::string LoadCatalogues();
  std::string CreateTextsContainer();
  // "Launched" reads 0 and the store holds no coin balance either: a file repaired after
  // damage that lost only its "Launched" line is not a first launch, and keeps its coins.
  bool IsFirstLaunch() const;
  void ResetPreferences();
  void LoadDataFromPreferences();

  // ---- Coins and rewarded videos ---------------------------------------------------------
  // The only way the coin balance changes; `save` saves the preferences at once.
  void AddCoins(int32_t amountAdded, bool save);
  // 1234567 -> "1 234 567".
  static std::string CoinsToString(int32_t coinAmount);
  void OnRewardEarned();
  void RealRewardedRewardUser();

  // ---- The avatar and ship-skin stores (stores.cpp) ---------------------------------------
  // True when no owned skin has the tier of `skin` (asked before it is unlocked).
  bool IsNewTier(int32_t skin) const;
  int32_t AvatarPrice(int32_t avatar) const;
  int32_t ShipPrice(int32_t skin) const;
  bool IsAvatarOwned(int32_t avatar) const;
  bool IsShipOwned(int32_t skin) const;
  // An owned entry becomes the selection; stored and saved. A new skin clears the loadout
  // to as many empty slots as its tier.
  void SelectAvatar(int32_t avatar);
  void SelectShip(int32_t skin);
  // A bought entry becomes owned and selected, and is stored; the skin saves at once, the
  // avatar's confirmation saves after it.
  void UnlockAvatar(int32_t avatar);
  void UnlockShip(int32_t skin);
  // Pays the price with its analytics events (and the tier event of a skin that opens a
  // new tier); false, paying nothing, when the balance is short.
  bool PayForAvatar(int32_t avatar);
  bool PayForShip(int32_t skin);
  void SavePreferences();

  // ---- The pre-match screen and the loadout (fleet_and_loadout.cpp) -----------------------
  // The arrangement becomes the player's fleet, stored under "ShipsInfo" and saved at once.
  void SaveFleet(const std::vector<Ship>& fleet);
  // The loadout starts over: as many empty slots as the selected skin's tier.
  void ClearLoadout();
  // The slots chosen in the power-up window become the loadout of the coming match.
  void SetLoadout(const std::vector<Marivo_AttackType>& slots);
  const std::vector<Marivo_AttackType>& Loadout() const { return powerUps; }
  // The tier flag's picture of a skin; empty for a skin outside the catalogue.
  std::string ShipTierFlag(int32_t skin) const;

  // ---- What the other subsystems read and set --------------------------------------------
  // The store's one writer, for the subsystems that keep a flag or a counter of their own.
  SavedState& Saved() { return saved_; }
  const SavedState& Saved() const { return saved_; }
  int32_t CoinAmount() const { return coinAmount; }
  LanguageCode Language() const override { return language_; }
  // In memory only: the settings screen stores its choices itself.
  void SetLanguage(LanguageCode language) { language_ = language; }
  void SetCameraPan(bool on) { cameraPan = on; }
  void SetFastAnimations(bool on) { fastAnimations = on; }
  // The audio manager's switch; until one is set, the economy keeps the sound state.
  void SetSoundSwitch(SoundSwitch* soundSwitch) { soundSwitch_ = soundSwitch; }
  // Where the coin and store events go; until one is set they go nowhere.
  void SetEventReport(EventReport report) { report_ = std::move(report); }
  const std::vector<Marivo_AvatarInfo>& AvatarsCatalogue() const { return avatarsArray; }
  const std::vector<Marivo_PowerUpInfo>& PowerUpsCatalogue() const { return powerUpsArray; }
  int32_t DefaultUnlockedAvatars() const { return defaultUnlockedAvatars; }
  int32_t DefaultUnlockedShips() const { return defaultUnlockedShips; }
  // The saved fleet; none until one is saved.
  const std::optional<std::vector<Ship>>& SavedFleet() const { return shipsInfo; }
  int32_t PlayedMatches() const { return playedMatches; }

  // MatchEconomy.
  std::vector<Ship>& PlayerFleet() override;
  std::vector<Marivo_AttackType>& PlayerLoadout() override { return powerUps; }
  int PlayerAvatarIndex() const override { return avatarIndex; }
  int PlayerShipIndex() const override { return shipIndex; }
  const std::vector<Marivo_ShipInfo>& ShipsCatalogue() const override { return shipsArray; }
  int AvatarCount() const override { return static_cast<int>(avatarsArray.size()); }
  const std::vector<std::string>& ComputerNames() const override { return IANames; }
  const Marivo_PowerUpInfo* PowerUpInfo(Marivo_AttackType type) const override;
  std::string ShipSkinSprite(int skinIndex) const override;
  std::string AvatarSprite(int avatarIndex) const override;
  std::string PlaneSprite(int skinIndex) const override;
  std::string PlaneShadowSprite(int skinIndex) const override;
  int PlaneIndex(int skinIndex) const override;
  int SkinTier(int skinIndex) const override;
  void PayCoins(int amount) override { AddCoins(amount, true); }
  void StoreMatchEnd(bool won) override;
  bool FirstMatchWon() const override;
  void SetNextReward(Marivos_Rewards reward) override { nextReward_ = reward; }
  void SetRewardedWinWindow(RewardedWinWindow* window) override { rewardedWinWindow_ = window; }
  std::string Text(const std::string& key) const override;
  // TextSource: what bound labels show.
  std::optional<std::string> TextOf(LanguageCode language, const std::string& key) const override;
  bool IsSoundOn() const override;
  bool CameraPan() const override { return cameraPan; }
  bool FastAnimations() const override { return fastAnimations; }
  int32_t ComputerLevelStored() const override { return saved_.ComputerLevelStored(); }

 private:
  void SetPictureArraysFromAssets();
  void LoadAvatars();
  void LoadShips();
  void LoadPowerUps();
  void LoadIANames();
  // The avatar or skin drawn on a first launch: uniform in 0 .. freeCount - 2.
  int32_t DrawFirstLaunchIndex(int32_t freeCount);

  engine::Engine& engine_;
  SavedState saved_;

  // Catalogues, read once at start-up; indices into them are stable for the run.
  std::vector<Marivo_AvatarInfo> avatarsArray;
  std::vector<Marivo_ShipInfo> shipsArray;
  std::vector<Marivo_PowerUpInfo> powerUpsArray;
  std::vector<std::string> IANames;
  int32_t defaultUnlockedAvatars = 0;  // the first rows, price 0
  int32_t defaultUnlockedShips = 0;

  // The saved state in memory.
  bool cameraPan = true;
  bool fastAnimations = false;
  LanguageCode language_ = LanguageCode::EN;
  int32_t avatarIndex = 0;
  int32_t shipIndex = 0;
  int32_t coinAmount = 0;
  int32_t playedMatches = 0;
  std::optional<std::vector<Ship>> shipsInfo;  // the saved fleet; none until one is saved
  std::vector<Marivo_AttackType> powerUps;     // one slot per tier of the skin, BASIC = empty
  // Until an audio manager holds the sound switch (soundSwitch_), the state lives here.
  bool soundAndMusicOn_ = true;
  SoundSwitch* soundSwitch_ = nullptr;

  EventReport report_;
  void Report(const std::string& name, const std::string& value) const {
    if (report_) report_(name, value);
  }

  // Rewarded videos: what the one being shown pays, and the win window it doubles.
  Marivos_Rewards nextReward_ = Marivos_Rewards::COINS;
  RewardedWinWindow* rewardedWinWindow_ = nullptr;

  std::unique_ptr<GameTextsContainer> textsContainer_;
};

}  // namespace Marivo
