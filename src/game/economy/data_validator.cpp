#include "game/economy/data_validator.h"

#include <map>
#include <set>

#include "engine/resources.h"
#include "game/text/csv_reader.h"
#include "game/text/language_code.h"
#include "game/text/text_keys.h"
#include "game/text/texts.h"

namespace Marivo {

namespace {

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

void CheckPictures(const engine::Resources& resources, const PictureArrays& pictures, DataFaults& faults) {
  struct List {
    const std::vector<std::string>& names;
    const char* prefix;
    const char* what;
  };
  const List lists[] = {
      {pictures.avatars, "avatar_", "avatar"},
      {pictures.ships, "ship_skin_", "ship-skin"},
      {pictures.planes, "plane_", "plane"},
      {pictures.planeShadows, "plane_shadow_", "plane shadow"},
      {pictures.powerUps, "powerup_", "power-up icon"},
  };
  for (const List& list : lists) {
    if (list.names.empty()) {
      faults.push_back(
          {"art", 0,
           std::string("has no ") + list.prefix + "0 picture; there must be at least one " + list.what + " picture"});
    }
    if (const std::string beyond = SpriteBeyondGap(resources, list.prefix, list.names.size()); !beyond.empty()) {
      faults.push_back({"art", 0,
                        "has " + beyond + " but no " + list.prefix + std::to_string(list.names.size()) + "; " +
                            list.what + " pictures must be numbered from 0 without gaps"});
    }
  }
  if (pictures.planes.size() != pictures.planeShadows.size()) {
    faults.push_back({"art", 0,
                      "has " + std::to_string(pictures.planes.size()) + " plane pictures but " +
                          std::to_string(pictures.planeShadows.size()) +
                          " plane shadows; every plane needs its shadow"});
  }
  for (size_t tier = 1; tier <= pictures.tierFlags.size(); ++tier) {
    if (pictures.tierFlags[tier - 1].empty()) {
      faults.push_back({"art", 0, "has no tier_flag_" + std::to_string(tier) + " picture"});
    }
  }
}

std::optional<std::string> ReadFile(const engine::Resources& resources, const std::string& name,
                                    const std::string& fileName, DataFaults& faults) {
  auto text = resources.Text(name);
  if (!text) faults.push_back({fileName, 0, "is missing from " + (resources.Root() / "data").string()});
  return text;
}

void CheckNames(std::string_view text, const std::string& fileName, DataSummary& summary, DataFaults& faults) {
  const auto lines = SplitCatalogueLines(WithoutByteOrderMark(text));
  summary.names = lines.size();
  if (lines.empty()) faults.push_back({fileName, 0, "holds no name; the computer needs at least one"});
  for (const auto& line : lines) {
    if (line.text.find_first_not_of(" \t") == std::string_view::npos) {
      faults.push_back({fileName, line.line, "is a blank name"});
    } else if (!IsValidUtf8(line.text)) {
      faults.push_back({fileName, line.line, "is not valid UTF-8"});
    }
  }
}

// The faults of single cells and lines that the table's own rules let through silently.
void CheckTextLines(std::string_view text, const std::string& fileName, size_t columns, DataFaults& faults) {
  const auto lines = CSVReader::SplitLines(text);
  for (size_t l = 1; l < lines.size(); ++l) {
    const int line = static_cast<int>(l) + 1;
    const auto fields = CSVReader::SplitFields(lines[l]);
    const bool skipped = fields.empty() || fields[0].empty();
    if (skipped) {
      for (size_t j = 1; j < fields.size(); ++j) {
        if (!fields[j].empty()) {
          faults.push_back({fileName, line, "has texts but no key, so the line is skipped"});
          break;
        }
      }
      continue;
    }
    if (fields.size() > columns) {
      faults.push_back({fileName, line,
                        "has " + std::to_string(fields.size()) + " fields, the header has " + std::to_string(columns) +
                            "; a text that holds a comma must be wrapped in double quotes"});
    }
    for (size_t j = 0; j < fields.size() && j < columns; ++j) {
      std::string_view cell = fields[j];
      const std::string where = j == 0 ? "the key" : "text " + std::to_string(j + 1);
      if (cell.find('\\') != std::string_view::npos) {
        faults.push_back({fileName, line, where + " holds a backslash, which the reader removes"});
      }
      while (!cell.empty() && cell.front() == '"') cell.remove_prefix(1);
      while (!cell.empty() && cell.back() == '"') cell.remove_suffix(1);
      if (cell.find('"') != std::string_view::npos) {
        faults.push_back(
            {fileName, line, where + " holds a double quote inside, which shows as typed; use typographic quotes"});
      }
      if (!IsValidUtf8(cell)) faults.push_back({fileName, line, where + " is not valid UTF-8"});
      if (j == 0 && !cell.empty() && (cell.front() == ' ' || cell.back() == ' ')) {
        faults.push_back({fileName, line, "the key " + Quoted(cell) + " has blanks around it"});
      }
    }
  }
}

void CheckTexts(std::string_view rawText, const std::string& fileName, const std::vector<std::string>& powerUpKeys,
                DataSummary& summary, DataFaults& faults) {
  const std::string_view text = WithoutByteOrderMark(rawText);
  Texts::Create(text, fileName, &faults);
  const CSVTable table = CSVReader::ReadTable(text);
  CheckTextLines(text, fileName, table.columns.size(), faults);

  std::map<LanguageCode, int> seen;
  for (size_t j = 1; j < table.columns.size(); ++j) {
    const auto code = ParseLanguageCode(table.columns[j]);
    if (code && ++seen[*code] == 2) {
      faults.push_back({fileName, 1, "has the column " + table.columns[j] + " twice"});
    }
  }
  for (LanguageCode code : kAllLanguages) {
    if (seen.count(code) == 0) {
      faults.push_back({fileName, 1, "has no " + LanguageCodeName(code) + " column; every language needs one"});
    }
  }
  summary.languages = seen.size();
  summary.textKeys = table.rows.size();

  // Without a key column every key would read as missing: the header's fault says it all.
  if (table.columns.empty() || table.columns[0] != "Code") return;

  // Texts by key as the game would read them, to find missing and empty ones.
  std::map<std::string, const CSVRow*> rows;
  for (const CSVRow& row : table.rows) {
    const CSVValue* key = row.Find("Code");
    if (key != nullptr && std::holds_alternative<std::string>(*key)) rows.emplace(std::get<std::string>(*key), &row);
  }
  std::vector<std::string> required(kProgramTextKeys.begin(), kProgramTextKeys.end());
  required.insert(required.end(), kScreenTextKeys.begin(), kScreenTextKeys.end());
  required.insert(required.end(), powerUpKeys.begin(), powerUpKeys.end());
  std::set<std::string> reported;
  for (const std::string& key : required) {
    if (!reported.insert(key).second) continue;
    const auto row = rows.find(key);
    if (row == rows.end()) {
      faults.push_back({fileName, 0, "lacks the key " + Quoted(key) + ", which the game asks for"});
      continue;
    }
    for (const auto& [code, count] : seen) {
      const CSVValue* cell = row->second->Find(LanguageCodeName(code));
      const auto* value = cell != nullptr ? std::get_if<std::string>(cell) : nullptr;
      if (value != nullptr && value->empty()) {
        faults.push_back(
            {fileName, row->second->line, "the key " + Quoted(key) + " has no " + LanguageCodeName(code) + " text"});
      }
    }
  }
}

}  // namespace

bool IsValidUtf8(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    size_t length = 0;
    uint32_t point = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      length = 2, point = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      length = 3, point = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      length = 4, point = c & 0x07;
    } else {
      return false;
    }
    if (i + length > text.size()) return false;
    for (size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      point = (point << 6) | (next & 0x3F);
    }
    static constexpr uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (point < kSmallest[length] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return false;
    i += length;
  }
  return true;
}

DataFaults ValidateGameData(const engine::Resources& resources, const PictureArrays& pictures,
                            const std::string& textsFile, DataSummary* summaryOut) {
  DataFaults faults;
  DataSummary summary;
  CheckPictures(resources, pictures, faults);

  const std::string avatarsName = DataFileName(resources, kAvatarsFile);
  if (const auto text = ReadFile(resources, kAvatarsFile, avatarsName, faults)) {
    auto avatars = ReadAvatars(*text, pictures.avatars, avatarsName);
    summary.avatars = avatars.entries.size();
    summary.freeAvatars = static_cast<size_t>(avatars.freeCount);
    faults.insert(faults.end(), avatars.faults.begin(), avatars.faults.end());
  }
  const std::string shipsName = DataFileName(resources, kShipsFile);
  if (const auto text = ReadFile(resources, kShipsFile, shipsName, faults)) {
    auto ships = ReadShips(*text, pictures.ships.size(), std::min(pictures.planes.size(), pictures.planeShadows.size()),
                           shipsName);
    summary.ships = ships.entries.size();
    summary.freeShips = static_cast<size_t>(ships.freeCount);
    faults.insert(faults.end(), ships.faults.begin(), ships.faults.end());
  }
  summary.planes = pictures.planes.size();
  std::vector<std::string> powerUpKeys;
  const std::string powerUpsName = DataFileName(resources, kPowerUpsFile);
  if (const auto text = ReadFile(resources, kPowerUpsFile, powerUpsName, faults)) {
    auto powerUps = ReadPowerUps(*text, pictures.powerUps, powerUpsName);
    summary.powerUps = powerUps.entries.size();
    for (const auto& entry : powerUps.entries) {
      if (!entry.textCode_.empty()) powerUpKeys.push_back(entry.textCode_);
    }
    faults.insert(faults.end(), powerUps.faults.begin(), powerUps.faults.end());
  }
  const std::string namesName = DataFileName(resources, kNamesFile);
  if (const auto text = ReadFile(resources, kNamesFile, namesName, faults)) {
    CheckNames(*text, namesName, summary, faults);
  }
  const std::string textsName = DataFileName(resources, textsFile);
  if (const auto text = ReadFile(resources, textsFile, textsName, faults)) {
    CheckTexts(*text, textsName, powerUpKeys, summary, faults);
  }
  if (summaryOut != nullptr) *summaryOut = summary;
  return faults;
}

}  // namespace Marivo
