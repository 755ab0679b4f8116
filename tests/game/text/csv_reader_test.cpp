#include "game/text/csv_reader.h"

#include <gtest/gtest.h>

#include <random>
#include <regex>

namespace Marivo {
namespace {

std::string TextAt(const CSVRow& row, const std::string& column) {
  const CSVValue* value = row.Find(column);
  if (value == nullptr) return "<absent>";
  if (const auto* text = std::get_if<std::string>(value)) return *text;
  return "<number>";
}

TEST(CSVReader, LineEndsOfEveryKindReadTheSame) {
  const std::vector<std::string> files = {
      "Code,EN,ES\ngreeting,Hello,Hola\nbye,Bye,Adios\n",
      "Code,EN,ES\r\ngreeting,Hello,Hola\r\nbye,Bye,Adios\r\n",
      "Code,EN,ES\rgreeting,Hello,Hola\rbye,Bye,Adios",
      "Code,EN,ES\n\rgreeting,Hello,Hola\n\rbye,Bye,Adios",
      "Code,EN,ES\n\ngreeting,Hello,Hola\r\n\r\n\nbye,Bye,Adios\n\n",
  };
  for (const auto& file : files) {
    const auto rows = CSVReader::Read(file);
    ASSERT_EQ(rows.size(), 2u) << file;
    EXPECT_EQ(TextAt(rows[0], "Code"), "greeting");
    EXPECT_EQ(TextAt(rows[0], "ES"), "Hola");
    EXPECT_EQ(TextAt(rows[1], "EN"), "Bye");
  }
}

TEST(CSVReader, LineNumbersCountEveryLineBreak) {
  const auto rows = CSVReader::Read("Code,EN\r\n\r\nfirst,One\r\nsecond,Two");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].line, 3);
  EXPECT_EQ(rows[1].line, 4);
}

TEST(CSVReader, AFileOfOneLineHasNoRows) {
  EXPECT_TRUE(CSVReader::Read("").empty());
  EXPECT_TRUE(CSVReader::Read("Code,EN,ES").empty());
  EXPECT_EQ(CSVReader::ReadTable("Code,EN\nk,v").columns, (std::vector<std::string>{"Code", "EN"}));
}

TEST(CSVReader, FieldValues) {
  struct Case {
    std::string field;
    std::string text;  // expected text, or "" when a number is expected
    double number = 0;
  };
  const std::vector<Case> cases = {
      {R"("Hello, world")", "Hello, world"},  // a quoted comma stays in its field
      {R"(Say "hi")", "Say \"hi"},            // a quote that ends the text is stripped too
      {R"(""double"")", "double"},            // every leading and trailing quote goes
      {R"(a""b)", "a\"\"b"},                  // inner doubled quotes stay doubled
      {R"(back\slash\)", "backslash"},        // backslashes vanish anywhere
      {R"(new\r\nline)", "newrnline"},
      {"  spaced  ", "  spaced  "},  // blanks are kept on text
      {"10", "", 10},
      {" -7 ", "", -7},
      {"+3", "", 3},
      {"2.5", "", 2.5},
      {"\"42\"", "", 42},  // quotes go first, then it reads as a number
      {"1e3", "", 1000},
      {"99999999999", "", 99999999999.0},  // beyond 32 bits: a decimal number
      {"10 s", "10 s"},
      {"1.2.3", "1.2.3"},
      {"-", "-"},
      {"", ""},
  };
  for (const auto& c : cases) {
    const CSVValue value = CSVReader::ParseValue(c.field);
    if (!c.text.empty() || c.field.empty()) {
      ASSERT_TRUE(std::holds_alternative<std::string>(value)) << c.field;
      EXPECT_EQ(std::get<std::string>(value), c.text) << c.field;
    } else if (const auto* integer = std::get_if<int32_t>(&value)) {
      EXPECT_EQ(*integer, c.number) << c.field;
    } else {
      ASSERT_TRUE(std::holds_alternative<double>(value)) << c.field;
      EXPECT_DOUBLE_EQ(std::get<double>(value), c.number) << c.field;
    }
  }
  EXPECT_TRUE(std::holds_alternative<int32_t>(CSVReader::ParseValue("-2147483648")));
  EXPECT_TRUE(std::holds_alternative<double>(CSVReader::ParseValue("2147483648")));
}

TEST(CSVReader, SkipsEmptyLinesAndLinesWithAnEmptyKey) {
  const auto rows = CSVReader::Read("Code,EN\n\n,orphan\nkey,text\n\"\",quoted empty key\n");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(TextAt(rows[0], "Code"), "key");
  // Only a key field that is empty before trimming skips the line.
  EXPECT_EQ(TextAt(rows[1], "Code"), "");
  EXPECT_EQ(TextAt(rows[1], "EN"), "quoted empty key");
}

TEST(CSVReader, ShortRowsStopAtTheirLastFieldAndLongRowsAtTheHeader) {
  const auto rows = CSVReader::Read("Code,EN,ES\nshort,Only\nlong,One,Uno,extra\n");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].fieldCount, 2u);
  EXPECT_EQ(TextAt(rows[0], "ES"), "<absent>");
  EXPECT_EQ(rows[1].fieldCount, 4u);
  EXPECT_EQ(rows[1].values.size(), 3u);
}

TEST(CSVReader, ARepeatedColumnNameKeepsTheLaterValue) {
  const auto rows = CSVReader::Read("Code,EN,EN\nk,first,second\n");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].values.size(), 2u);
  EXPECT_EQ(TextAt(rows[0], "EN"), "second");
}

// The hand-written splitter must cut exactly where the documented pattern does.
TEST(CSVReader, SplitFieldsAgreesWithTheSeparatorPattern) {
  const std::regex separator(CSVReader::SPLIT_RE);
  std::mt19937 random(7);
  const char alphabet[] = {'a', ',', '"', ' '};
  for (int round = 0; round < 400; ++round) {
    std::string line;
    const int length = static_cast<int>(random() % 14);
    for (int i = 0; i < length; ++i) line += alphabet[random() % 4];
    std::vector<std::string> expected;
    size_t start = 0;
    for (std::sregex_iterator it(line.begin(), line.end(), separator), end; it != end; ++it) {
      expected.push_back(line.substr(start, static_cast<size_t>(it->position()) - start));
      start = static_cast<size_t>(it->position() + it->length());
    }
    expected.push_back(line.substr(start));
    std::vector<std::string> actual;
    for (auto field : CSVReader::SplitFields(line)) actual.emplace_back(field);
    EXPECT_EQ(actual, expected) << "line: [" << line << "]";
  }
}

TEST(CSVReader, SplitLinesAgreesWithTheLineSeparatorPattern) {
  const std::regex separator(CSVReader::LINE_SPLIT_RE);
  std::mt19937 random(11);
  const char alphabet[] = {'a', '\r', '\n'};
  for (int round = 0; round < 400; ++round) {
    std::string text;
    const int length = static_cast<int>(random() % 10);
    for (int i = 0; i < length; ++i) text += alphabet[random() % 3];
    std::vector<std::string> expected;
    size_t start = 0;
    for (std::sregex_iterator it(text.begin(), text.end(), separator), end; it != end; ++it) {
      expected.push_back(text.substr(start, static_cast<size_t>(it->position()) - start));
      start = static_cast<size_t>(it->position() + it->length());
    }
    expected.push_back(text.substr(start));
    std::vector<std::string> actual;
    for (auto line : CSVReader::SplitLines(text)) actual.emplace_back(line);
    EXPECT_EQ(actual, expected) << "round " << round;
  }
}

}  // namespace
}  // namespace Marivo
