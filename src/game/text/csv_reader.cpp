#include "game/text/csv_reader.h"

#include <charconv>
#include <cstdlib>
#include <limits>

namespace Marivo {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r' || c == '\n'; }

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

const CSVValue* CSVRow::Find(std::string_view column) const {
  for (const auto& [name, value] : values) {
    if (name == column) return &value;
  }
  return nullptr;
}

bool ParseInt32(std::string_view text, int32_t& out) {
  text = TrimBlanks(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return false;
  int64_t value = 0;
  for (char c : text) {
    if (!IsDigit(c)) return false;
    value = value * 10 + (c - '0');
    if (value > int64_t{std::numeric_limits<int32_t>::max()} + 1) return false;
  }
  if (negative) value = -value;
  if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) return false;
  out = static_cast<int32_t>(value);
  return true;
}

bool ParseDecimal(std::string_view text, double& out) {
  text = TrimBlanks(text);
  size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  size_t digits = 0;
  while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    size_t exponentDigits = 0;
    while (i < text.size() && IsDigit(text[i])) ++i, ++exponentDigits;
    if (exponentDigits == 0) return false;
  }
  if (i != text.size()) return false;
  // strtod needs a terminated string and accepts exactly what was checked above.
  const std::string copy(text);
  out = std::strtod(copy.c_str(), nullptr);
  return true;
}

std::vector<std::string_view> CSVReader::SplitLines(std::string_view data) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  size_t i = 0;
  while (i < data.size()) {
    const char c = data[i];
    if (c != '\r' && c != '\n') {
      ++i;
      continue;
    }
    lines.push_back(data.substr(start, i - start));
    const bool pair = i + 1 < data.size() && ((c == '\r' && data[i + 1] == '\n') || (c == '\n' && data[i + 1] == '\r'));
    i += pair ? 2 : 1;
    start = i;
  }
  lines.push_back(data.substr(start));
  return lines;
}

std::vector<std::string_view> CSVReader::SplitFields(std::string_view line) {
  // A comma separates when the quotes after it, up to the end of the line, are even in
  // number: walk from the end, counting quotes as they pass.
  std::vector<size_t> cuts;
  size_t quotesAfter = 0;
  for (size_t i = line.size(); i-- > 0;) {
    if (line[i] == '"') {
      ++quotesAfter;
    } else if (line[i] == ',' && quotesAfter % 2 == 0) {
      cuts.push_back(i);
    }
  }
  std::vector<std::string_view> fields;
  fields.reserve(cuts.size() + 1);
  size_t start = 0;
  for (auto it = cuts.rbegin(); it != cuts.rend(); ++it) {
    fields.push_back(line.substr(start, *it - start));
    start = *it + 1;
  }
  fields.push_back(line.substr(start));
  return fields;
}

CSVValue CSVReader::ParseValue(std::string_view field) {
  while (!field.empty() && field.front() == TRIM_CHARS[0]) field.remove_prefix(1);
  while (!field.empty() && field.back() == TRIM_CHARS[0]) field.remove_suffix(1);
  std::string value;
  value.reserve(field.size());
  for (char c : field) {
    if (c != '\\') value.push_back(c);
  }
  int32_t integer = 0;
  if (ParseInt32(value, integer)) return integer;
  double decimal = 0;
  if (ParseDecimal(value, decimal)) return decimal;
  return value;
}

CSVTable CSVReader::ReadTable(std::string_view data) {
  CSVTable table;
  const auto lines = SplitLines(data);
  if (lines.size() <= 1) return table;
  for (auto field : SplitFields(lines[0])) table.columns.emplace_back(field);

  for (size_t l = 1; l < lines.size(); ++l) {
    const auto fields = SplitFields(lines[l]);
    if (fields.empty() || fields[0].empty()) continue;
    CSVRow row;
    row.line = static_cast<int>(l) + 1;
    row.fieldCount = fields.size();
    for (size_t j = 0; j < table.columns.size() && j < fields.size(); ++j) {
      CSVValue value = ParseValue(fields[j]);
      bool replaced = false;
      for (auto& [name, existing] : row.values) {
        if (name == table.columns[j]) {
          existing = std::move(value);
          replaced = true;
          break;
        }
      }
      if (!replaced) row.values.emplace_back(table.columns[j], std::move(value));
    }
    table.rows.push_back(std::move(row));
  }
  return table;
}

std::vector<CSVRow> CSVReader::Read(std::string_view data) { return ReadTable(data).rows; }

}  // namespace Marivo
