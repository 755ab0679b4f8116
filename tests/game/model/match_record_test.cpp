/*
 * Checks that a match survives being written as text, read back and replayed, and that the stores
 * keep the newest records. PlayedMatch produces the input by letting two random sides play a real
 * MatchModel to its end, so the records hold plain, special and timer commands with the results
 * the model gave. WriteRecord and ReadRecord are tested as a pair, Replay then runs a record's
 * commands again and compares results, and the store tests use the seed as a serial number to tell
 * which records were dropped.
 */
#include "game/model/match_record.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "support/fleets.h"
#include "engine/random.h"
#include "game/board/random_fleet.h"
#include "game/model/match_model.h"
#include "game/model/match_replay.h"
#include "game/model/record_store.h"

namespace Marivo {
namespace {

using testing::RandomFleet;

using T = Marivo_AttackType;


// A match between two random shooters to its end: every accepted command is recorded.
MatchRecord PlayedMatch(uint64_t seed) {
  MatchSetup setup;
  setup.mode = "PRACTICE";
  setup.seed = seed;
  // A percent sign, quotes, a line break and an empty name, so the writer's escaping is exercised
  // in each record.
  setup.names = {"Ana 100% \"sure\"\nsecond line", ""};
  setup.fleets = {RandomFleet(seed), RandomFleet(seed + 1000)};
  // The triple strike sits at index 2, behind a BASIC slot; the commands below name the slots by
  // these indexes.
  setup.loadouts[0].slots = {{T::ATOMIC, 2, 0}, {T::BASIC, 1, 0}, {T::TRIPLE, 1, 0}};
  setup.loadouts[1].slots = {{T::BURST, 3, 0}};
  setup.first = seed % 2 ? Side::Player : Side::Rival;
  auto model = MatchModel::Create(setup);
  engine::Random random(seed);
  double at = 0;
  while (!model->Over()) {
    const Side side = model->Turn();
    const Grid& board = model->Board(Other(side));
    // Never empty while the match runs, because a ship afloat still has an unrevealed square.
    std::vector<RowCol> open;
    for (const Square& cell : board)
      if (!cell.isRevealed) open.push_back(cell.Coords());
    // Multiples of 1.25 are exact in a double and need at most two decimals, so the times compare
    // equal after being read back.
    at += 1.25;
    // Relies on Range leaving out its upper bound: with 40 squares open the index must stop at 39.
    const RowCol pick = open[static_cast<size_t>(random.Range(0, static_cast<int>(open.size())))];
    const int roll = random.Range(0, 6);
    MatchCommand command = MatchCommand::Shot(side, pick, at);
    // The fixed centre (4,4) keeps the block on the board wherever pick lies; the burst below does
    // the same with row 5, which covers rows 3 to 7 of the picked column.
    if (roll == 0 && side == Side::Player) command = MatchCommand::Special(side, {T::ATOMIC, {{4, 4}}}, 0, at);
    if (roll == 1 && side == Side::Player) command = MatchCommand::Special(side, {T::TRIPLE, {pick}}, 2, at);
    if (roll == 2 && side == Side::Rival) command = MatchCommand::Special(side, {T::BURST, {{5, pick.col_}}}, std::nullopt, at);
    if (roll == 3) command = MatchCommand::TimerShot(side, pick, at);
    // A special attack still in cooldown is refused. The plain shot at an unrevealed square is
    // then accepted, so each round records one command.
    if (!model->Apply(command).Accepted()) model->Apply(MatchCommand::Shot(side, pick, at));
  }
  return model->Record();
}

TEST(MatchRecord, WritesAndReadsBackEveryField) {
  for (uint64_t seed : {1u, 2u, 3u}) {
    const MatchRecord record = PlayedMatch(seed);
    // Guards against a match too short to contain a fair mix of commands.
    ASSERT_GT(record.commands.size(), 20u);
    const std::string text = WriteRecord(record);
    const RecordRead read = ReadRecord(text);
    ASSERT_TRUE(read.record) << read.error;
    // Times are kept to the millisecond, which the writer gives exactly for these.
    EXPECT_EQ(*read.record, record);
    // Writing what was read must give the same bytes, which also catches a field the comparison of
    // records might overlook.
    EXPECT_EQ(WriteRecord(*read.record), text);
  }
}

// A name of any length and any characters is written so the reader takes it back: a very
// long one is kept to its first 256 bytes, never cutting a character in two.
TEST(MatchRecord, AnyNameIsWrittenSoItReadsBack) {
  MatchRecord record = PlayedMatch(2);
  std::string longName;
  while (longName.size() < 2000) longName += "\xC3\xA9\r%\n";  // é, a carriage return, a percent, a line break
  // The repeated unit is five bytes, so 256 falls one byte into the 52nd é and 255 bytes are kept.
  // The 300 letters are cut at 256, and the six-byte name stays whole.
  for (const std::string& name : {longName, std::string(300, 'a'), std::string("Ana\r\n%")}) {
    record.setup.names[0] = name;
    const RecordRead read = ReadRecord(WriteRecord(record));
    ASSERT_TRUE(read.record) << read.error;
    const std::string& kept = read.record->setup.names[0];
    EXPECT_EQ(kept, name.substr(0, kept.size()));
    // The lower bound leaves room for a character dropped at the cut, yet asks for the full length
    // of a short name: min(6, 252) is 6.
    EXPECT_GE(kept.size(), std::min<size_t>(name.size(), 252));
    EXPECT_LE(kept.size(), 256u);
    // Once shortened, a name must not shrink again on later rounds.
    EXPECT_EQ(WriteRecord(*read.record), WriteRecord(*ReadRecord(WriteRecord(*read.record)).record));
  }
  EXPECT_EQ(ReadRecord(WriteRecord(record)).record->setup.names[0], "Ana\r\n%");
}

TEST(MatchRecord, ReplayReproducesAMatchAndRefusesOneChangedResult) {
  const MatchRecord record = PlayedMatch(11);
  // Goes through the text first, so what is replayed is what a stored record would give.
  const Replayed replayed = Replay(*ReadRecord(WriteRecord(record)).record);
  ASSERT_TRUE(replayed.Reproduced()) << replayed.error;
  EXPECT_TRUE(replayed.model->Over());
  EXPECT_EQ(replayed.model->Record(), record);

  for (size_t changed : {size_t{0}, record.commands.size() / 2, record.commands.size() - 1}) {
    MatchRecord forged = record;
    std::string& result = forged.commands[changed].result;
    // Swaps the leading h and m, or puts an h over another letter, so the result always differs
    // from the recorded one.
    result[0] = result[0] == 'h' ? 'm' : 'h';
    const Replayed refused = Replay(forged);
    EXPECT_FALSE(refused.Reproduced());
    // Errors count commands from 1: changing index 0 must be reported as command 1.
    EXPECT_NE(refused.error.find("command " + std::to_string(changed + 1)), std::string::npos) << refused.error;
  }
  MatchRecord moved = record;
  // The first command now comes from the side that is not on turn, so the model refuses it before
  // any result can be compared.
  moved.commands.front().command.side = Other(moved.commands.front().command.side);
  EXPECT_NE(Replay(moved).error.find("refused"), std::string::npos);
}

TEST(MatchRecord, ReadingRefusesBrokenTextNamingTheLine) {
  const std::string good = WriteRecord(PlayedMatch(5));
  // Changes the first occurrence only, so \" = \" lands in the first command line. If the searched
  // text is gone, the check names it before replace throws.
  auto replaced = [&good](const std::string& from, const std::string& to) {
    std::string text = good;
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return text.replace(at, from.size(), to);
  };
  // The error is matched as a part of the message. Seed 5 is odd, so the text says \"first
  // player\". Cutting %25 to %2 leaves a space where the second hex digit belongs, and dropping
  // the last four bytes removes exactly the end line.
  const struct {
    std::string text;
    std::string error;
  } cases[] = {
      {"", "the record is empty"},
      {"hello\n", "line 1: not a match record"},
      {replaced("marivo-match 2", "marivo-match 9"), "line 1: a record version"},
      {replaced("seed 5", "seed five"), "line 3: the seed"},
      {replaced("first player", "first nobody"), "line 4: the first side"},
      {replaced("name player Ana 100%25", "name player Ana 100%2"), "line 5: a name with a bad % escape"},
      {replaced("name player Ana 100%25", "name player Ana\r100%25"), "line 5: a name with a bad % escape"},
      {replaced("loadout rival BURST/3/0", "loadout rival BURST/0/0"), "line 10: a loadout slot"},
      {replaced("loadout rival BURST/3/0", "loadout rival BURST/3/0 BURST/3/0 BURST/3/0 BURST/3/0"),
       "line 10: more than three"},
      {replaced(" = ", " == "), "line 11: a command line"},
      {replaced(" = ", " extra = "), "line 11: unexpected words"},
      {good.substr(0, good.size() - 4), "no end line"},
      {good + "more\n", "text after the end line"},
      {replaced("\nend\n", "\n" + std::string(2000, 'x') + "\nend\n"), "longer than 1024"},
  };
  for (const auto& c : cases) {
    const RecordRead read = ReadRecord(c.text);
    EXPECT_FALSE(read.record) << c.error;
    EXPECT_NE(read.error.find(c.error), std::string::npos) << "got: " << read.error;
  }
}

TEST(MatchRecordStore, KeepsTheLastHundredWholeFiles) {
  // The process id keeps test runs at the same time out of each other's directory.
  const auto dir = std::filesystem::temp_directory_path() / ("marivo-records-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  // The matches directory does not exist yet, so the store has to create it together with its
  // parent.
  DirectoryRecordStore store(dir / "matches");
  MatchRecord record = PlayedMatch(3);
  for (size_t i = 0; i < MatchRecordStore::kKept + 5; ++i) {
    // Numbers the records from 0, so the files show afterwards which ones were kept.
    record.setup.seed = static_cast<uint64_t>(i);
    ASSERT_FALSE(store.Keep(record));
  }
  const auto files = store.Files();
  ASSERT_EQ(files.size(), MatchRecordStore::kKept);
  size_t entries = 0;
  // Counts what is really in the directory, since Files could leave out a stray file.
  for (const auto& entry : std::filesystem::directory_iterator(dir / "matches")) {
    ++entries;
    EXPECT_EQ(entry.path().extension(), ".match") << entry.path();
  }
  EXPECT_EQ(entries, MatchRecordStore::kKept);  // no temporary file left behind
  // The oldest five went; the newest is the last kept.
  std::ifstream first(files.front()), last(files.back());
  // The extra parentheses keep this from being parsed as a function declaration; the empty braces
  // make the end iterator.
  std::string text((std::istreambuf_iterator<char>(first)), {});
  EXPECT_EQ(ReadRecord(text).record->setup.seed, 5u);
  text.assign((std::istreambuf_iterator<char>(last)), {});
  EXPECT_EQ(ReadRecord(text).record->setup.seed, MatchRecordStore::kKept + 4);
  std::filesystem::remove_all(dir);
}

TEST(MatchRecordStore, MemoryStoreKeepsTheLastHundred) {
  MemoryRecordStore store;
  MatchRecord record = PlayedMatch(4);
  for (uint64_t i = 0; i < 130; ++i) {
    record.setup.seed = i;
    store.Keep(record);
  }
  ASSERT_EQ(store.Records().size(), MatchRecordStore::kKept);
  // Of the records 0 to 129, the first 30 are dropped to leave a hundred.
  EXPECT_EQ(store.Records().front().setup.seed, 30u);
  EXPECT_EQ(store.Records().back().setup.seed, 129u);
}

}  // namespace
}  // namespace Marivo
