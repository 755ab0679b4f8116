#pragma once
// The match as a model: both boards and fleets, whose turn it is, both loadouts with
// their cooldowns, and the record of every command. Nothing here knows of a screen, an
// engine node or what kind of rival fires: the match changes only through Apply, which
// checks every command in one place, refuses a bad one with its reason (changing
// nothing), and tells its listeners what happened.
//
// A side keeps the turn as long as its plain shots hit; a miss or any special attack
// passes it, and the side whose turn begins steps its cooldowns once. Sinking the last
// ship ends the match; so does leaving.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/board/grid.h"
#include "game/board/records.h"
#include "game/model/attack_resolution.h"
#include "game/model/match_command.h"
#include "game/model/match_event.h"
#include "game/model/match_record.h"
#include "game/model/match_setup.h"

namespace Marivo {

class MatchModel {
 public:
  struct Applied {
    Refusal refusal = Refusal::None;
    AttackOutcome outcome;  // what the attack did on the target board (none for a refusal or leaving)
    bool turnPasses = false;
    std::optional<Side> winner;
    std::string result;  // the record's text of it
    std::vector<MatchEvent> events;
    bool Accepted() const { return refusal == Refusal::None; }
  };
  using Listener = std::function<void(const MatchEvent&)>;

  // None, with `error` saying why, when a fleet is not ten ships of the table's sizes that
  // keep apart, or a loadout slot has a cooldown below one turn.
  static std::unique_ptr<MatchModel> Create(MatchSetup setup, std::string* error = nullptr);

  Applied Apply(const MatchCommand& command);
  // The reason Apply would refuse `command`, without applying it.
  Refusal Check(const MatchCommand& command) const;
  // The rules of the attack alone, whoever's turn it is and whether the match is over:
  // its type and squares, an uncovered square for a plain shot, the loadout and cooldown
  // of a special attack. What an attack that arrives early is judged by.
  Refusal CheckAttack(const MatchCommand& command) const;

  // Listeners hear every event of every applied command, in order.
  int Listen(Listener listener);
  void StopListening(int id);

  const MatchSetup& Setup() const { return record_.setup; }
  Side Turn() const { return turn_; }
  bool Over() const { return winner_.has_value(); }
  std::optional<Side> Winner() const { return winner_; }
  // The board and fleet of `owner`, which the other side fires at.
  const Grid& Board(Side owner) const { return boards_[SideIndex(owner)]; }
  const std::vector<Ship>& Fleet(Side owner) const { return fleets_[SideIndex(owner)]; }
  const Loadout& LoadoutOf(Side side) const { return loadouts_[SideIndex(side)]; }
  int ShipsAfloat(Side owner) const;
  // Commands applied for `side` (each plain shot, timer shot and special attack).
  int Shots(Side side) const { return shots_[SideIndex(side)]; }
  const MatchRecord& Record() const { return record_; }

  // The state as text: the result or whose turn, the shots, the ships afloat, both boards
  // ('.' unknown water, 'o' uncovered water, 'S' a ship part not hit, 'x' a hit part,
  // '#' a sunk ship's part) and each loadout.
  std::string Describe() const;

 private:
  explicit MatchModel(MatchSetup setup);
  Refusal CheckSpecial(const MatchCommand& command, int* slot) const;
  void StepCooldowns(Side side, std::vector<MatchEvent>& events);

  MatchRecord record_;
  std::array<Grid, 2> boards_;
  std::array<std::vector<Ship>, 2> fleets_;
  std::array<Loadout, 2> loadouts_;
  std::array<int, 2> shots_{};
  Side turn_ = Side::Player;
  std::optional<Side> winner_;
  std::vector<std::pair<int, Listener>> listeners_;
  int nextListener_ = 1;
};

// The record's text of one applied attack: a letter per covered square as it stood before
// (h a ship part, m water, - already uncovered), " sunk:I,J" for the ships it sank, then
// " next:SIDE" when the turn passes, " again" when it stays, " won:SIDE" at the end.
std::string ResultText(const std::string& squares, const std::vector<int32_t>& sunk, bool turnPasses,
                       std::optional<Side> winner, Side shooter);

}  // namespace Marivo
