#include "app/review_sample.h"

#include <array>

#include "game/board/random_fleet.h"
#include "game/model/attack_resolution.h"
#include "game/model/match_model.h"

namespace app {

using namespace Marivo;

namespace {

// One side's computer: its memory, loadout and cooldowns.
struct Side {
  ComputerLevel level = ComputerLevel::Normal;
  std::vector<Ship> fleet;  // the fleet it defends
  Grid board;               // its own board, which the other side fires at
  SeedGroups seeds;         // its memory of the other board
  std::vector<Marivo_AttackType> powerUps = {Marivo_AttackType::TRIPLE, Marivo_AttackType::ATOMIC,
                                             Marivo_AttackType::BURST};
  std::vector<PowerUpStatus> uses = std::vector<PowerUpStatus>(3, PowerUpStatus::ENABLED);
  std::vector<int> cooldownLeft = std::vector<int>(3, 0);
};

constexpr std::array<int, 4> kCooldowns = {1, 3, 5, 4};  // the shipped catalogue's, by type

bool AllSunk(const std::vector<Ship>& fleet) {
  for (const Ship& s : fleet)
    if (!s.isSunk_) return false;
  return true;
}

}  // namespace

ComputersMatch PlayComputersMatch(uint64_t seed, ComputerLevel playerLevel, ComputerLevel rivalLevel) {
  engine::Random random(seed);
  std::array<Side, 2> sides;
  sides[0].level = playerLevel;
  sides[1].level = rivalLevel;
  for (Side& side : sides) {
    Grid occupancy;
    GetRandomShipsInfo(occupancy, side.fleet, random);
    SetShipInfoInOccupiedSquares(side.board, side.fleet);
  }
  ComputersMatch match;
  match.playerFleet = sides[0].fleet;
  match.rivalFleet = sides[1].fleet;
  size_t turn = static_cast<size_t>(random.Range(0, 2));
  bool newTurn = true;
  for (int guard = 0; guard < 400; ++guard) {
    Side& shooter = sides[turn];
    Side& target = sides[1 - turn];
    if (newTurn)
      for (size_t i = 0; i < shooter.uses.size(); ++i)
        if (shooter.uses[i] == PowerUpStatus::COOLDOWN && --shooter.cooldownLeft[i] <= 0)
          shooter.uses[i] = PowerUpStatus::ENABLED;
    IATargetingInput input;
    input.playersGrid = &target.board;
    input.seeds = &shooter.seeds;
    input.rivalPowerUps = shooter.powerUps;
    input.rivalPowerUpsUses = shooter.uses;
    const Marivo_AttackInfo attack = ChooseComputerAttack(shooter.level, input, random);
    if (attack.rowCols_.empty()) break;
    const bool special = attack.type_ != Marivo_AttackType::BASIC;
    for (size_t i = 0; special && i < shooter.powerUps.size(); ++i)
      if (shooter.powerUps[i] == attack.type_) {
        shooter.uses[i] = PowerUpStatus::COOLDOWN;
        shooter.cooldownLeft[i] = kCooldowns[static_cast<size_t>(attack.type_)];
        break;
      }
    match.attacks.push_back({turn == 0, attack});
    const AttackOutcome outcome = ResolveAttack(target.board, target.fleet, attack);
    for (const ShipHit& hit : outcome.hits) {
      if (hit.sank)
        MarivoIA::RemoveSunkShipFromSeeds(shooter.seeds, target.board, hit.shipIndex);
      else
        MarivoIA::AddHitCoordsToSeeds(shooter.seeds, hit.square);
    }
    if (AllSunk(target.fleet)) break;
    newTurn = special || outcome.hits.empty();
    if (newTurn) {
      ComputerTurnPassed(shooter.level, shooter.seeds);
      turn = 1 - turn;
    }
  }
  match.playerBoard = sides[0].board;
  match.rivalBoard = sides[1].board;
  return match;
}

}  // namespace app

namespace app {

std::optional<MatchRecord> RecordOfComputersMatch(const ComputersMatch& match, const std::string& mode,
                                                  const std::string& rival, std::string* error) {
  MatchSetup setup;
  setup.mode = mode;
  setup.seed = 1;
  setup.names = {"Player", rival};
  setup.fleets = {match.playerFleet, match.rivalFleet};
  for (Loadout& loadout : setup.loadouts) loadout.unchecked = true;
  setup.first = !match.attacks.empty() && !match.attacks.front().first ? Marivo::Side::Rival : Marivo::Side::Player;
  std::unique_ptr<MatchModel> model = MatchModel::Create(setup, error);
  if (!model) return std::nullopt;
  double at = 0;
  size_t index = 0;
  for (const auto& [byPlayer, attack] : match.attacks) {
    at += 2.5;
    ++index;
    const Marivo::Side side = byPlayer ? Marivo::Side::Player : Marivo::Side::Rival;
    const MatchCommand command = attack.type_ == Marivo_AttackType::BASIC
                                     ? MatchCommand::Shot(side, attack.rowCols_.front(), at)
                                     : MatchCommand::Special(side, attack, std::nullopt, at);
    if (const MatchModel::Applied applied = model->Apply(command); !applied.Accepted()) {
      if (error) *error = std::string("the model refuses attack ") + std::to_string(index) + ": " + RefusalText(applied.refusal);
      return std::nullopt;
    }
  }
  return model->Record();
}

}  // namespace app
