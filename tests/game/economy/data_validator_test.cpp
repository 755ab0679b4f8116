/*
 * Runs the validation of a complete data folder on temporary fixtures and on the shipped assets. A
 * typical test starts from a valid fixture, damages a table or a picture, and lets Validate scan
 * the art and pass the resulting picture lists on with the same folder. The faults come back as an
 * ordered list, which the table of broken cases checks for its length and for the file, line and
 * text of its first element. The UTF-8 checker is called directly, without a folder.
 */
#include "game/economy/data_validator.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <functional>

#include "economy_test_world.h"
#include "engine/resources.h"

namespace Marivo {
namespace {

using economy_testing::DataFixture;

// The picture lists are scanned anew on every call, so art a test removed beforehand is missing
// from the lists as well as from the folder.
DataFaults Validate(const DataFixture& fixture) {
  const engine::Resources resources(fixture.Root());
  return ValidateGameData(resources, PictureArrays::FromAssets(resources));
}

// Changes the first occurrence only. A pattern that isn't found fails the test and leaves the text
// as it was; without that check a stale pattern would quietly hand the validator an undamaged
// table.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// Gives one fault per line and an empty string for none, so a comparison with "" prints the whole
// list when it fails.
std::string All(const DataFaults& faults) {
  std::string text;
  for (const auto& fault : faults) text += fault.ToString() + "\n";
  return text;
}

TEST(DataValidator, TheFixtureAndTheShippedDataPass) {
  DataFixture fixture;
  DataSummary summary;
  const engine::Resources resources(fixture.Root());
  EXPECT_EQ(All(ValidateGameData(resources, PictureArrays::FromAssets(resources), "Texts", &summary)), "");
  EXPECT_EQ(summary.avatars, 4u);
  EXPECT_EQ(summary.freeAvatars, 2u);
  EXPECT_EQ(summary.languages, 8u);
  EXPECT_EQ(summary.names, 3u);

  const engine::Resources shipped(economy_testing::ShippedAssets());
  const auto pictures = PictureArrays::FromAssets(shipped);
  // The skip leaves the test here, after the fixture half has already been checked, so only the
  // shipped half depends on the avatar art being present.
  if (pictures.avatars.empty()) GTEST_SKIP() << "no avatar art in the assets yet";
  EXPECT_EQ(All(ValidateGameData(shipped, pictures, "Texts", &summary)), "");
  // These are lower bounds rather than exact counts, so adding entries to the shipped tables
  // doesn't break the test.
  EXPECT_GE(summary.avatars, 12u);
  EXPECT_GE(summary.ships, 9u);
  EXPECT_GE(summary.names, 150u);
}

// One fault put into an otherwise valid data folder, and the message that must come
// first (the one start-up stops with).
struct BrokenCase {
  const char* what;
  // Runs on a newly built, valid fixture just before validation.
  std::function<void(DataFixture&)> breakIt;
  // The name as the fault reports it: a data file without its folder, or "art" for a fault in the
  // pictures.
  std::string file;
  int line;
  // Only has to occur somewhere in the reported message, so a case may quote just the telling
  // part.
  std::string message;
  size_t count = 1;  // faults in all; a few faults rightly show twice
};

TEST(DataValidator, RejectsEachBrokenFileWithItsFault) {
  // These three tables repeat what DataFixture writes. Keep them in step with it: the line numbers
  // and row counts expected below are worked out from this text, and the pictures they are checked
  // against come from the fixture.
  const std::string avatars = "Avatar,Price\na,0\nb,0\nc,300\nd,500\n";
  const std::string ships = "Skin,Tier,Price,Plane\nbasic,1,0,0\nmid,2,1500,1\ntop,3,4000,1\n";
  const std::string powerUps =
      "Type,TextKey,Price,Cooldown\n1,powerup_triple,150,3\n2,powerup_atomic,300,5\n"
      "3,powerup_burst,200,4\n";
  const std::string texts = DataFixture::TextTable();
  // A line added at the end of the table: one past the header and one line per key.
  const int appendedLine = static_cast<int>(std::count(texts.begin(), texts.end(), '\n')) + 1;
  // The returned function copies the text, because it runs in the loop below, long after write has
  // returned. The file name is kept as a pointer, which is enough for the string literals passed
  // here.
  auto write = [](const char* file, std::string text) { return [=](DataFixture& f) { f.Write(file, text); }; };
  const std::vector<BrokenCase> cases = {
      {"price not a number", write("AvatarsInfo.txt", Replace(avatars, "c,300", "c,abc")), "AvatarsInfo.txt", 4,
       "field 1 (price) is 'abc', not a whole number"},
      {"missing field", write("AvatarsInfo.txt", Replace(avatars, "b,0", "b")), "AvatarsInfo.txt", 3,
       "has 1 fields, a row needs 2"},
      {"negative price", write("AvatarsInfo.txt", Replace(avatars, "d,500", "d,-5")), "AvatarsInfo.txt", 5,
       "price -5 is negative"},
      {"fewer rows than pictures", write("AvatarsInfo.txt", Replace(avatars, "d,500\n", "")), "AvatarsInfo.txt", 0,
       "has 3 avatar rows under its header, but there are 4 avatar pictures"},
      {"more rows than pictures", write("AvatarsInfo.txt", avatars + "e,900\n"), "AvatarsInfo.txt", 6,
       "is avatar row 5, but there are only 4 avatar pictures"},
      {"free row after a priced one", write("AvatarsInfo.txt", Replace(avatars, "d,500", "d,0")), "AvatarsInfo.txt", 5,
       "is free (price 0) but comes after the priced row on line 4"},
      {"no free avatar", write("AvatarsInfo.txt", "Avatar,Price\na,1\nb,2\nc,300\nd,500\n"), "AvatarsInfo.txt", 0,
       "has no free avatar"},
      {"tier out of range", write("ShipsInfo.txt", Replace(ships, "top,3", "top,4")), "ShipsInfo.txt", 4,
       "tier 4 is not 1, 2 or 3"},
      {"tier zero", write("ShipsInfo.txt", Replace(ships, "mid,2", "mid,0")), "ShipsInfo.txt", 3,
       "tier 0 is not 1, 2 or 3"},
      {"plane beyond the art", write("ShipsInfo.txt", Replace(ships, "4000,1", "4000,2")), "ShipsInfo.txt", 4,
       "plane picture index 2 is not one of the 2 plane pictures"},
      {"no free skin", write("ShipsInfo.txt", Replace(ships, "basic,1,0", "basic,1,100")), "ShipsInfo.txt", 0,
       "has no free ship skin"},
      {"power-up type twice", write("PowerUpsInfo.txt", Replace(powerUps, "3,powerup_burst", "2,powerup_burst")),
       "PowerUpsInfo.txt", 4, "attack type 2 (ATOMIC) repeats line 3"},
      {"plain shot as a power-up", write("PowerUpsInfo.txt", Replace(powerUps, "1,powerup_triple", "0,powerup_triple")),
       "PowerUpsInfo.txt", 2, "attack type 0 is not a power-up"},
      {"cooldown zero", write("PowerUpsInfo.txt", Replace(powerUps, "200,4", "200,0")), "PowerUpsInfo.txt", 4,
       "cooldown 0 is below 1 turn"},
      {"no names", write("NamesIA.txt", "\n\n"), "NamesIA.txt", 0, "holds no name"},
      {"blank name", write("NamesIA.txt", "Marina\n   \nKenji\n"), "NamesIA.txt", 2, "is a blank name"},
      {"missing file", [](DataFixture& f) { f.Remove("ShipsInfo.txt"); }, "ShipsInfo.txt", 0, "is missing from"},
      {"key column not Code", write("Texts.csv", Replace(texts, "Code,", "Key,")), "Texts.csv", 1,
       "the first column is headed 'Key', it must be headed 'Code'"},
      {"no ID column", write("Texts.csv", Replace(texts, ",ID\n", ",XX\n")), "Texts.csv", 1,
       "column 9 is headed 'XX', which is not a language code", 2},
      {"repeated key", write("Texts.csv", texts + "yes,a,b,c,d,e,f,g,h\n"), "Texts.csv", appendedLine,
       "the key 'yes' repeats line"},
      {"numeric text", write("Texts.csv", Replace(texts, "yes DE", "10")), "Texts.csv", 6,
       "the DE text of 'yes' reads as a number"},
      {"short row", write("Texts.csv", Replace(texts, ",yes ID\n", "\n")), "Texts.csv", 6,
       "has 8 fields, the header has 9"},
      {"missing key", write("Texts.csv", Replace(texts, "rate_text,", "rate_txt,")), "Texts.csv", 0,
       "lacks the key 'rate_text', which the game asks for"},
      {"missing power-up name", write("Texts.csv", Replace(texts, "powerup_burst,", "powerup_bursts,")), "Texts.csv", 0,
       "lacks the key 'powerup_burst'"},
      {"empty text", write("Texts.csv", Replace(texts, "yes DE", "")), "Texts.csv", 6, "the key 'yes' has no DE text"},
      {"comma outside quotes", write("Texts.csv", Replace(texts, "yes ES", "Sí, sí")), "Texts.csv", 6,
       "has 10 fields, the header has 9; a text that holds a comma must be wrapped in double quotes"},
      {"backslash", write("Texts.csv", Replace(texts, "yes ES", "S\\i")), "Texts.csv", 6, "holds a backslash"},
      {"inner quote", write("Texts.csv", Replace(texts, "yes ES", "say \"si\" now")), "Texts.csv", 6,
       "holds a double quote inside"},
      {"invalid UTF-8", write("Texts.csv", Replace(texts, "yes ES", "s\xC3")), "Texts.csv", 6, "is not valid UTF-8"},
      {"key with a blank", write("Texts.csv", texts + "extra ,a,b,c,d,e,f,g,h\n"), "Texts.csv", appendedLine,
       "the key 'extra ' has blanks around it"},
      {"texts without a key", write("Texts.csv", texts + ",a,b,c,d,e,f,g,h\n"), "Texts.csv", appendedLine,
       "has texts but no key"},
      {"missing tier flag", [](DataFixture& f) { f.RemoveArt("tier_flag_2"); }, "art", 0, "has no tier_flag_2 picture"},
  };
  for (const auto& c : cases) {
    // A new fixture for each case keeps the damage of one from leaking into the next.
    DataFixture fixture;
    c.breakIt(fixture);
    const DataFaults faults = Validate(fixture);
    // Has to be an ASSERT, since faults[0] is read below and an empty list has no such element.
    ASSERT_FALSE(faults.empty()) << c.what;
    // The exact count also catches follow-on faults: a price that can't be read, for instance,
    // must not be reported a second time as a missing row.
    EXPECT_EQ(faults.size(), c.count) << c.what << ":\n" << All(faults);
    EXPECT_EQ(faults[0].file, c.file) << c.what;
    EXPECT_EQ(faults[0].line, c.line) << c.what << ": " << faults[0].ToString();
    EXPECT_NE(faults[0].message.find(c.message), std::string::npos) << c.what << ": " << faults[0].ToString();
  }
}

TEST(DataValidator, MissingArtShowsAsAGapAndAsRowsWithoutPictures) {
  DataFixture fixture;
  fixture.RemoveArt("avatar_1");
  fixture.RemoveArt("plane_shadow_1");
  // Several faults are expected here, so they are joined and searched, which leaves their order
  // open.
  const std::string faults = All(Validate(fixture));
  EXPECT_NE(faults.find("art: has avatar_2 but no avatar_1; avatar pictures must be numbered from 0 without gaps"),
            std::string::npos)
      << faults;
  EXPECT_NE(faults.find("AvatarsInfo.txt:3: is avatar row 2, but there are only 1 avatar pictures"), std::string::npos);
  EXPECT_NE(faults.find("art: has 2 plane pictures but 1 plane shadows"), std::string::npos);
  EXPECT_NE(faults.find("ShipsInfo.txt:3: plane picture index 1 is not one of the 1 plane pictures"),
            std::string::npos);
}

TEST(DataValidator, UnicodeChecks) {
  // Covers sequences of every length: one byte for L, two for é and the Cyrillic letters, three
  // for the Japanese ones and four for the ship.
  EXPECT_TRUE(IsValidUtf8("Léa, Привет, 日本, 🚢"));
  // The payload bits of the four rejected strings explain them: C0 AF spells 2F in two bytes where
  // one is enough, ED A0 80 gives U+D800, F4 90 80 80 gives U+110000, and E2 announces three bytes
  // but only two follow.
  EXPECT_FALSE(IsValidUtf8("\xC0\xAF"));          // overlong slash
  EXPECT_FALSE(IsValidUtf8("\xED\xA0\x80"));      // a surrogate
  EXPECT_FALSE(IsValidUtf8("\xF4\x90\x80\x80"));  // beyond U+10FFFF
  EXPECT_FALSE(IsValidUtf8("abc\xE2\x82"));       // cut short
}

}  // namespace
}  // namespace Marivo
