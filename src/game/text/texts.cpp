#include "game/text/texts.h"

#include <array>
#include <utility>

#include "engine/system_info.h"
#include "game/text/csv_reader.h"

namespace Marivo {

namespace {

const std::string* AsText(const CSVValue& value) { return std::get_if<std::string>(&value); }

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

}  // namespace

std::optional<Texts> Texts::Create(std::string_view csvFile, const std::string& fileName, DataFaults* faults) {
  DataFaults found;
  auto fault = [&](int line, std::string message) { found.push_back({fileName, line, std::move(message)}); };

  const CSVTable table = CSVReader::ReadTable(WithoutByteOrderMark(csvFile));
  if (table.rows.empty()) fault(0, "has no text rows under its header");
  if (!table.columns.empty() && table.columns[0] != "Code") {
    fault(1, "the first column is headed " + Quoted(table.columns[0]) + ", it must be headed 'Code'");
  }

  // The language columns in header order; an unknown header is a fault, a repeated one
  // reads the last column of that name (the reader keeps the last value).
  std::vector<std::pair<LanguageCode, std::string>> languages;
  for (size_t j = 1; j < table.columns.size(); ++j) {
    const auto code = ParseLanguageCode(table.columns[j]);
    if (!code) {
      fault(1, "column " + std::to_string(j + 1) + " is headed " + Quoted(table.columns[j]) +
                   ", which is not a language code (EN ES FR PT RU DE IT ID)");
      continue;
    }
    languages.emplace_back(*code, table.columns[j]);
  }

  Texts texts;
  for (const auto& [code, column] : languages) texts.texts_[code];
  std::map<std::string, int> keyLines;
  for (const CSVRow& row : table.rows) {
    if (row.fieldCount < table.columns.size()) {
      fault(row.line, "has " + std::to_string(row.fieldCount) + " fields, the header has " +
                          std::to_string(table.columns.size()));
      continue;
    }
    const CSVValue* keyValue = row.Find("Code");
    if (keyValue == nullptr) continue;  // no "Code" column: reported once above
    const std::string* key = AsText(*keyValue);
    if (key == nullptr) {
      fault(row.line, "the key reads as a number; keys must be text");
      continue;
    }
    if (const auto [it, inserted] = keyLines.emplace(*key, row.line); !inserted) {
      fault(row.line, "the key " + Quoted(*key) + " repeats line " + std::to_string(it->second));
      continue;
    }
    for (const auto& [code, column] : languages) {
      const CSVValue* cell = row.Find(column);
      const std::string* text = cell != nullptr ? AsText(*cell) : nullptr;
      if (text == nullptr) {
        fault(row.line, "the " + column + " text of " + Quoted(*key) + " reads as a number; texts must be words");
        continue;
      }
      texts.texts_[code][*key] = *text;
    }
  }

  const bool ok = found.empty();
  if (faults != nullptr) faults->insert(faults->end(), found.begin(), found.end());
  if (!ok) return std::nullopt;
  return texts;
}

std::string Texts::GetText(LanguageCode language, const std::string& textCode) const {
  std::string result = textCode + " Key Not Found";
  if (const auto column = texts_.find(language); column != texts_.end()) {
    if (const auto text = column->second.find(textCode); text != column->second.end()) result = text->second;
  }
  if (result.empty()) return "NoTextFound";
  return result;
}

std::string ReplaceAll(const std::string& text, std::string_view from, std::string_view to) {
  if (from.empty()) return text;
  std::string result;
  result.reserve(text.size());
  size_t start = 0;
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, start)) {
    result.append(text, start, at - start);
    result += to;
    start = at + from.size();
  }
  result.append(text, start, std::string::npos);
  return result;
}

std::string Texts::FormatText(const std::string& text) { return ReplaceAll(text, "<br>", "\r\n"); }

LanguageCode Texts::GetSystemLanguage(std::string_view systemLanguageName) {
  static constexpr std::array<std::pair<std::string_view, LanguageCode>, 5> kRecognised = {{
      {"Spanish", LanguageCode::ES},
      {"French", LanguageCode::FR},
      {"Portuguese", LanguageCode::PT},
      {"German", LanguageCode::DE},
      {"Italian", LanguageCode::IT},
  }};
  for (const auto& [name, code] : kRecognised) {
    if (systemLanguageName.find(name) != std::string_view::npos) return code;
  }
  return LanguageCode::EN;
}

LanguageCode Texts::GetSystemLanguage(const engine::SystemInfo& system) {
  return GetSystemLanguage(system.LanguageName());
}

}  // namespace Marivo
