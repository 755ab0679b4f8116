#pragma once
// The comma-separated reader of the text table. Its rules are the file's format, so they
// are kept exactly even where they surprise: every leading and trailing double quote of a
// field is stripped (not only one), a doubled quote inside a field stays doubled, every
// backslash disappears, and a field that reads as a number becomes one.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace Marivo {

using CSVValue = std::variant<int32_t, double, std::string>;

struct CSVRow {
  int line = 0;           // line number in the file, from 1
  size_t fieldCount = 0;  // how many fields the line was cut into
  // One value per column, in header order; a later equal column name overwrote the
  // earlier one's value and keeps the earlier position.
  std::vector<std::pair<std::string, CSVValue>> values;

  const CSVValue* Find(std::string_view column) const;
};

struct CSVTable {
  std::vector<std::string> columns;  // the header's fields, untouched
  std::vector<CSVRow> rows;          // header excluded; empty lines and empty keys skipped
};

class CSVReader {
 public:
  // The field separator: a comma followed, up to the end of the line, by an even number
  // of double quotes, i.e. a comma outside a quoted stretch. SplitFields implements it.
  static constexpr const char* SPLIT_RE = R"(,(?=(?:[^"]*"[^"]*")*(?![^"]*")))";
  // The line separator, tried in this order at each position. SplitLines implements it.
  static constexpr const char* LINE_SPLIT_RE = R"(\r\n|\n\r|\n|\r)";
  // Trimmed from both ends of a value.
  static constexpr char TRIM_CHARS[] = "\"";

  // The rows of the text; nothing when it has at most one line.
  static std::vector<CSVRow> Read(std::string_view data);
  // The same with the header's column names.
  static CSVTable ReadTable(std::string_view data);

  // The pieces between line separators, empty pieces included (a final separator gives a
  // final empty piece).
  static std::vector<std::string_view> SplitLines(std::string_view data);
  static std::vector<std::string_view> SplitFields(std::string_view line);
  // Quotes trimmed, backslashes removed, then an int32, else a decimal number, else text.
  static CSVValue ParseValue(std::string_view field);
};

// Whole-string number tests used by the reader: optional blanks around, an optional
// sign; the decimal form also takes a decimal point and an exponent.
bool ParseInt32(std::string_view text, int32_t& out);
bool ParseDecimal(std::string_view text, double& out);

}  // namespace Marivo
