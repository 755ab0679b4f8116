#include "game/match/marivo_match.h"

#include <cassert>

#include "engine/engine.h"
#include "game/board/fleet_codes.h"
#include "game/diagnostics/debug_system.h"
#include "game/match/match_engine.h"

namespace Marivo {

const char* MatchStatusName(MatchStatus status) {
  switch (status) {
    case MatchStatus::WAITING_FOR_MATCH_INFO:
      return "WAITING_FOR_MATCH_INFO";
    case MatchStatus::TRANSITION:
      return "TRANSITION";
    case MatchStatus::MY_TURN:
      return "MY_TURN";
    case MatchStatus::OTHERS_TURN:
      return "OTHERS_TURN";
  }
  return "UNKNOWN";
}

MarivoMatch::MarivoMatch(MatchEngine& gm, bool youStart, std::string rivalDisplayname, std::string rivalParticipantID,
                         bool isOnline, bool isFakeOnline, std::unique_ptr<MatchHandshake> handshake)
    : isOnline_(isOnline),
      isFakeOnline_(isFakeOnline),
      youAreFirstPlayer_(youStart),
      rivalDisplayName_(std::move(rivalDisplayname)),
      rivalParticipantID_(std::move(rivalParticipantID)),
      myPowerUps_(gm.Economy().PlayerLoadout()),
      myShips_(gm.Economy().PlayerFleet()),
      onlineInfoValidator_(ComputerPlays() ? std::make_unique<CompleteHandshake>() : std::move(handshake)) {
  assert(onlineInfoValidator_ && "a real online match runs the handshake online play made");
  if (ComputerPlays()) opponent_IA_seeds.emplace();

  if (ComputerPlays()) {
    engine::Random& random = *gm.Engine().random;
    Grid scratch;
    gm.GetRandomShipsInfo(scratch, rivalShips_);
    rivalAvatarIndex_ = random.Range(0, gm.Economy().AvatarCount());
    rivalShipIndex_ = gm.GetRandomRivalShipIndex();
    rivalPowerUps_ = gm.GetRandomPowerUps(gm.Economy().SkinTier(rivalShipIndex_));
    rivalPowerUpsUses_.assign(rivalPowerUps_->size(), PowerUpStatus::ENABLED);
  }

  SetStatus(MatchStatus::WAITING_FOR_MATCH_INFO);
  gm.RandomizePowerUpIntroClips();
  gm.RandomizePowerUpConfirmedClips();
  Log(std::string("MATCH CREATED: ") + (youStart ? "YOU START PLAYING" : "YOU ARE NOT STARTING"));
}

void MarivoMatch::SetStatus(MatchStatus newStatus) {
  status_ = newStatus;
  Log(std::string("MATCH STATUS: ") + MatchStatusName(newStatus));
}

int MarivoMatch::GetRivalsNonRevealedSquareAmount() const { return rivalsGrid_ ? rivalsGrid_->NonRevealedCount() : 0; }

std::vector<int32_t> MarivoMatch::GetMyShipsInfo() const { return FleetCodes(myShips_); }

void MarivoMatch::MatchInfoReceived(int avatarIndex, int shipIndex, std::vector<Marivo_AttackType> powerUps,
                                    std::vector<Ship> shipsInfo) {
  Log("MATCH INFO RECEIVED");
  if (onlineInfoValidator_->RivalInfoHeld()) return;
  rivalAvatarIndex_ = avatarIndex;
  rivalShipIndex_ = shipIndex;
  rivalPowerUpsUses_.assign(powerUps.size(), PowerUpStatus::ENABLED);
  rivalPowerUps_ = std::move(powerUps);
  rivalShips_ = std::move(shipsInfo);
  onlineInfoValidator_->HoldRivalInfo();
}

}  // namespace Marivo
