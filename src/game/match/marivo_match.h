#pragma once
// One match: both boards and fleets, both loadouts, the handshake state, the computer's
// memory and the match state. Created by MatchEngine::EnterMatch and dropped when the
// match is left.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/ai/marivo_ia.h"
#include "game/board/grid.h"
#include "game/board/records.h"
#include "game/match/match_handshake.h"
#include "game/powerups/power_up_status.h"

namespace Marivo {

class MatchEngine;

const char* MatchStatusName(MatchStatus status);

class MarivoMatch {
 public:
  // The computer plays when the match is not online, or is an emulated online match; its
  // fleet, avatar, skin and loadout are made up here, and its handshake is complete. A
  // real online match runs `handshake`, which online play made.
  MarivoMatch(MatchEngine& gm, bool youStart, std::string rivalDisplayname, std::string rivalParticipantID,
              bool isOnline, bool isFakeOnline, std::unique_ptr<MatchHandshake> handshake = nullptr);

  void SetStatus(MatchStatus newStatus);
  int GetRivalsNonRevealedSquareAmount() const;
  std::vector<int32_t> GetMyShipsInfo() const;
  void MatchInfoReceived(int avatarIndex, int shipIndex, std::vector<Marivo_AttackType> powerUps,
                         std::vector<Ship> shipsInfo);
  bool ComputerPlays() const { return !isOnline_ || isFakeOnline_; }

  bool isOnline_;
  bool isFakeOnline_;
  bool clickTime_ = false;
  bool youAreFirstPlayer_;
  std::string rivalDisplayName_;
  std::string rivalParticipantID_;
  int rivalAvatarIndex_ = -1;
  int rivalShipIndex_ = -1;
  std::vector<Marivo_AttackType>& myPowerUps_;  // the player's `powerUps` in the economy, itself
  std::optional<std::vector<Marivo_AttackType>> rivalPowerUps_;
  std::vector<PowerUpStatus> rivalPowerUpsUses_;
  std::optional<Grid> myGrid_;
  std::optional<Grid> rivalsGrid_;
  int coins_ = 200;
  std::vector<Ship>& myShips_;  // the player's `shipsInfo` in the economy, itself
  std::vector<Ship> rivalShips_;
  std::unique_ptr<MatchHandshake> onlineInfoValidator_;  // never null
  std::optional<SeedGroups> opponent_IA_seeds;
  MatchStatus status_ = MatchStatus::WAITING_FOR_MATCH_INFO;
};

}  // namespace Marivo
