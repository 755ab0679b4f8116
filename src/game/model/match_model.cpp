/*
 * Runs a match from a checked setup to its winner. Create validates the fleets and loadouts before
 * the constructor builds the boards, and Apply then takes commands one at a time: check, note the
 * squares as they stood, charge the cooldown, resolve, settle turn or winner, record, and last
 * tell the listeners. That order matters, since later steps read or overwrite what earlier ones
 * left. The text helpers at the top supply the words used in results and in Describe.
 */
#include "game/model/match_model.h"

#include <algorithm>

#include "game/board/random_fleet.h"
#include "game/board/ship_geometry.h"
#include "game/powerups/attack_patterns.h"

namespace Marivo {

const char* SideName(Side side) { return side == Side::Player ? "player" : "rival"; }

std::optional<Side> SideFromName(const std::string& name) {
  if (name == "player") return Side::Player;
  if (name == "rival") return Side::Rival;
  return std::nullopt;
}

const char* CommandKindName(CommandKind kind) {
  switch (kind) {
    case CommandKind::Shot: return "shot";
    case CommandKind::SpecialAttack: return "special";
    case CommandKind::TimerShot: return "timer";
    case CommandKind::Leave: return "leave";
  }
  return "unknown";
}

std::optional<CommandKind> CommandKindFromName(const std::string& name) {
  // Compares against CommandKindName, so both directions share one set of words; a new kind must
  // also join this list to be readable.
  for (CommandKind kind : {CommandKind::Shot, CommandKind::SpecialAttack, CommandKind::TimerShot, CommandKind::Leave})
    if (name == CommandKindName(kind)) return kind;
  return std::nullopt;
}

const char* RefusalText(Refusal refusal) {
  switch (refusal) {
    case Refusal::None: return "applied";
    case Refusal::NotStarted: return "the match has not started";
    case Refusal::MatchOver: return "the match is over";
    case Refusal::OutOfTurn: return "the other side is to fire";
    case Refusal::UnknownType: return "an unknown attack type";
    case Refusal::WrongKind: return "an attack type that does not go with the command";
    case Refusal::OffTheBoard: return "squares outside what the attack may aim at";
    case Refusal::SquareRevealed: return "a shot at a square already uncovered";
    case Refusal::NotInLoadout: return "a special attack the side does not carry";
    case Refusal::InCooldown: return "a special attack still recharging";
  }
  return "refused";
}

// A winner takes precedence over the turn. A hit that sinks ship 3 and keeps the turn gives "h
// sunk:3 again"; a miss by the player gives "m next:rival".
std::string ResultText(const std::string& squares, const std::vector<int32_t>& sunk, bool turnPasses,
                       std::optional<Side> winner, Side shooter) {
  std::string text = squares;
  if (!sunk.empty()) {
    text += " sunk:";
    for (size_t i = 0; i < sunk.size(); ++i) text += (i ? "," : "") + std::to_string(sunk[i]);
  }
  if (winner)
    text += std::string(" won:") + SideName(*winner);
  else if (turnPasses)
    text += std::string(" next:") + SideName(Other(shooter));
  else
    text += " again";
  return text;
}

std::unique_ptr<MatchModel> MatchModel::Create(MatchSetup setup, std::string* error) {
  auto fail = [error](std::string why) -> std::unique_ptr<MatchModel> {
    if (error) *error = std::move(why);
    return nullptr;
  };
  for (Side side : {Side::Player, Side::Rival}) {
    const auto& fleet = setup.fleets[SideIndex(side)];
    bool sizes = fleet.size() == SHIP_SIZES.size();
    // Sizes must follow the order of SHIP_SIZES. The loop condition starts with `sizes`, so a
    // fleet of the wrong length is never compared with the table and the index stays inside it.
    for (size_t i = 0; sizes && i < fleet.size(); ++i) sizes = fleet[i].size_ == SHIP_SIZES[i];
    if (!sizes || !FleetObeysRules(fleet))
      return fail(std::string("the ") + SideName(side) + "'s fleet is not ten ships that keep apart on the board");
    for (const PowerUpSlot& slot : setup.loadouts[SideIndex(side)].slots) {
      // An enum can hold a number outside its named values, so the range is tested on the integer.
      const int type = static_cast<int>(slot.type);
      if (type < 0 || type > static_cast<int>(Marivo_AttackType::BURST))
        return fail(std::string("the ") + SideName(side) + "'s loadout holds an unknown power-up");
      // With a cooldown of 3, `left` may be 0 to 3; a slot with 4 left is refused.
      if (slot.cooldown < 1 || slot.left < 0 || slot.left > slot.cooldown)
        return fail(std::string("the ") + SideName(side) + "'s loadout holds a cooldown outside 1 turn and up");
    }
  }
  // The constructor is private, so make_unique could not call it.
  return std::unique_ptr<MatchModel>(new MatchModel(std::move(setup)));
}

MatchModel::MatchModel(MatchSetup setup) {
  for (Side side : {Side::Player, Side::Rival}) {
    const int i = SideIndex(side);
    fleets_[i] = setup.fleets[i];
    for (Ship& ship : fleets_[i]) ship.Reset();
    // The reset fleet goes back into the setup, so the record holds the same ships the boards are
    // built from, not the state the caller passed in.
    setup.fleets[i] = fleets_[i];
    SetShipInfoInOccupiedSquares(boards_[i], fleets_[i]);
    loadouts_[i] = setup.loadouts[i];
  }
  turn_ = setup.first;
  // Moved last, because the fleets, loadouts and first side are read from `setup` above.
  record_.setup = std::move(setup);
}

int MatchModel::ShipsAfloat(Side owner) const {
  const auto& fleet = Fleet(owner);
  return static_cast<int>(std::count_if(fleet.begin(), fleet.end(), [](const Ship& s) { return !s.isSunk_; }));
}

// A named slot must itself hold the type and be charged; no other slot is tried. Without one, the
// first charged slot wins: with two slots of the type at 2 and 0 turns left, slotOut becomes 1.
// InCooldown means the type is carried but not ready. An unchecked loadout accepts at once and
// leaves slotOut untouched.
Refusal MatchModel::CheckSpecial(const MatchCommand& command, int* slotOut) const {
  const Loadout& loadout = LoadoutOf(command.side);
  if (loadout.unchecked) return Refusal::None;
  const Marivo_AttackType type = command.attack.type_;
  if (command.slot) {
    const int s = *command.slot;
    if (s < 0 || static_cast<size_t>(s) >= loadout.slots.size() || loadout.slots[static_cast<size_t>(s)].type != type)
      return Refusal::NotInLoadout;
    if (loadout.slots[static_cast<size_t>(s)].left > 0) return Refusal::InCooldown;
    if (slotOut) *slotOut = s;
    return Refusal::None;
  }
  bool carried = false;
  for (size_t s = 0; s < loadout.slots.size(); ++s) {
    if (loadout.slots[s].type != type) continue;
    carried = true;
    if (loadout.slots[s].left == 0) {
      if (slotOut) *slotOut = static_cast<int>(s);
      return Refusal::None;
    }
  }
  return carried ? Refusal::InCooldown : Refusal::NotInLoadout;
}

Refusal MatchModel::Check(const MatchCommand& command) const {
  if (Over()) return Refusal::MatchOver;
  // Tested before the turn, so either side may leave while the other is to fire, but not once the
  // match is over.
  if (command.kind == CommandKind::Leave) return Refusal::None;
  if (command.side != turn_) return Refusal::OutOfTurn;
  return CheckAttack(command);
}

Refusal MatchModel::CheckAttack(const MatchCommand& command) const {
  if (command.kind == CommandKind::Leave) return Refusal::None;
  const int type = static_cast<int>(command.attack.type_);
  if (type < 0 || type > static_cast<int>(Marivo_AttackType::BURST)) return Refusal::UnknownType;
  const bool plain = command.attack.type_ == Marivo_AttackType::BASIC;
  // BASIC must come with a shot or timer shot, and the other types with SpecialAttack. BASIC sent
  // as SpecialAttack compares true with false and is refused.
  if (plain != (command.kind != CommandKind::SpecialAttack)) return Refusal::WrongKind;
  // Must come before the board lookup below, which uses rowCols_[0] as coordinates.
  if (!IsWellFormedAttack(command.attack)) return Refusal::OffTheBoard;
  if (plain) {
    if (Board(Other(command.side)).At(command.attack.rowCols_[0]).isRevealed) return Refusal::SquareRevealed;
    return Refusal::None;
  }
  return CheckSpecial(command, nullptr);
}

// Charged slots are passed over without an event. A slot going from 1 to 0 does send one, with
// cooldownLeft 0, which is how a listener learns it is ready again.
void MatchModel::StepCooldowns(Side side, std::vector<MatchEvent>& events) {
  Loadout& loadout = loadouts_[SideIndex(side)];
  for (size_t s = 0; s < loadout.slots.size(); ++s) {
    PowerUpSlot& slot = loadout.slots[s];
    if (slot.left == 0) continue;
    --slot.left;
    MatchEvent e{MatchEventKind::PowerUpState, side};
    e.slot = static_cast<int>(s);
    e.cooldownLeft = slot.left;
    events.push_back(std::move(e));
  }
}

MatchModel::Applied MatchModel::Apply(const MatchCommand& command) {
  Applied applied;
  applied.refusal = Check(command);
  // A refused command returns before any state changes; it is neither recorded nor announced.
  if (!applied.Accepted()) return applied;

  if (command.kind == CommandKind::Leave) {
    winner_ = Other(command.side);
    applied.winner = winner_;
    applied.result = std::string("left won:") + SideName(*winner_);
    applied.events.push_back({MatchEventKind::MatchOver, *winner_});
  } else {
    const Side shooter = command.side;
    const Side target = Other(shooter);
    Grid& board = boards_[SideIndex(target)];
    std::vector<Ship>& fleet = fleets_[SideIndex(target)];

    std::string squares;
    // Read before ResolveAttack, which reveals these cells; afterwards each would show as '-'.
    for (const RowCol& rc : CoveredSquares(command.attack)) {
      const Square& cell = board.At(rc);
      squares += cell.isRevealed ? '-' : (cell.isEmpty_ ? 'm' : 'h');
    }
    if (command.kind == CommandKind::SpecialAttack) {
      int slot = -1;
      // Run again only to learn the slot. Check has already accepted the command and nothing has
      // changed since, so the verdict is ignored. The slot stays -1 for an unchecked loadout, and
      // then no cooldown starts.
      CheckSpecial(command, &slot);
      if (slot >= 0) {
        PowerUpSlot& s = loadouts_[SideIndex(shooter)].slots[static_cast<size_t>(slot)];
        // Only the side whose turn begins is stepped, so this slot first counts down when the turn
        // returns to the shooter. With a cooldown of 3 it stands at 2, 1 and 0 at the start of the
        // shooter's next three turns and can be fired on the third.
        s.left = s.cooldown;
        MatchEvent e{MatchEventKind::PowerUpState, shooter};
        e.slot = slot;
        e.cooldownLeft = s.left;
        applied.events.push_back(std::move(e));
      }
    }
    ++shots_[SideIndex(shooter)];
    applied.outcome = ResolveAttack(board, fleet, command.attack);
    const AttackOutcome& out = applied.outcome;

    MatchEvent shot{MatchEventKind::ShotResolved, shooter, command.attack};
    for (const ShipHit& hit : out.hits) shot.squares.push_back(hit.square);
    applied.events.push_back(std::move(shot));
    for (int32_t ship : out.shipIndexesToExplode) {
      MatchEvent sunk{MatchEventKind::ShipSunk, shooter};
      sunk.ship = ship;
      applied.events.push_back(std::move(sunk));
    }
    if (!out.surroundingSquaresToDisable.empty()) {
      MatchEvent around{MatchEventKind::SurroundingsRevealed, shooter};
      around.squares = out.surroundingSquaresToDisable;
      applied.events.push_back(std::move(around));
    }
    // Decides only for plain shots, which have a single flag; a special attack passes the turn
    // whatever it hit.
    const bool hit = !out.hitFlags.empty() && out.hitFlags[0];
    // Tested first, so a winning attack neither passes the turn nor steps cooldowns: turn_ stays
    // with the shooter and turnPasses stays false.
    if (out.fleetDestroyed) {
      winner_ = shooter;
      applied.winner = winner_;
      applied.events.push_back({MatchEventKind::MatchOver, shooter});
    } else if (command.kind == CommandKind::SpecialAttack || !hit) {
      applied.turnPasses = true;
      turn_ = target;
      StepCooldowns(target, applied.events);
      applied.events.push_back({MatchEventKind::TurnPassed, target});
    }
    applied.result = ResultText(squares, out.shipIndexesToExplode, applied.turnPasses, applied.winner, shooter);
  }

  // Recorded before the listeners run, so one that looks at the model sees the finished command,
  // its record entry included, even on the first event.
  record_.commands.push_back({command, applied.result});
  // A listener may stop listening while it hears; it walks a copy.
  const auto listeners = listeners_;
  // Because of the copy, a listener removed during this loop still hears the remaining events of
  // this command, and one added during it starts with the next command.
  for (const MatchEvent& event : applied.events)
    for (const auto& [id, listener] : listeners) listener(event);
  return applied;
}

int MatchModel::Listen(Listener listener) {
  // Ids count up and are not handed out again, so stopping an id twice cannot remove a later
  // listener.
  const int id = nextListener_++;
  listeners_.emplace_back(id, std::move(listener));
  return id;
}

void MatchModel::StopListening(int id) {
  std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
}

std::string MatchModel::Describe() const {
  std::string text;
  if (winner_)
    text += std::string("result: ") + SideName(*winner_) + " won\n";
  else
    text += std::string("result: not over, ") + SideName(turn_) + " to fire\n";
  text += "commands: " + std::to_string(record_.commands.size()) + "\n";
  for (Side side : {Side::Player, Side::Rival}) {
    text += std::string(SideName(side)) + ": " + std::to_string(Shots(side)) + " shots, " +
            std::to_string(ShipsAfloat(side)) + " ships afloat, loadout";
    const Loadout& loadout = LoadoutOf(side);
    if (loadout.unchecked) text += " unchecked";
    if (loadout.slots.empty()) text += " none";
    for (const PowerUpSlot& slot : loadout.slots) {
      text += " " + AttackTypeName(slot.type);
      if (slot.type != Marivo_AttackType::BASIC) text += "/" + std::to_string(slot.left);
    }
    text += "\n";
  }
  text += "player board  rival board\n";
  for (int r = 0; r < GRID_SIZE; ++r) {
    for (Side side : {Side::Player, Side::Rival}) {
      const Grid& board = Board(side);
      const auto& fleet = Fleet(side);
      for (int c = 0; c < GRID_SIZE; ++c) {
        const Square& cell = board.At(r, c);
        char mark = cell.isRevealed ? 'o' : '.';
        if (!cell.isEmpty_) {
          // The index is checked against the fleet before use. Sunk takes precedence over hit, and
          // unhit parts show as 'S' on both boards, so this text gives away the rival's ships.
          const bool sunk = cell.shipIndex >= 0 && static_cast<size_t>(cell.shipIndex) < fleet.size() &&
                            fleet[static_cast<size_t>(cell.shipIndex)].isSunk_;
          mark = sunk ? '#' : (cell.isRevealed ? 'x' : 'S');
        }
        text += mark;
      }
      // Row r of both boards shares one text line: four spaces follow the player's half and a line
      // break the rival's.
      text += side == Side::Player ? "    " : "\n";
    }
  }
  return text;
}

}  // namespace Marivo
