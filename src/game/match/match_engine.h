#pragma once
// The match engine: creating a match, resolving attacks, sinking, the turn flow and its
// timer, the end of a match, the computer's turn, the player's aiming and the two HUDs.
// It owns the current match (`MarivoMatch`) and every flag the turn flow keeps between
// callbacks. It reads the catalogues and the saved state only through MatchEconomy,
// plays sound only through Sounds and shows itself only through MatchScreen, so none of
// those subsystems sees (or rebuilds with) the state below.
//
// The operations are public: they are the rules a test (or another subsystem) calls.
// The state is private; the match's own parts that need it (the animation receiver) are
// friends, everything else reads it through the accessors at the end of the public part.

#include <cstdint>
#include <map>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/geometry.h"
#include "game/ai/levels.h"
#include "game/board/grid.h"
#include "game/board/records.h"
#include "game/diagnostics/internal_test.h"
#include "game/model/match_summary.h"
#include "game/economy/match_economy.h"
#include "game/ui/screen_changes.h"
#include "game/model/after_shake_action.h"
#include "game/model/match_model.h"
#include "game/model/record_store.h"
#include "game/model/turn_timer.h"
#include "game/match/attack_effects.h"
#include "game/match/end_window.h"
#include "game/match/game_mode.h"
#include "game/match/hud_elements.h"
#include "game/match/in_game_animations.h"
#include "game/match/marivo_match.h"
#include "game/match/match_online.h"
#include "game/match/match_pacing.h"
#include "game/match/match_screen.h"
#include "game/match/player_seat.h"
#include "game/match/seat.h"
#include "game/powerups/missile_panel.h"
#include "game/powerups/power_up_black_curtain.h"

namespace engine {
struct Engine;
class AudioSource;
}  // namespace engine

namespace Marivo {

class Sounds;

class MatchEngine {
 public:
  MatchEngine(engine::Engine& engine, MatchEconomy& economy);
  ~MatchEngine();
  MatchEngine(const MatchEngine&) = delete;
  MatchEngine& operator=(const MatchEngine&) = delete;

  // The match's part of the controller's start-up: the voice lines, the HUDs' sounds and
  // the per-frame updates; then the game waits for a match.
  void StartUp(Sounds* sounds);
  // The screen the match plays on; none in tests that drive the callbacks themselves.
  void SetScreen(MatchScreen* screen) { screen_ = screen; }
  MatchScreen* Screen() const { return screen_; }
  // The front end's screen flow; without one (tests of the rules alone) the match stays
  // on whatever screen it is on.
  void SetScreenChanges(ScreenChanges* changes) { screenChanges_ = changes; }
  Marivo_Layer ActiveLayer() const;
  // Online play; without it a match has no room and no leaderboard.
  void SetOnline(MatchOnline* online) { online_ = online; }
  // Where each finished or left match's record goes; none keeps no record.
  void SetRecordStore(MatchRecordStore* store) { recordStore_ = store; }
  MatchRecordStore* RecordStore() const { return recordStore_; }
  // Where the match's analytics events go (category "Marivo"); none drops them.
  void SetEventReport(EventReport report);
  void ReportEvent(const std::string& name, const std::string& value) const {
    if (report_) report_(name, value);
  }

  // ---- Tuning values (scene-configurable; these are the defaults) ----------------------
  float turnTime = 10;
  // While it answers true the player's turn timer stands still (the first match's tips);
  // never in a match against a person on another device, whose turn waits on this one.
  std::function<bool()> turnTimerHeld;
  float timeToPlaceShips = 10;
  int pointsEarnedForWinning = 10;
  int pointsEarnedForLosing = 5;
  float porcentajeUsoPowerUp_IA = 0.5f;
  float maxTimeToFindOnlineMatch = 15;
  float maxTimerWidth = 252.15f;
  std::string userName;
  // The internal test switches (diagnostics/internal_test.h), read at start-up and at each
  // match's start; without INTERNAL_TEST none of them has any effect.
  bool INTERNAL_TEST = false;
  bool TEST_SHOOT_ACTIVATED = false;
  std::vector<TEST_ATTACK> TEST_ATTACKS = DefaultTestAttacks();
  int TEST_ATTACK_INDEX = 4;
  bool TEST_SHOW_DEBUG = false;
  bool TestShooting() const { return INTERNAL_TEST && TEST_SHOOT_ACTIVATED; }
  bool ScriptedAttacksRemain() const {
    return TestShooting() && TEST_ATTACK_INDEX < static_cast<int>(TEST_ATTACKS.size());
  }
  // The extra turn-flow lines of a scripted test match.
  bool TestDebug() const { return TestShooting() && TEST_SHOW_DEBUG; }
  int coinsForWinning = 500;
  engine::Color missBGcolor{0.024f, 0.067f, 0.133f, 0.45f};
  engine::Color missXcolor{0.918f, 0.961f, 1.0f, 1};
  // The dot on the water around a sunk ship (sky) and the sunk ship's dark-steel tint.
  engine::Color surroundingMarkColor{0.549f, 0.776f, 0.941f, 1};
  engine::Color sunkShipColor{0.30f, 0.35f, 0.42f, 1};
  engine::Color reticulaColorAlly{1.0f, 0.541f, 0.122f, 1};
  engine::Color reticulaColorAllyNuke{0.784f, 1.0f, 0.227f, 1};
  engine::Color reticulaColorRival{0.910f, 0.255f, 0.227f, 1};
  engine::Color attackCoordsColor{1, 1, 1, 0.12f};
  engine::Color attackCoordsColorTarget{1.0f, 0.541f, 0.122f, 0.30f};

  // ---- What the other subsystems call ----------------------------------------------------
  // The mode the main menu chose; read by EnterMatch.
  void SetGameMode(GameMode mode) { gameMode_ = mode; }
  GameMode Mode() const { return gameMode_; }
  // The level the computer plays the current match at (read from the settings when the
  // match is entered).
  ComputerLevel CurrentComputerLevel() const { return computerLevel_; }
  // Matchmaking gave up: an online match goes on against the computer.
  void SetFindingTimeOver(bool over) { findingTimeOver = over; }
  bool FindingTimeOver() const { return findingTimeOver; }
  // The rival left after the end of the match: leaving needs no dialog.
  void SetAlreadyOut(bool out) { alreadyOut = out; }
  bool AlreadyOut() const { return alreadyOut; }
  void ClearPlayAgain() { playAgainPressed = false; }
  // The leaderboard total as the game services last told it, and as it grows.
  void SetUserScore(int64_t score) { userScore = score; }
  // The rival's next attack (its seat's choice or a received message), resolved on the
  // local board by the match tick; `coolsDown` false when firing it leaves its power-up
  // charged (a scripted test attack while more of the script remains).
  void QueueRivalAttack(Marivo_AttackInfo attack, bool coolsDown = true) {
    nextAttackinfo = std::move(attack);
    nextAttackCoolsDown_ = coolsDown;
  }
  struct RivalChoice {
    Marivo_AttackInfo attack;
    bool coolsDown = true;
  };
  // The player picked a power-up to aim: clicks now place its squares.
  void StartPowerUpAim(Marivo_AttackType type, int slotIndex);
  // Setup and the frame (match_setup.cpp).
  // The names that are texts of the table follow a change of language: the player's
  // default name and the computer's, given as they read in the language before. A name
  // of the player's own (signed in) or a drawn rival name stays. A match under way shows
  // the new names in its HUDs at once.
  void FollowLanguage(const std::string& defaultNameBefore, const std::string& botBefore);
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
  // What a change of screen does to the match (the front end's flow calls these behind
  // the fade): the result window opens; everything of the match is left for the main
  // menu; the pre-match screen and the search start with the match flags clear.
  void OpenEndWindow(bool won);
  void ResetForMainMenu();
  void PrepareForPreMatch();
  void PrepareForFindingMatch();
  void DeleteWinLoseMusic();
  bool PlayAgainPressed() const { return playAgainPressed; }
  // Drops the match and every timed sequence it started. A match not yet over is
  // recorded as left by the player, unless the rival left first (RivalLeft).
  void DropMatch();
  // The rival left a match that was not over: its record ends with the rival leaving.
  void RivalLeft();

  // ---- The rules, and the callbacks the match's effects and animations return through --
  // Board and fleet (board/ holds the rules; these are the match's names for them).
  static std::vector<RowCol> GetShipSquaresCoords(int row, int col, ShipDirection direction, int shipSize);
  void GetRandomShipsInfo(Grid& grid, std::vector<Ship>& shipsInfo);
  static void SetShipInfoInOccupiedSquares(Grid& grid, const std::vector<Ship>& shipsInfo);
  static std::optional<std::string> GetStringFromShipsInfo(const std::optional<std::vector<Ship>>& shipsInfo);
  static std::optional<std::vector<Ship>> GetShipsInfoFromString(const std::string& rawInfo);
  void PlacePlayersShipsInGameGrid();
  void PlaceEnemysShipsInGameGrid();

  // Attack resolution (attack.cpp). Every seat's command is played here: the model checks
  // and applies it, the other side's seat hears of it first, the effects start.
  void Play(const MatchCommand& command);
  // The attack of a side as a plain shot or a special attack from its first charged slot.
  void Attack(bool toEnemy, const Marivo_AttackInfo& attackInfo);
  // The local player's attack, through the player's seat (a special attack from the slot
  // being aimed): sent to a real online rival first, then resolved here.
  void SendAttackInfo(const Marivo_AttackInfo& attackInfo);
  // Seconds since the match began: when a seat fired, for the record.
  double MatchSeconds() const { return Now() - matchStats_.startTime; }

  // Sinking (sinking.cpp).
  static std::vector<RowCol> GetSurroundingSquaresCoords(const Ship& ship);
  void ExplodeWholeShips();
  void PlaceExplosionSinHumo(bool toEnemy, int row, int col, double delay, bool isLast, RowCol imageContainer);
  void ShowSunkShip(RowCol imageContainer, bool toEnemy);
  void PlaceMissX(bool toEnemy, int row, int col, double delay);

  // Turn flow (turn_flow.cpp).
  void ChangeTurnWithDelay(double delay, const std::string& comingFrom);
  // An effect showed what ends the turn (`from` names it in the test debug log): the
  // pacing passes the turn after the pause that goes with it.
  void TurnEndShown(MatchPacing::TurnEnd end, const std::string& from);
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
  // What follows the hit animation now playing (set by the effects).
  void SetAfterShakeAction(AfterShake_Action action) { afterShakeAction_ = action; }
  // When the turn passes and begins, and how long the waits between shots are: the
  // effects tell it what they showed, the screen's clips play at its speed.
  MatchPacing& Pacing() { return pacing_; }
  const MatchPacing& Pacing() const { return pacing_; }

  // Match end (match_end.cpp).
  void EndMatch(bool won);

  // Effects (attack_effects.cpp).
  void PlaceExplosion(bool toEnemy, int row, int col);
  void PlaceAtomicExplosion(bool toEnemy, int row, int col);
  void PlaceMiss(bool toEnemy, int row, int col, double delay);
  PlaneLook PlaneLookFor(bool toEnemy) const;

  // The computer's turn (computer_turn.cpp; its targeting and loadout are ai/).
  // After `delay` the rival's seat queues `choose`'s attack; none: the computer's own.
  void IA_SendBomb(double delay, std::function<RivalChoice()> choose = {});
  int GetRandomRivalShipIndex();
  std::vector<Marivo_AttackType> GetRandomPowerUps(int slots);
  Marivo_AttackInfo GetNextAttackInfo(bool opponentIA);

  // Targeting (targeting.cpp).
  void ClickOnSquare(int row, int col, bool autoClick);
  void PaintAttackRowCol(int row, int col, bool attackToMe);
  void ResetPaintAttackRowCol();
  void PlaceTripleAttackUnit(bool toEnemy, int row, int col, bool hit, bool isLast, bool anySunk, double delayTime,
                             bool uncoveredBefore = false);
  // The turn ran out while a special attack was being aimed: the aim is completed at random.
  void AutoPowerUpAttack();
  // The aim is complete: the power-up goes into cooldown and the confirmation plays.
  void SpecialAttackTargetComplete();
  void ResetSpecialAttackTargetRange();
  void RandomizePowerUpIntroClips();
  void RandomizePowerUpConfirmedClips();
  // The allowed targets of the power-up being aimed, on the rival's board.
  void PaintSpecialAttackTargetRange();
  // A power-up is being aimed and its target is not complete yet.
  bool AimAwaitsTarget() const { return powerUpAttack && nextpowerUpAttackCoords.empty(); }
  void PlayPowerUpIntroVoice();
  void PlayPowerUpConfirmedVoice();

  // Power-ups in the match (power_ups_in_match.cpp). A press on the player's
  // power-up button of `index`: aiming starts when the turn and the button allow it.
  void PressPowerUp(int index);
  void UsePowerUp(Marivo_AttackType attackType, int index);
  void InitPowerUpAttack(Marivo_AttackType attackType, int index);

  // Helpers shared by the match files.
  engine::Engine& Engine() const { return engine_; }
  MatchEconomy& Economy() const { return economy_; }
  Grid* BoardOf(bool toEnemy);
  std::vector<Ship>* FleetOf(bool toEnemy);
  HudElements& HudOfBoard(bool toEnemy) { return toEnemy ? opponentsElements : playersElements; }
  ReticleColors Reticles() const { return {reticulaColorAlly, reticulaColorAllyNuke, reticulaColorRival}; }
  double Now() const;
  bool SoundOn() const;
  void PlaySound(const std::string& clip, float volume = 1);
  // One of the numbered clips "<prefix>0", "<prefix>1", ... that exist, drawn uniformly.
  std::string NumberedClip(const std::string& prefix);
  std::string Text(const std::string& key) const;
  // The owner of the timed sequences of the current match; stopped when it is dropped.
  const void* MatchOwner() const { return match_.get(); }

  // ---- What the screen, the automatic player and tests read ------------------------------
  // What the current match has seen so far, for the automatic player's summary.
  struct MatchStats {
    int shotsByPlayer = 0;
    int shotsByRival = 0;
    int autoShotsByPlayer = 0;  // fired by the turn timer for the player
    int turns = 0;
    int coinsPaid = 0;
    int powerUpsFiredByPlayer = 0;
    int powerUpsFiredByRival = 0;
    double startTime = 0;
    double endTime = -1;  // when the last ship sank; -1 while the match goes on
    std::vector<AttackRecord> attacks;  // every attack in the order fired
    // A digest of each side's attacks in order (type and squares): two devices of one
    // online match must see the same sequence each way.
    uint64_t playerAttacksDigest = 14695981039346656037ull;
    uint64_t rivalAttacksDigest = 14695981039346656037ull;
  };
  // The match as the model keeps it: from the moment both fleets are on their boards
  // until the match is dropped. Every attack of every seat is applied through it.
  const MatchModel* Model() const { return model_.get(); }
  MarivoMatch* CurrentMatch() { return match_.get(); }
  const MarivoMatch* CurrentMatch() const { return match_.get(); }
  InGameAnimationsFunctions& InGameAnimations() { return inGameAnimations; }
  const InGameAnimationsFunctions& InGameAnimations() const { return inGameAnimations; }
  HudElements& PlayersElements() { return playersElements; }
  HudElements& OpponentsElements() { return opponentsElements; }
  const HudElements& PlayersElements() const { return playersElements; }
  const HudElements& OpponentsElements() const { return opponentsElements; }
  EndWindow& WinWindow() { return WinWindow_; }
  EndWindow& LoseWindow() { return LoseWindow_; }
  const EndWindow& WinWindow() const { return WinWindow_; }
  const EndWindow& LoseWindow() const { return LoseWindow_; }
  bool ResultShown() const { return WinWindow_.shown || LoseWindow_.shown; }
  double ResultShownAt() const { return resultShownAt_; }
  const OpponentsSpecialAttackEffect& OpponentsSpecialAttack() const { return opponentsSpecialAttackEffect; }
  const MatchStats& Stats() const { return matchStats_; }
  // The result window's figures, from the record of attacks.
  MatchSummary Summary() const;
  const std::optional<Marivo_AttackInfo>& NextAttackInfo() const { return nextAttackinfo; }
  bool OpponentsAttackStarted() const { return OpponentsAttackProcessStarted; }
  // The local player's attack of this turn has been resolved and passes the turn (a miss,
  // a special attack): the rival's device may fire once it has played it, though this one
  // still shows it and stays in MY_TURN meanwhile.
  bool TurnPassesToRival() const { return turnPassesToRival_; }
  AfterShake_Action AfterShakeAction() const { return afterShakeAction_; }
  const std::vector<int32_t>& ShipIndexesToExplode() const { return shipIndexesToExplode; }
  const std::vector<RowCol>& SurroundingSquaresToDisable() const { return surroundingSquaresToDisable; }
  bool IsMatchFinished() const { return isMatchFinished; }
  bool YouWon() const { return youWon; }
  double TurnStartTime() const { return turnTimer_.turnStartTime; }
  float TurnTimerBarWidth() const { return turnTimerBarWidth; }
  bool PowerUpAttack() const { return powerUpAttack; }
  const std::vector<RowCol>& NextPowerUpAttackCoords() const { return nextpowerUpAttackCoords; }
  Marivo_AttackType NextPowerUpAttackType() const { return nextPowerUpAttackType; }
  int NextPowerUpAttackIndex() const { return nextPowerUpAttackIndex; }
  const MissilePanel& Missiles() const { return missilePanel; }
  const PowerUpBlackCurtain& Curtain() const { return powerUpAttackBlackCurtain; }
  bool AtomicScreenEffectShown() const { return atomicScreenEffectShown; }
  const std::vector<std::string>& PowerUpIntroClips() const { return powerUpIntroClips; }
  int NextPowerUpIntroClipIndex() const { return nextPowerUpIntroClipIndex; }
  int64_t UserScore() const { return userScore; }
  bool GameLayerShown() const { return gameLayerShown; }

 private:
  friend class InGameAnimationsFunctions;

  engine::Engine& engine_;
  MatchEconomy& economy_;
  Sounds* sounds_ = nullptr;  // set at start-up: every sound of the match plays through it
  MatchScreen* screen_ = nullptr;
  ScreenChanges* screenChanges_ = nullptr;
  MatchOnline* online_ = nullptr;
  EventReport report_;

  // The model of the match, built once both fleets and loadouts are known; it checks and
  // applies every attack, and its record is kept when the match ends or is left.
  void CreateModel();
  // Brings the screen's board fired at in line with the model's after one of its events:
  // the squares uncovered, the parts hit and the ships sunk. Effects only show them.
  void ShowOnBoards(const MatchEvent& event);
  void KeepRecord();
  // Everything of an aim goes with the match it was made in: the missile counter, the
  // reticle, the chosen squares and the aim itself.
  void HideAimingAids();
  void ApplyLeave(Side side);
  // A step of the pacing came due.
  void PacingStep(MatchPacing::Step step, Side side);
  // Keeps a window's loop awake for the next step of the pacing.
  void WakeForPacing();

  // Match state.
  GameMode gameMode_ = GameMode::PRACTICE;
  ComputerLevel computerLevel_ = kDefaultComputerLevel;
  std::unique_ptr<MarivoMatch> match_;
  std::unique_ptr<MatchModel> model_;
  // Who fires for each side of the current match: this device's player, and whoever
  // fires at the player's board.
  std::unique_ptr<PlayerSeat> playerSeat_;
  std::unique_ptr<Seat> rivalSeat_;
  Seat& SeatOf(Side side) { return side == Side::Player ? static_cast<Seat&>(*playerSeat_) : *rivalSeat_; }
  MatchRecordStore* recordStore_ = nullptr;
  bool recordKept_ = false;
  std::optional<Marivo_AttackInfo> nextAttackinfo;
  bool nextAttackCoolsDown_ = true;
  bool OpponentsAttackProcessStarted = false;
  AfterShake_Action afterShakeAction_ = AfterShake_Action::DoNothing;
  std::vector<int32_t> shipIndexesToExplode;
  std::vector<RowCol> surroundingSquaresToDisable;
  bool isMatchFinished = false;
  bool youWon = false;
  // "TURN IS OVER" was written for the shot window that last ended: once per end, not
  // every frame (the debug log holds 45 lines and would lose everything else).
  bool turnOverLogged_ = false;
  bool turnPassesToRival_ = false;
  MatchPacing pacing_;
  uint64_t pacingWake_ = 0;  // the scheduler's call that wakes the loop for the pacing
  double stepLateness_ = 0;  // while a step of the pacing runs: how long ago it came due
  TurnTimer turnTimer_;  // the player's turn timer: `turnStartTime`, `yourTurnIsOver`
  float turnTimerBarWidth = 0;  // the width of the turn timer bar, `maxTimerWidth` when full
  bool powerUpAttack = false;
  Marivo_AttackType nextPowerUpAttackType = Marivo_AttackType::BASIC;
  int nextPowerUpAttackIndex = 0;
  std::vector<RowCol> nextpowerUpAttackCoords;
  std::vector<RowCol> powerUpAttackMarks;
  bool aimRangePainted_ = false;  // the allowed targets of the aim are lit
  bool rivalInfoFilledUp = false;
  bool alreadyOut = false;
  bool playAgainPressed = false;
  bool findingTimeOver = false;
  HudElements playersElements;    // on the local board: shows the rival
  HudElements opponentsElements;  // on the rival's board: shows the local player
  int64_t userScore = 0;
  EndWindow WinWindow_{true, true};
  EndWindow LoseWindow_{true, false};
  OpponentsSpecialAttackEffect opponentsSpecialAttackEffect;
  InGameAnimationsFunctions inGameAnimations{*this};
  bool atomicScreenEffectShown = false;
  bool gameLayerShown = false;
  engine::AudioSource* winLoseAS = nullptr;  // the win or lose music, a manual sound
  double resultShownAt_ = -1;                // when the result window opened
  MatchStats matchStats_;
  MissilePanel missilePanel;
  PowerUpBlackCurtain powerUpAttackBlackCurtain;
  // Voice lines of the power-up aiming, shuffled at every match.
  std::vector<std::string> powerUpIntroClips, powerUpConfirmedClips;
  int nextPowerUpIntroClipIndex = 0, nextPowerUpConfirmedClipIndex = 0;
  std::map<std::string, int, std::less<>> numberedClipCounts_;  // by prefix
};

}  // namespace Marivo
