#include "game/economy/data_files.h"

#include <charconv>
#include <filesystem>
#include <map>
#include <optional>
#include <system_error>

#include "engine/resources.h"
#include "game/text/csv_reader.h"

namespace Marivo {

namespace {

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

// The fields of one data row and the faults found while reading them.
class Row {
 public:
  Row(const std::string& file, int line, std::string_view text, DataFaults& faults)
      : file_(file), line_(line), fields_(SplitCatalogueFields(text)), faults_(faults) {}

  int Line() const { return line_; }
  size_t FieldCount() const { return fields_.size(); }
  std::string_view Field(size_t index) const { return fields_[index]; }

  void Fault(std::string message) { faults_.push_back({file_, line_, std::move(message)}); }

  // Field `index` as a whole number; false (and a fault) when it is not one.
  bool Int(size_t index, const char* what, int32_t& out) {
    if (ParseInt32(fields_[index], out)) return true;
    Fault("field " + std::to_string(index) + " (" + what + ") is " + Quoted(fields_[index]) + ", not a whole number");
    return false;
  }

  bool HasFields(size_t needed, const char* layout) {
    if (fields_.size() >= needed) return true;
    Fault("has " + std::to_string(fields_.size()) + " fields, a row needs " + std::to_string(needed) + ": " + layout);
    return false;
  }

 private:
  const std::string& file_;
  int line_;
  std::vector<std::string_view> fields_;
  DataFaults& faults_;
};

// Reads the data rows of a catalogue into `entries` (already sized to the pictures).
// `readRow` fills one entry and says whether it is free; it returns false when the row
// was unusable. Checks the row count against the pictures and that free rows come first.
template <typename Entry, typename ReadRow>
void ReadCatalogueRows(std::string_view text, const std::string& file, const char* rowName, const char* pictureName,
                       bool freeFirst, Catalogue<Entry>& catalogue, ReadRow readRow) {
  const auto lines = SplitCatalogueLines(WithoutByteOrderMark(text));
  const size_t pictures = catalogue.entries.size();
  const size_t rows = lines.empty() ? 0 : lines.size() - 1;
  int firstPricedLine = 0;
  for (size_t k = 1; k < lines.size(); ++k) {
    Row row(file, lines[k].line, lines[k].text, catalogue.faults);
    if (k - 1 >= pictures) {
      row.Fault("is " + std::string(rowName) + " row " + std::to_string(k) + ", but there are only " +
                std::to_string(pictures) + " " + pictureName + " pictures; every row needs its picture");
      break;
    }
    bool isFree = false;
    if (!readRow(row, catalogue.entries[k - 1], isFree)) continue;
    if (isFree) {
      ++catalogue.freeCount;
      if (freeFirst && firstPricedLine != 0) {
        row.Fault("is free (price 0) but comes after the priced row on line " + std::to_string(firstPricedLine) +
                  "; free entries must be the first rows");
      }
    } else if (firstPricedLine == 0) {
      firstPricedLine = row.Line();
    }
  }
  if (rows < pictures) {
    catalogue.faults.push_back({file, 0,
                                "has " + std::to_string(rows) + " " + rowName +
                                    " rows under its header, but there are " + std::to_string(pictures) + " " +
                                    pictureName + " pictures; every picture needs its row"});
  }
}

bool ReadPrice(Row& row, size_t index, int32_t& price) {
  if (!row.Int(index, "price", price)) return false;
  if (price < 0) {
    row.Fault("price " + std::to_string(price) + " is negative");
    return false;
  }
  return true;
}

const char* AttackName(int32_t type) {
  switch (type) {
    case 1:
      return "TRIPLE";
    case 2:
      return "ATOMIC";
    case 3:
      return "BURST";
    default:
      return "?";
  }
}

std::optional<int> DigitsAfter(const std::string& name, const std::string& prefix) {
  if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
  const std::string_view digits = std::string_view(name).substr(prefix.size());
  int value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc() || end != digits.data() + digits.size() || value < 0) return std::nullopt;
  // "avatar_01" is not the picture of avatar 1.
  if (digits.size() > 1 && digits.front() == '0') return std::nullopt;
  return value;
}

}  // namespace

std::vector<std::string> SpriteSequence(const engine::Resources& resources, const std::string& prefix) {
  std::vector<std::string> names;
  for (int i = 0;; ++i) {
    std::string name = prefix + std::to_string(i);
    if (!resources.SpritePath(name)) break;
    names.push_back(std::move(name));
  }
  return names;
}

std::string SpriteBeyondGap(const engine::Resources& resources, const std::string& prefix, size_t count) {
  std::error_code ec;
  std::optional<int> lowest;
  for (const auto& entry : std::filesystem::directory_iterator(resources.Root() / "art", ec)) {
    const auto extension = entry.path().extension();
    if (extension != ".svg" && extension != ".png") continue;
    const auto index = DigitsAfter(entry.path().stem().string(), prefix);
    if (index && static_cast<size_t>(*index) > count && (!lowest || *index < *lowest)) lowest = index;
  }
  return lowest ? prefix + std::to_string(*lowest) : std::string();
}

PictureArrays PictureArrays::FromAssets(const engine::Resources& resources) {
  PictureArrays pictures;
  pictures.avatars = SpriteSequence(resources, "avatar_");
  pictures.ships = SpriteSequence(resources, "ship_skin_");
  pictures.planes = SpriteSequence(resources, "plane_");
  pictures.planeShadows = SpriteSequence(resources, "plane_shadow_");
  pictures.powerUps = SpriteSequence(resources, "powerup_");
  for (size_t tier = 1; tier <= pictures.tierFlags.size(); ++tier) {
    const std::string name = "tier_flag_" + std::to_string(tier);
    if (resources.SpritePath(name)) pictures.tierFlags[tier - 1] = name;
  }
  return pictures;
}

std::vector<CatalogueLine> SplitCatalogueLines(std::string_view text) {
  std::vector<CatalogueLine> lines;
  int line = 1;
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    const bool end = i == text.size();
    if (!end && text[i] != '\r' && text[i] != '\n') continue;
    if (i > start) lines.push_back({line, text.substr(start, i - start)});
    if (!end) {
      // CR LF is one line end; every other CR or LF ends a line of its own.
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      ++line;
    }
    start = i + 1;
  }
  return lines;
}

std::vector<std::string_view> SplitCatalogueFields(std::string_view line) {
  std::vector<std::string_view> fields;
  size_t start = 0;
  for (size_t comma = line.find(','); comma != std::string_view::npos; comma = line.find(',', start)) {
    fields.push_back(line.substr(start, comma - start));
    start = comma + 1;
  }
  fields.push_back(line.substr(start));
  return fields;
}

Catalogue<Marivo_AvatarInfo> ReadAvatars(std::string_view text, const std::vector<std::string>& sprites,
                                         const std::string& fileName) {
  Catalogue<Marivo_AvatarInfo> catalogue;
  catalogue.entries.resize(sprites.size());
  for (size_t i = 0; i < sprites.size(); ++i) catalogue.entries[i].sprite_ = sprites[i];
  ReadCatalogueRows(text, fileName, "avatar", "avatar", true, catalogue,
                    [](Row& row, Marivo_AvatarInfo& entry, bool& isFree) {
                      if (!row.HasFields(2, "name,price")) return false;
                      int32_t price = 0;
                      if (!ReadPrice(row, 1, price)) return false;
                      entry.price_ = price;
                      entry.unlocked_ = isFree = price == 0;
                      return true;
                    });
  if (catalogue.freeCount == 0 && !sprites.empty()) {
    catalogue.faults.push_back({fileName, 0, "has no free avatar (price 0); the first avatar must be free"});
  }
  return catalogue;
}

Catalogue<Marivo_ShipInfo> ReadShips(std::string_view text, size_t skinCount, size_t planeCount,
                                     const std::string& fileName) {
  Catalogue<Marivo_ShipInfo> catalogue;
  catalogue.entries.resize(skinCount);
  for (size_t i = 0; i < skinCount; ++i) catalogue.entries[i].shipSpriteID_ = static_cast<int32_t>(i);
  ReadCatalogueRows(text, fileName, "ship-skin", "ship-skin", true, catalogue,
                    [planeCount](Row& row, Marivo_ShipInfo& entry, bool& isFree) {
                      if (!row.HasFields(4, "name,tier,price,plane")) return false;
                      int32_t tier = 0, price = 0, plane = 0;
                      const bool numbers = row.Int(1, "tier", tier) & ReadPrice(row, 2, price) &
                                           row.Int(3, "plane picture index", plane);
                      if (!numbers) return false;
                      bool ok = true;
                      if (tier < 1 || tier > 3) {
                        row.Fault("tier " + std::to_string(tier) + " is not 1, 2 or 3");
                        ok = false;
                      }
                      if (plane < 0 || static_cast<size_t>(plane) >= planeCount) {
                        row.Fault("plane picture index " + std::to_string(plane) + " is not one of the " +
                                  std::to_string(planeCount) + " plane pictures (0.." +
                                  std::to_string(static_cast<int>(planeCount) - 1) + ")");
                        ok = false;
                      }
                      if (!ok) return false;
                      entry.tier_ = tier;
                      entry.price_ = price;
                      entry.planeSpriteID_ = plane;
                      entry.unlocked_ = isFree = price == 0;
                      return true;
                    });
  if (catalogue.freeCount == 0 && skinCount > 0) {
    catalogue.faults.push_back({fileName, 0, "has no free ship skin (price 0); the first skin must be free"});
  }
  return catalogue;
}

Catalogue<Marivo_PowerUpInfo> ReadPowerUps(std::string_view text, const std::vector<std::string>& sprites,
                                           const std::string& fileName) {
  Catalogue<Marivo_PowerUpInfo> catalogue;
  catalogue.entries.resize(sprites.size());
  for (size_t i = 0; i < sprites.size(); ++i) catalogue.entries[i].sprite_ = sprites[i];
  std::map<int32_t, int> typeLines;
  ReadCatalogueRows(
      text, fileName, "power-up", "power-up", false, catalogue,
      [&typeLines](Row& row, Marivo_PowerUpInfo& entry, bool&) {
        if (!row.HasFields(4, "type,text key,price,cooldown")) return false;
        int32_t type = 0, price = 0, cooldown = 0;
        const bool numbers =
            row.Int(0, "attack type", type) & ReadPrice(row, 2, price) & row.Int(3, "cooldown", cooldown);
        if (!numbers) return false;
        bool ok = true;
        if (type < 1 || type > 3) {
          row.Fault("attack type " + std::to_string(type) + " is not a power-up (1 TRIPLE, 2 ATOMIC, 3 BURST)");
          ok = false;
        } else if (const auto [it, inserted] = typeLines.emplace(type, row.Line()); !inserted) {
          row.Fault("attack type " + std::to_string(type) + " (" + AttackName(type) + ") repeats line " +
                    std::to_string(it->second) + "; each power-up occurs once");
          ok = false;
        }
        if (row.Field(1).empty()) {
          row.Fault("field 1 (text key) is empty");
          ok = false;
        }
        if (cooldown < 1) {
          row.Fault("cooldown " + std::to_string(cooldown) + " is below 1 turn");
          ok = false;
        }
        if (!ok) return false;
        entry.type_ = static_cast<Marivo_AttackType>(type);
        entry.textCode_ = std::string(row.Field(1));
        entry.price_ = price;
        entry.cooldown_ = cooldown;
        return true;
      });
  return catalogue;
}

std::vector<std::string> ReadNames(std::string_view text) {
  std::vector<std::string> names;
  for (const auto& line : SplitCatalogueLines(WithoutByteOrderMark(text))) names.emplace_back(line.text);
  return names;
}

}  // namespace Marivo
