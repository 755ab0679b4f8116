#pragma once
// The check of every shipped data file, run at start-up before anything is loaded and by
// `marivo-tool validate-data`. It reports every fault it finds, each naming the file, the
// line and what is wrong, so one run shows everything to fix.

#include <cstddef>
#include <string>

#include "game/economy/data_files.h"
#include "game/text/data_fault.h"

namespace engine {
class Resources;
}

namespace Marivo {

struct DataSummary {
  size_t avatars = 0;
  size_t freeAvatars = 0;
  size_t ships = 0;
  size_t freeShips = 0;
  size_t planes = 0;
  size_t powerUps = 0;
  size_t names = 0;
  size_t textKeys = 0;
  size_t languages = 0;
};

// Checks:
// - pictures: every list non-empty and numbered without gaps, as many plane shadows as
//   planes, the three tier flags;
// - catalogues: as many data rows as pictures, every row complete with whole numbers,
//   prices not negative, free rows first and at least one free avatar and ship skin,
//   tiers 1-3, plane indices of existing planes, each power-up type (1-3) once, cooldowns
//   of at least one turn;
// - names: at least one, none blank;
// - text table: the rules of the table itself (header "Code", language columns, complete
//   rows, unique keys, no cell that reads as a number), a column for each of the eight
//   languages, no stray field, backslash or inner quote, valid UTF-8, and a text in every
//   language for every key the game asks for, the power-up names included.
DataFaults ValidateGameData(const engine::Resources& resources, const PictureArrays& pictures,
                            const std::string& textsFile = kDefaultTextsFile, DataSummary* summary = nullptr);

// True when `text` is well-formed UTF-8.
bool IsValidUtf8(std::string_view text);

}  // namespace Marivo
