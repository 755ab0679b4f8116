/*
 * Checks that a finished match can be verified from its record, and that an altered record is
 * refused for the right reason. SealedMatch plays a match between two computer sides and returns
 * its record, which the tests pass through WriteRecord, ReadRecord and CheckRecord. The seal ties
 * the rival's fleet to the salt, and the results must follow from the fleets and commands, so each
 * kind of change has its own error.
 */
#include "game/fairness/record_check.h"

#include <gtest/gtest.h>

#include "game/ai/levels.h"
#include "game/board/fleet_codes.h"
#include "game/board/random_fleet.h"
#include "game/fairness/fleet_seal.h"
#include "game/model/match_model.h"

namespace Marivo {
namespace {

using T = Marivo_AttackType;

// Draws from the caller's generator, so two calls in a row give different fleets, and an extra
// draw in between would change whatever follows.
std::vector<Ship> RandomFleet(engine::Random& random) {
  Grid scratch;
  std::vector<Ship> fleet;
  GetRandomShipsInfo(scratch, fleet, random);
  return fleet;
}

// A whole match on the match model, both sides played by the computer (the rival at
// `level`, the player at Normal), its rival's fleet sealed as the game seals it: the
// record the game keeps of such a match.
MatchRecord SealedMatch(ComputerLevel level, uint64_t seed) {
  // This one generator serves both fleets and then every attack. The salt comes from NewSealSalt
  // instead, so the seal differs between runs even for the same seed.
  engine::Random random(seed);
  MatchSetup setup;
  setup.mode = "PRACTICE";
  setup.seed = seed;
  setup.names = {"Player", "Computer"};
  setup.fleets = {RandomFleet(random), RandomFleet(random)};
  for (Loadout& loadout : setup.loadouts) loadout.slots = {{T::TRIPLE, 3, 0}, {T::ATOMIC, 5, 0}, {T::BURST, 4, 0}};
  // Odd seeds let the player begin and even ones the rival, so the seeds 1 and 2 used below cover
  // both.
  setup.first = seed % 2 ? Side::Player : Side::Rival;
  const SealSalt salt = *NewSealSalt();
  // The seal has to be in the setup before Create, since the record is later taken from the model.
  // Index 1 is the rival's fleet.
  setup.rivalSeal = FleetSeal(setup.fleets[1], salt);
  setup.rivalSalt = SaltHex(salt);
  auto model = MatchModel::Create(setup);
  // Each side keeps its own seeds: squares it has hit on the other board whose ship is not yet
  // sunk.
  std::array<SeedGroups, 2> seeds;
  // The guard ends a match that never finishes; the Over() check after the loop then reports it.
  for (int guard = 0; guard < 400 && !model->Over(); ++guard) {
    const Side side = model->Turn();
    const Loadout& loadout = model->LoadoutOf(side);
    std::vector<T> types;
    std::vector<PowerUpStatus> uses;
    for (const PowerUpSlot& slot : loadout.slots) {
      types.push_back(slot.type);
      uses.push_back(slot.left > 0 ? PowerUpStatus::COOLDOWN : PowerUpStatus::ENABLED);
    }
    IATargetingInput input;
    // The input is named from the computer rival's view, but here it serves whichever side is to
    // move. On the player's turn `playersGrid` is the rival's board and the power-ups are the
    // player's own.
    input.playersGrid = &model->Board(Other(side));
    input.seeds = &seeds[SideIndex(side)];
    input.rivalPowerUps = types;
    input.rivalPowerUpsUses = uses;
    const Marivo_AttackInfo attack =
        ChooseComputerAttack(side == Side::Rival ? level : ComputerLevel::Normal, input, random);
    const MatchCommand command = attack.type_ == T::BASIC ? MatchCommand::Shot(side, attack.rowCols_[0])
                                                          : MatchCommand::Special(side, attack);
    const MatchModel::Applied applied = model->Apply(command);
    EXPECT_TRUE(applied.Accepted()) << RefusalText(applied.refusal);
    if (!applied.Accepted()) break;
    for (const ShipHit& hit : applied.outcome.hits) {
      // A sinking hit takes the ship out of the seeds, so that later attacks do not keep aiming
      // around it. Any other hit adds its square as a lead.
      if (hit.sank)
        MarivoIA::RemoveSunkShipFromSeeds(seeds[SideIndex(side)], model->Board(Other(side)), hit.shipIndex);
      else
        MarivoIA::AddHitCoordsToSeeds(seeds[SideIndex(side)], hit.square);
    }
    if (applied.turnPasses) ComputerTurnPassed(side == Side::Rival ? level : ComputerLevel::Normal, seeds[SideIndex(side)]);
  }
  EXPECT_TRUE(model->Over());
  return model->Record();
}

TEST(RecordCheck, AcceptsSealedRecordsOfEveryLevelAfterWritingAndReadingThem) {
  for (ComputerLevel level : {ComputerLevel::Easy, ComputerLevel::Normal, ComputerLevel::Hard})
    for (uint64_t seed : {1u, 2u}) {
      const MatchRecord record = SealedMatch(level, seed);
      const RecordRead read = ReadRecord(WriteRecord(record));
      ASSERT_TRUE(read.record) << read.error;
      // Comparing whole records means the text form may not lose any field.
      EXPECT_EQ(*read.record, record);
      const RecordCheck check = CheckRecord(*read.record);
      EXPECT_TRUE(check.Passed()) << ComputerLevelName(level) << ": " << check.error;
      EXPECT_EQ(check.recomputedSeal, record.setup.rivalSeal);
    }
}

// Where a record was changed, and what CheckRecord must then say.
TEST(RecordCheck, RefusesARecordWhoseFleetSaltOrASingleResultWasChanged) {
  const MatchRecord original = SealedMatch(ComputerLevel::Hard, 5);
  // If the untouched record failed, the refusals below would prove nothing.
  ASSERT_TRUE(CheckRecord(original).Passed());
  // The first command of the player's that hit a ship.
  size_t playerHit = 0;
  // The search has no end test, so it depends on this match containing a player's command with an
  // 'h' in its result. Check that if the level or seed changes.
  while (original.commands[playerHit].command.side != Side::Player ||
         original.commands[playerHit].result.find('h') == std::string::npos)
    ++playerHit;
  const struct {
    const char* what;
    // The index passed in is that of the player's hit; only the row that turns a hit into a miss
    // uses it.
    void (*change)(MatchRecord&, size_t);
    const char* says;
  } tamperings[] = {
      {"a ship moved after the seal",
       [](MatchRecord& r, size_t) { std::swap(r.setup.fleets[1][6], r.setup.fleets[1][7]); }, "the seal does not match"},
      {"a ship turned", [](MatchRecord& r, size_t) { r.setup.fleets[1][9].direction_ = ShipDirection::LEFT; },
       "the seal does not match"},
      {"another salt",
       [](MatchRecord& r, size_t) { r.setup.rivalSalt[0] = r.setup.rivalSalt[0] == '0' ? '1' : '0'; },
       "the seal does not match"},
      {"no salt at all", [](MatchRecord& r, size_t) { r.setup.rivalSalt.clear(); }, "the salt is not"},
      {"no seal", [](MatchRecord& r, size_t) { r.setup.rivalSeal.clear(); }, "holds no seal"},
      {"a hit recorded as a miss",
       [](MatchRecord& r, size_t i) {
         std::string& result = r.commands[i].result;
         result[result.find('h')] = 'm';
       },
       "the results do not follow from the fleet"},
      {"the last shot's sinking dropped",
       [](MatchRecord& r, size_t) {
         std::string& result = r.commands.back().result;
         // Cuts from " sunk:" up to " won:", so the win stays but the sinking that caused it is
         // gone. This needs both marks in that order, which the command that ends the match
         // supplies.
         result.erase(result.find(" sunk:"), result.find(" won:") - result.find(" sunk:"));
       },
       "the results do not follow from the fleet"},
  };
  for (const auto& t : tamperings) {
    MatchRecord forged = original;
    t.change(forged, playerHit);
    const RecordCheck check = CheckRecord(forged);
    EXPECT_FALSE(check.Passed()) << t.what;
    EXPECT_NE(check.error.find(t.says), std::string::npos) << t.what << ": " << check.error;
  }
  // A changed result is named by its command, the first that disagrees.
  MatchRecord forged = original;
  std::string& result = forged.commands[playerHit].result;
  result[result.find('h')] = 'm';
  // Commands are counted from 1 in the message, so index 0 is "command 1 ". The trailing space
  // keeps that from matching "command 12".
  EXPECT_NE(CheckRecord(forged).error.find("command " + std::to_string(playerHit + 1) + " "), std::string::npos)
      << CheckRecord(forged).error;
}

TEST(RecordCheck, ASealedRecordReadsBackAndAnOlderOneReadsUnsealed) {
  const MatchRecord record = SealedMatch(ComputerLevel::Normal, 3);
  const std::string text = WriteRecord(record);
  EXPECT_NE(text.find("\nseal rival " + record.setup.rivalSeal + "\nsalt rival " + record.setup.rivalSalt + "\n"),
            std::string::npos);
  // The same match as a first-version record: no seal lines, read without a seal.
  std::string older = text;
  older.replace(0, std::string("marivo-match 2").size(), "marivo-match 1");
  // Removes both lines, including the newline that ends the salt line. The second argument is a
  // length, hence the subtraction of the start.
  older.erase(older.find("seal rival"), older.find("\n", older.find("salt rival")) + 1 - older.find("seal rival"));
  const RecordRead read = ReadRecord(older);
  ASSERT_TRUE(read.record) << read.error;
  EXPECT_TRUE(read.record->setup.rivalSeal.empty());
  // A record without a seal can still be read; it is only the check that refuses it.
  EXPECT_NE(CheckRecord(*read.record).error.find("holds no seal"), std::string::npos);
  // A seal line that is not 64 hex digits is refused with its line.
  std::string broken = text;
  // "seal rival " is 11 characters long, so this replaces the first digit of the seal and keeps
  // its length.
  broken.replace(broken.find("seal rival ") + 11, 1, "Z");
  EXPECT_FALSE(ReadRecord(broken).record);
}

}  // namespace
}  // namespace Marivo
