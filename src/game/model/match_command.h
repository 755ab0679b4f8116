#pragma once
// What a seat asks of the match: a plain shot, a special attack with its squares, the
// automatic shot of a turn that ran out, or leaving. Every seat (the local player, the
// computer, the online rival, the internal test script) speaks only in these; the match
// checks each one in one place and says why it refuses one.

#include <optional>
#include <string>

#include "game/board/records.h"

namespace Marivo {

// The two sides of a match as this device sees them: the local player and the rival.
enum class Side : uint8_t { Player = 0, Rival = 1 };
constexpr Side Other(Side side) { return side == Side::Player ? Side::Rival : Side::Player; }
constexpr int SideIndex(Side side) { return side == Side::Player ? 0 : 1; }
// "player" / "rival".
const char* SideName(Side side);
std::optional<Side> SideFromName(const std::string& name);

enum class CommandKind : uint8_t { Shot = 0, SpecialAttack = 1, TimerShot = 2, Leave = 3 };
// "shot", "special", "timer", "leave".
const char* CommandKindName(CommandKind kind);
std::optional<CommandKind> CommandKindFromName(const std::string& name);

struct MatchCommand {
  CommandKind kind = CommandKind::Shot;
  Side side = Side::Player;
  // Shot and timer shot: BASIC on one square. Special attack: its type and chosen squares
  // (the triple's squares, the atomic or burst centre). Leave: nothing.
  Marivo_AttackInfo attack;
  // The loadout slot a special attack is fired from; none takes the side's first charged
  // slot of that type.
  std::optional<int> slot;
  // Seconds since the match began when the seat fired; kept in the record, never checked.
  double at = 0;

  static MatchCommand Shot(Side side, RowCol square, double at = 0) {
    return {CommandKind::Shot, side, Marivo_AttackInfo(Marivo_AttackType::BASIC, {square}), std::nullopt, at};
  }
  static MatchCommand TimerShot(Side side, RowCol square, double at = 0) {
    return {CommandKind::TimerShot, side, Marivo_AttackInfo(Marivo_AttackType::BASIC, {square}), std::nullopt, at};
  }
  static MatchCommand Special(Side side, Marivo_AttackInfo attack, std::optional<int> slot = std::nullopt,
                              double at = 0) {
    return {CommandKind::SpecialAttack, side, std::move(attack), slot, at};
  }
  static MatchCommand Leave(Side side, double at = 0) { return {CommandKind::Leave, side, {}, std::nullopt, at}; }
  bool operator==(const MatchCommand&) const = default;
};

// Why a command was refused; None when it was applied.
enum class Refusal : uint8_t {
  None = 0,
  NotStarted,        // the boards are not built yet
  MatchOver,         // the match has ended
  OutOfTurn,         // the other side is to fire
  UnknownType,       // not one of the four attack types
  WrongKind,         // a shot that is not BASIC, a special attack that is
  OffTheBoard,       // squares outside what the attack's pattern may aim at
  SquareRevealed,    // a plain shot (or a triple's square) at a square already uncovered
  NotInLoadout,      // a special attack the side does not carry (or not in that slot)
  InCooldown,        // a special attack that is still recharging
};
// A short sentence for the log and the replay's error.
const char* RefusalText(Refusal refusal);

}  // namespace Marivo
