/*
 * Turns the player's shots into match commands: the public methods fill in kind, side, attack and
 * slot with a time of 0, and the shared Fire overwrites that time with the current match time just
 * before the match plays the command.
 */
#include "game/match/player_seat.h"

#include "game/match/match_engine.h"

namespace Marivo {

void PlayerSeat::Shoot(const Marivo_AttackInfo& attack) {
  Fire({CommandKind::Shot, Side::Player, attack, std::nullopt, 0});
}

void PlayerSeat::ShootForTimer(const Marivo_AttackInfo& attack) {
  Fire({CommandKind::TimerShot, Side::Player, attack, std::nullopt, 0});
}

void PlayerSeat::FireSpecial(const Marivo_AttackInfo& attack, std::optional<int> slot) {
  Fire({CommandKind::SpecialAttack, Side::Player, attack, slot, 0});
}

void PlayerSeat::Fire(MatchCommand command) {
  command.at = match_.MatchSeconds();
  match_.Play(command);
}

}  // namespace Marivo
