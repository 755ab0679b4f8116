#pragma once
// The game controller: one object for the whole run. It owns the catalogues, the
// player's saved state, the screens and the current match. Each group of fields below
// belongs to one subsystem, and that subsystem's folder defines the operations on it
// (economy/ holds the catalogue loaders and the saved state, match/ the match engine...).

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/geometry.h"
#include "game/board/grid.h"
#include "game/board/records.h"
#include "game/economy/game_manager_economy.h"
#include "game/match/after_shake_action.h"
#include "game/match/end_window.h"
#include "game/match/hud_elements.h"
#include "game/match/in_game_animations.h"
#include "game/match/interim_services.h"
#include "game/audio/audio_manager.h"
#include "game/match/marivo_match.h"
#include "game/match/match_screen.h"

namespace engine {
struct Engine;
}

namespace Marivo {

enum class GameMode : int32_t { PRACTICE = 0, ONLINE = 1, FAKE_ONLINE = 2 };
const char* GameModeName(GameMode mode);

// INTERIM: the screen in front, as far as the match needs it, until the front end lands.
enum class Marivo_Layer : int32_t { None = 0, MainMenu, PreMatch, FindingMatch, Game };

class GameManager {
 public:
  // The one live controller; null when there is none. A second controller made while one
  // exists stays inert (IsInstance() false) and does nothing.
  static GameManager* Instance;

  explicit GameManager(engine::Engine& engine);
  ~GameManager();
  GameManager(const GameManager&) = delete;
  GameManager& operator=(const GameManager&) = delete;

  bool IsInstance() const { return Instance == this; }
  engine::Engine& Engine() { return engine_; }

  // ---- Catalogues and saved state (economy/) -------------------------------------------
  // BEGIN economy fields
  // Preference keys of the saved state; docs/data.md gives each one's type and values.
  static constexpr const char* PP_gameLaunched = "Launched";
  static constexpr const char* PP_audioOnOff = "SoundAndMusic";
  static constexpr const char* PP_cameraPan = "CameraPan";
  static constexpr const char* PP_language = "Language";
  static constexpr const char* PP_Avatar = "Avatar";
  static constexpr const char* PP_Ship = "Ship";
  static constexpr const char* PP_Avatar_Prefix = "Avatar_";  // + avatar index
  static constexpr const char* PP_Ship_Prefix = "Ship_";      // + ship-skin index
  static constexpr const char* PP_Coins = "Coins";
  static constexpr const char* PP_played_matches = "PlayedMatches";
  static constexpr const char* PP_ShipsInfo = "ShipsInfo";
  static constexpr const char* PP_rateWindowShown = "RateWindowShown";
  static constexpr const char* PP_firstMatchWon = "FMW";
  static constexpr const char* PP_tuto1_completed = "Tuto1";
  static constexpr const char* PP_tuto2_completed = "Tuto2";

  // Pictures (sprite names) the catalogues pair with by position; their lengths fix the
  // catalogue sizes. Filled from the assets when the scene leaves them empty.
  std::vector<std::string> allAvatarsSprites;
  std::vector<std::string> allShipsSprites;
  std::vector<std::string> allPlanesSprites;        // by a skin's planeSpriteID_
  std::vector<std::string> allPlanesShadowSprites;  // by a skin's planeSpriteID_
  std::vector<std::string> allPowerUpSprites;
  std::array<std::string, 3> shipTierFlags;  // by tier - 1

  // Catalogues, read once at start-up; indices into them are stable for the run.
  std::vector<Marivo_AvatarInfo> avatarsArray;
  std::vector<Marivo_ShipInfo> shipsArray;
  std::vector<Marivo_PowerUpInfo> powerUpsArray;
  std::vector<std::string> IANames;
  int32_t defaultUnlockedAvatars = 0;  // the first rows, price 0
  int32_t defaultUnlockedShips = 0;

  // The saved state in memory.
  bool cameraPan = true;
  LanguageCode language_ = LanguageCode::EN;
  int32_t avatarIndex = 0;
  int32_t shipIndex = 0;
  int32_t coinAmount = 0;
  int32_t playedMatches = 0;
  std::optional<std::vector<Ship>> shipsInfo;  // the saved fleet; none until one is saved
  std::vector<Marivo_AttackType> powerUps;     // one slot per tier of the skin, BASIC = empty
  // The sound switch lives in the audio manager (soundSwitch_); without one (tests of the
  // saved state alone) the state lives here.
  bool soundAndMusicOn_ = true;
  SoundSwitch* soundSwitch_ = nullptr;

  // Values of the scene.
  int32_t initialDefaultCoins = 1000;
  int32_t coinsForRewarded = 150;
  std::string textsFile_ = "Texts";

  // Rewarded videos: what the one being shown pays, and the win window it doubles.
  Marivos_Rewards nextReward_ = Marivos_Rewards::COINS;
  RewardedWinWindow* rewardedWinWindow_ = nullptr;

  std::unique_ptr<GameTextsContainer> textsContainer_;

  // Start-up, in this order: LoadCatalogues (checks every data file, then the four
  // loaders), CreateTextsContainer, ResetPreferences on a first launch,
  // LoadDataFromPreferences. The two that can fail return the fault message that must
  // stop start-up ("AvatarsInfo.txt:7: ..."), empty on success.
  std::string LoadCatalogues();
  void SetPictureArraysFromAssets();
  void LoadAvatars();
  void LoadShips();
  void LoadPowerUps();
  void LoadIANames();
  std::string CreateTextsContainer();
  void ResetPreferences();
  void LoadDataFromPreferences();
  // The avatar or skin drawn on a first launch: uniform in 0 .. freeCount - 2.
  int32_t DrawFirstLaunchIndex(int32_t freeCount);
  bool IsSoundOn() const;

  // The only way the coin balance changes; `save` saves the preferences at once.
  void AddCoins(int32_t amountAdded, bool save);
  // 1234567 -> "1 234 567".
  static std::string CoinsToString(int32_t coinAmount);
  void OnRewardEarned();
  void RealRewardedRewardUser();
  // END economy fields

  // ---- Match engine (match/) -----------------------------------------------------------
  // BEGIN match fields
  // Start-up of the controller, once when it first becomes active (game_manager.cpp).
  // Empty on success; otherwise the message (naming the broken data file) that must stop
  // the game.
  std::string StartUp();
  // The screen the match plays on; none in tests that drive the callbacks themselves.
  void SetScreen(MatchScreen* screen) { screen_ = screen; }
  MatchScreen* Screen() const { return screen_; }

  // Tuning values (scene-configurable; these are the defaults).
  float turnTime = 10;
  float timeToPlaceShips = 10;
  int pointsEarnedForWinning = 10;
  int pointsEarnedForLosing = 5;
  float porcentajeUsoPowerUp_IA = 0.5f;
  float maxTimeToFindOnlineMatch = 15;
  float maxTimerWidth = 252.15f;
  std::string userName;
  int TEST_ATTACK_INDEX = 4;
  // Scene-set values.
  int coinsForWinning = 500;
  engine::Color missBGcolor{0.024f, 0.067f, 0.133f, 0.45f};
  engine::Color missXcolor{0.918f, 0.961f, 1.0f, 1};
  engine::Color reticulaColorAlly{1.0f, 0.541f, 0.122f, 1};
  engine::Color reticulaColorAllyNuke{0.784f, 1.0f, 0.227f, 1};
  engine::Color reticulaColorRival{0.910f, 0.255f, 0.227f, 1};
  engine::Color attackCoordsColor{1, 1, 1, 0.12f};
  engine::Color attackCoordsColorTarget{1.0f, 0.541f, 0.122f, 0.30f};

  // Match state.
  GameMode gameMode_ = GameMode::PRACTICE;
  std::unique_ptr<MarivoMatch> match_;
  std::optional<Marivo_AttackInfo> nextAttackinfo;
  bool OpponentsAttackProcessStarted = false;
  AfterShake_Action afterShakeAction_ = AfterShake_Action::DoNothing;
  std::vector<int32_t> shipIndexesToExplode;
  std::vector<RowCol> surroundingSquaresToDisable;
  bool isMatchFinished = false;
  bool youWon = false;
  bool yourTurnIsOver = false;
  double turnStartTime = 0;
  float turnTimerBarWidth = 0;  // the width of the turn timer bar, `maxTimerWidth` when full
  bool powerUpAttack = false;
  Marivo_AttackType nextPowerUpAttackType = Marivo_AttackType::BASIC;
  int nextPowerUpAttackIndex = 0;
  std::vector<RowCol> nextpowerUpAttackCoords;
  std::vector<RowCol> powerUpAttackMarks;
  bool rivalInfoFilledUp = false;
  bool alreadyOut = false;
  bool playAgainPressed = false;
  bool findingTimeOver = false;
  HudElements playersElements;    // on the local board: shows the rival
  HudElements opponentsElements;  // on the rival's board: shows the local player
  int64_t userScore = 0;
  EndWindow WinWindow{true, true};
  EndWindow LoseWindow{true, false};
  OpponentsSpecialAttackEffect opponentsSpecialAttackEffect;
  InGameAnimationsFunctions inGameAnimations{*this};
  Marivo_Layer activeLayer_ = Marivo_Layer::None;
  Marivo_Action pendingAction_ = Marivo_Action::None;
  bool atomicScreenEffectShown = false;
  bool gameLayerShown = false;
  engine::AudioSource* winLoseAS = nullptr;  // the win or lose music, a manual sound
  double resultShownAt_ = -1;  // when the result window opened
  // What the current match has seen so far, for the automatic player's summary.
  struct MatchStats {
    int shotsByPlayer = 0;
    int shotsByRival = 0;
    int turns = 0;
    int coinsPaid = 0;
    double startTime = 0;
  } matchStats_;
  // Voice lines of the power-up aiming, shuffled at every match.
  std::vector<std::string> powerUpIntroClips, powerUpConfirmedClips;
  int nextPowerUpIntroClipIndex = 0, nextPowerUpConfirmedClipIndex = 0;

  // Every sound of the run plays through it (audio/).
  std::unique_ptr<AudioManager> audioManager_;

  // Setup and the frame (game_manager.cpp, match_setup.cpp).
  void EnterMatch();
  void PlayPractice();
  void PlayFakeOnline();
  void ShowGameLayer();
  void InitGameItself();
  void CreateGrid(bool isEnemyGrid);
  void DeleteGrids();
  void FillGridsWithShipsInfo();
  void PressPlayAgain();
  void MatchTick(float dt);
  // The fade's middle: carries out `pendingAction_`.
  void DoPendingAction();
  void SetPendingActionAndFade(Marivo_Action action);
  // Drops the match and every timed sequence it started.
  void DropMatch();

  // Board and fleet (board/ holds the rules; these are the controller's names for them).
  static std::vector<RowCol> GetShipSquaresCoords(int row, int col, ShipDirection direction, int shipSize);
  void GetRandomShipsInfo(Grid& grid, std::vector<Ship>& shipsInfo);
  static void SetShipInfoInOccupiedSquares(Grid& grid, const std::vector<Ship>& shipsInfo);
  static std::optional<std::string> GetStringFromShipsInfo(const std::optional<std::vector<Ship>>& shipsInfo);
  static std::optional<std::vector<Ship>> GetShipsInfoFromString(const std::string& rawInfo);
  void PlacePlayersShipsInGameGrid();
  void PlaceEnemysShipsInGameGrid();

  // Attack resolution (attack.cpp).
  void Attack(bool toEnemy, const Marivo_AttackInfo& attackInfo);
  // The local player's attack: sent to a real online rival first, then resolved here.
  void SendAttackInfo(const Marivo_AttackInfo& attackInfo);

  // Sinking (sinking.cpp).
  static std::vector<RowCol> GetSurroundingSquaresCoords(const Ship& ship);
  void ExplodeWholeShips();
  void PlaceExplosionSinHumo(bool toEnemy, int row, int col, double delay, bool isLast, RowCol imageContainer);
  void ShowSunkShip(RowCol imageContainer, bool toEnemy);
  void PlaceMissX(bool toEnemy, int row, int col, double delay);

  // Turn flow (turn_flow.cpp).
  void ChangeTurnWithDelay(double delay, const std::string& comingFrom);
  void DelayedTurnchange();
  void ChangeTurnTransition();
  void ChangeTurn();
  void ContinueTurn();
  void AfterShake();
  void AttackToMe(double delay);
  void UpdateTurnTimer();
  void TurnTimeOver();
  void AutoShoot();
  void SetYourTurn();
  void SetOpponentsTurn();

  // Match end (match_end.cpp).
  void EndMatch(bool won);

  // Effects (attack_effects.cpp).
  void PlaceExplosion(bool toEnemy, int row, int col);
  void PlaceAtomicExplosion(bool toEnemy, int row, int col);
  void PlaceMiss(bool toEnemy, int row, int col, double delay);
  PlaneLook PlaneLookFor(bool toEnemy) const;

  // The computer (ai/computer_turn.cpp).
  void IA_SendBomb(double delay);
  int GetRandomRivalShipIndex();
  std::vector<Marivo_AttackType> GetRandomPowerUps(int slots);
  Marivo_AttackInfo GetNextAttackInfo(bool opponentIA);

  // Targeting (powerups/targeting.cpp).
  void ClickOnSquare(int row, int col, bool autoClick);
  void PaintAttackRowCol(int row, int col, bool attackToMe);
  void ResetPaintAttackRowCol();
  void PlaceTripleAttackUnit(bool toEnemy, int row, int col, bool hit, bool isLast, bool anySunk, double delayTime);
  // The turn ran out while a special attack was being aimed: the aim is completed at random.
  void AutoPowerUpAttack();
  // The aim is complete: the power-up goes into cooldown and the confirmation plays.
  void SpecialAttackTargetComplete();
  void ResetSpecialAttackTargetRange();
  void RandomizePowerUpIntroClips();
  void RandomizePowerUpConfirmedClips();

  // Helpers shared by the match files.
  Grid* BoardOf(bool toEnemy);
  std::vector<Ship>* FleetOf(bool toEnemy);
  HudElements& HudOfBoard(bool toEnemy) { return toEnemy ? opponentsElements : playersElements; }
  ReticleColors Reticles() const { return {reticulaColorAlly, reticulaColorAllyNuke, reticulaColorRival}; }
  double Now() const;
  bool SoundOn() const { return audioManager_ && IsSoundOn(); }
  void PlaySound(const std::string& clip, float volume = 1);
  // The owner of the timed sequences of the current match; stopped when it is dropped.
  const void* MatchOwner() const { return match_.get(); }
  // What the match reads of the catalogues and the saved state, and how it pays.
  std::vector<Ship>& PlayerFleet();
  std::vector<Marivo_AttackType>& PlayerLoadout();
  int PlayerAvatarIndex() const;
  int PlayerShipIndex() const;
  const std::vector<Marivo_ShipInfo>& ShipsCatalogue() const;
  int AvatarCount() const;
  const std::vector<std::string>& ComputerNames() const;
  const Marivo_PowerUpInfo* PowerUpInfo(Marivo_AttackType type) const;
  void PayCoins(int amount);
  int& PlayedMatchesCounter();
  std::string Text(const std::string& key) const;
  std::string ShipSkinSprite(int skinIndex) const;
  std::string AvatarSprite(int avatarIndex) const;
  int SkinTier(int skinIndex) const;
  // END match fields

 private:
  engine::Engine& engine_;
  MatchScreen* screen_ = nullptr;
};

}  // namespace Marivo
