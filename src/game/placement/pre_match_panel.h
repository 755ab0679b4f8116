#pragma once
// The pre-match screen's controller: the player's avatar, name and skin with its tier
// flag, the placement board with its Random and Ready buttons, and the way on to the
// power-up window and the match. Every legal arrangement is saved at once. The view
// (PreMatchScreen) draws from these fields and forwards the squares' pointer events.

#include <optional>
#include <string>

#include "engine/geometry.h"
#include "game/ui/layers.h"
#include "game/placement/placement_board.h"

namespace engine {
struct Engine;
}

namespace Marivo {

class Economy;
class PowerUpStore;
class Sounds;
enum class GameMode : int32_t;

// What the panel asks of the controller around it.
class PreMatchHost {
 public:
  virtual ~PreMatchHost() = default;
  virtual Marivo_Layer ActiveLayer() const = 0;
  // The power-up window's Play: the match of the chosen mode.
  virtual void PressLastPlayButton() = 0;
  // The avatar and ship-skin stores (their popups).
  virtual void OpenAvatarStorePopUp() = 0;
  virtual void OpenShipStorePopUp() = 0;
  // The player's name from game services while signed in; empty when signed out.
  virtual std::string SignedInName() const { return {}; }
  // The match to come is against the computer in practice or just-play; the screen then
  // names the computer's level.
  virtual bool AgainstTheComputer() const { return false; }
  // The pre-match screen's close button: back to the main menu.
  virtual void PressClosePreMatch() = 0;
};

// What the panel asks of its view.
class PreMatchView {
 public:
  virtual ~PreMatchView() = default;
  // The board was rebuilt: the view makes its squares and gives the board their
  // on-screen positions before the frame ends.
  virtual void SquaresBuilt(PlacementBoard& board) = 0;
};

class PreMatchPanel {
 public:
  PreMatchPanel(engine::Engine& engine, Economy& economy, Sounds* sounds, PowerUpStore& powerUpWindow,
                PreMatchHost& host);
  ~PreMatchPanel();
  PreMatchPanel(const PreMatchPanel&) = delete;
  PreMatchPanel& operator=(const PreMatchPanel&) = delete;

  void SetView(PreMatchView* view) { view_ = view; }

  // Prepares the screen when it is shown: window hidden, Ready off, pictures, a new
  // board, the name, an empty loadout, and the first arrangement at the end of the frame.
  void InitPreMatchPanel(GameMode gameMode);
  void InitializeStrategyShipsCorroutine();
  // The saved arrangement, or a random one saved at once; Ready on.
  void InitializeStrategyShips();

  void PressRandomButton();
  // Opens the power-up window, unless a ship is being dragged.
  void PressReadyButton();
  // The power-up window's Play: the match of the chosen mode.
  void PressPlayButton();
  void UpdateAvatarImage();
  void UpdateShipImage();
  void OpenAvatarStore();
  void OpenShipStore();

  void SetReadyButtonEnabled(bool enable);
  // The edited fleet becomes the player's fleet and is written to the preferences.
  void SaveStrategy();
  std::vector<Ship> GetRandomFleet();
  void SetRandomFleet();

  // Pointer events of the squares (canvas points).
  void BeginDrag(int row, int col, engine::Vec2 pointer);
  void Drag(engine::Vec2 pointer);
  void EndDrag();
  void StartTap(int row, int col);
  void PointerUp(int row, int col);
  // A tap on Ready while it is greyed: the hint says why, for kRefusalSeconds.
  void PressGreyedReady();
  static constexpr double kRefusalSeconds = 3;
  // A held tap shows the turn it would make after this long (a quick tap just turns).
  static constexpr double kTurnPreviewDelay = 0.12;
  // The turn a release would make, once the press has been held long enough to show it.
  std::optional<PlacementBoard::PendingTurn> ShownTurn() const;
  // The text key of the hint line: why Ready is greyed, just after a tap on it; what is
  // wrong with the arrangement (or with the turn a held tap would make); else how to
  // arrange the fleet.
  std::string HintKey() const;
  // The hint names a fault.
  bool HintWarns() const { return HintKey() != "prematch_hint"; }
  // When the greyed Ready was last tapped (to flash the hint); negative when never.
  double ReadyRefusedAt() const { return readyRefusedAt_; }
  // Once per frame while the screen is in front.
  void Update();

  bool IsActive() const;

  PlacementBoard board;
  bool readyButtonEnabled = false;
  std::string avatarImage;  // sprite of the player's avatar
  std::string shipImage;    // the skin's store picture
  std::string tierFlag;     // tier_flag_<t>
  std::string playernameText;

 private:
  void PlaySound(const char* clip);

  engine::Engine& engine_;
  Economy& economy_;
  Sounds* sounds_;
  PowerUpStore& powerUpWindow_;
  PreMatchHost& host_;
  PreMatchView* view_ = nullptr;
  double readyRefusedAt_ = -1e9;
};

}  // namespace Marivo
