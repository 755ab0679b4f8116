#pragma once
// Reading the catalogue files. Each reader returns what it could read together with
// every fault of the file, so one code path serves the loaders at start-up and the
// validator of marivo-tool.
//
// Catalogue lines: the text is cut at every CR and every LF and empty pieces are
// dropped; the first line left is a header and is not read; each further line is cut at
// every comma (no quoting, empty fields count). Numbers are 32-bit decimal integers with
// optional blanks around and an optional sign; text fields are taken as they stand.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/board/records.h"
#include "game/text/data_fault.h"

namespace engine {
class Resources;
}

namespace Marivo {

// The resource names of the shipped data files.
inline constexpr const char* kAvatarsFile = "AvatarsInfo";
inline constexpr const char* kShipsFile = "ShipsInfo";
inline constexpr const char* kPowerUpsFile = "PowerUpsInfo";
inline constexpr const char* kNamesFile = "NamesIA";
inline constexpr const char* kDefaultTextsFile = "Texts";

// The pictures the catalogues pair with, by sprite name. Their lengths fix the sizes of
// the catalogues; the plane pictures are chosen by a skin's plane index and the tier
// flags by tier - 1.
struct PictureArrays {
  std::vector<std::string> avatars;       // avatar_0, avatar_1, ...
  std::vector<std::string> ships;         // ship_skin_0, ...
  std::vector<std::string> planes;        // plane_0, ...
  std::vector<std::string> planeShadows;  // plane_shadow_0, ...
  std::vector<std::string> powerUps;      // powerup_0, ... one per power-up row
  std::array<std::string, 3> tierFlags;   // tier_flag_1 .. tier_flag_3; empty when missing

  // Each list runs from index 0 up to the first missing picture in the assets' art folder.
  static PictureArrays FromAssets(const engine::Resources& resources);
};

// Sprite names prefix0, prefix1, ... for as long as the art exists.
std::vector<std::string> SpriteSequence(const engine::Resources& resources, const std::string& prefix);
// A picture prefix<n> with n > count in the art folder: the list stops early at a gap.
// Empty when there is none.
std::string SpriteBeyondGap(const engine::Resources& resources, const std::string& prefix, size_t count);

struct CatalogueLine {
  int line = 0;  // line in the file, from 1
  std::string_view text;
};
std::vector<CatalogueLine> SplitCatalogueLines(std::string_view text);
std::vector<std::string_view> SplitCatalogueFields(std::string_view line);

template <typename Entry>
struct Catalogue {
  std::vector<Entry> entries;  // one per picture, in picture order
  int32_t freeCount = 0;       // rows with price 0 (avatars and ship skins)
  DataFaults faults;
};

// "AvatarsInfo": field 1 is the price; free (owned from the start) exactly at price 0.
Catalogue<Marivo_AvatarInfo> ReadAvatars(std::string_view text, const std::vector<std::string>& sprites,
                                         const std::string& fileName);
// "ShipsInfo": fields 1 tier (1-3), 2 price, 3 plane picture index. Entry i shows ship
// picture i whatever the file says.
Catalogue<Marivo_ShipInfo> ReadShips(std::string_view text, size_t skinCount, size_t planeCount,
                                     const std::string& fileName);
// "PowerUpsInfo": fields 0 attack type (1 TRIPLE, 2 ATOMIC, 3 BURST, each once), 1 the
// text key of its name, 2 price, 3 cooldown in turns (at least 1).
Catalogue<Marivo_PowerUpInfo> ReadPowerUps(std::string_view text, const std::vector<std::string>& sprites,
                                           const std::string& fileName);
// "NamesIA": one name per line, verbatim, no header.
std::vector<std::string> ReadNames(std::string_view text);

}  // namespace Marivo
