#include "game/text/texts.h"

#include <gtest/gtest.h>

#include "engine/system_info.h"

namespace Marivo {
namespace {

Texts Build(const std::string& csv) {
  DataFaults faults;
  auto texts = Texts::Create(csv, "Texts.csv", &faults);
  EXPECT_TRUE(faults.empty()) << faults.front().ToString();
  return texts.value_or(Texts{});
}

TEST(Texts, LooksUpTheTextOfAKeyInALanguage) {
  const Texts texts = Build("Code,EN,ES\ngreeting,Hello,Hola\n\"comma\",\"One, two\",\"Uno, dos\"\n");
  EXPECT_EQ(texts.GetText(LanguageCode::ES, "greeting"), "Hola");
  EXPECT_EQ(texts.GetText(LanguageCode::EN, "greeting"), "Hello");
  EXPECT_EQ(texts.GetText(LanguageCode::ES, "comma"), "Uno, dos");
}

TEST(Texts, MissingKeysAndEmptyTextsNeverShowAnEmptyLabel) {
  const Texts texts = Build("Code,EN,ES\nempty,,vacío\n");
  EXPECT_EQ(texts.GetText(LanguageCode::EN, "missing_key"), "missing_key Key Not Found");
  EXPECT_EQ(texts.GetText(LanguageCode::EN, "empty"), "NoTextFound");
  EXPECT_EQ(texts.GetText(LanguageCode::ES, "empty"), "vacío");
  EXPECT_EQ(texts.GetText(LanguageCode::EN, ""), " Key Not Found");
  // A language without a column reads like a missing key instead of failing.
  EXPECT_EQ(texts.GetText(LanguageCode::DE, "empty"), "empty Key Not Found");
}

TEST(Texts, ToleratesAByteOrderMark) {
  const Texts texts = Build(
      "\xEF\xBB\xBF"
      "Code,EN\nkey,Text\n");
  EXPECT_EQ(texts.GetText(LanguageCode::EN, "key"), "Text");
}

TEST(Texts, ColumnsMayComeInAnyOrder) {
  const Texts texts = Build("Code,RU,EN\nhello,Привет,Hello\n");
  EXPECT_EQ(texts.GetText(LanguageCode::RU, "hello"), "Привет");
  EXPECT_EQ(texts.GetText(LanguageCode::EN, "hello"), "Hello");
}

TEST(Texts, RefusesAFileThatBreaksTheTableRules) {
  struct Case {
    std::string csv;
    int line;
    std::string fault;
  };
  const std::vector<Case> cases = {
      {"", 0, "has no text rows"},
      {"Code,EN\n", 0, "has no text rows"},
      {"Key,EN\nk,v\n", 1, "headed 'Key', it must be headed 'Code'"},
      {"Code,EN,XX\nk,v,w\n", 1, "'XX', which is not a language code"},
      {"Code,EN,es\nk,v,w\n", 1, "'es', which is not a language code"},
      {"Code,EN,ES\nk,v,w\nshort,v\n", 3, "has 2 fields, the header has 3"},
      {"Code,EN\nk,v\nother,w\nk,again\n", 4, "the key 'k' repeats line 2"},
      {"Code,EN\n12,twelve\n", 2, "the key reads as a number"},
      {"Code,EN,ES\nk,10,diez\n", 2, "the EN text of 'k' reads as a number"},
      {"Code,EN\nk,2.5\n", 2, "reads as a number"},
  };
  for (const auto& c : cases) {
    DataFaults faults;
    EXPECT_FALSE(Texts::Create(c.csv, "Texts.csv", &faults).has_value()) << c.csv;
    ASSERT_EQ(faults.size(), 1u) << c.csv;
    EXPECT_EQ(faults[0].file, "Texts.csv");
    EXPECT_EQ(faults[0].line, c.line) << c.csv;
    EXPECT_NE(faults[0].message.find(c.fault), std::string::npos) << faults[0].ToString();
  }
}

TEST(Texts, FormatTextTurnsLineBreakMarksIntoLineBreaks) {
  EXPECT_EQ(Texts::FormatText("First.<br>Second."), "First.\r\nSecond.");
  EXPECT_EQ(Texts::FormatText("<br>a<br><br>"), "\r\na\r\n\r\n");
  EXPECT_EQ(Texts::FormatText("No break here"), "No break here");
  EXPECT_EQ(Texts::FormatText("<br"), "<br");
}

TEST(Texts, GuessesTheDeviceLanguage) {
  const std::vector<std::pair<std::string, LanguageCode>> cases = {
      {"English", LanguageCode::EN}, {"Spanish", LanguageCode::ES},
      {"French", LanguageCode::FR},  {"Portuguese (Brazil)", LanguageCode::PT},
      {"German", LanguageCode::DE},  {"Italian", LanguageCode::IT},
      {"Russian", LanguageCode::EN}, {"Indonesian", LanguageCode::EN},
      {"Catalan", LanguageCode::EN}, {"", LanguageCode::EN},
  };
  for (const auto& [name, code] : cases) EXPECT_EQ(Texts::GetSystemLanguage(name), code) << name;
  engine::FixedSystemInfo device;
  device.languageName = "Italian";
  EXPECT_EQ(Texts::GetSystemLanguage(device), LanguageCode::IT);
}

TEST(LanguageCode, NamesAndTheLanguagesThatSurviveARestart) {
  for (LanguageCode code : kAllLanguages) EXPECT_EQ(ParseLanguageCode(LanguageCodeName(code)), code);
  EXPECT_FALSE(ParseLanguageCode("en").has_value());
  EXPECT_FALSE(ParseLanguageCode("4").has_value());
  EXPECT_FALSE(ParseLanguageCode(" EN").has_value());
  EXPECT_EQ(StoredLanguage(LanguageCode::RU), LanguageCode::EN);
  EXPECT_EQ(StoredLanguage(LanguageCode::ID), LanguageCode::EN);
  EXPECT_EQ(StoredLanguage(static_cast<LanguageCode>(9)), LanguageCode::EN);
  EXPECT_EQ(StoredLanguage(LanguageCode::IT), LanguageCode::IT);
}

}  // namespace
}  // namespace Marivo
