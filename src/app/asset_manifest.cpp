#include "app/asset_manifest.h"

#include "engine/resources.h"
#include "game/economy/data_files.h"
#include "game/text/language_code.h"

namespace app {

namespace {

// clang-format off
const char* const kFixedSprites[] = {
    "background_sea", "board_frame", "cell", "grid_line", "row_col_highlight", "range_cell",
    "mark_aim", "mark_atomic", "mark_burst", "mark_hit_x", "mark_miss", "mark_water",
    "fire_0", "fire_1", "fire_2", "fire_3", "smoke", "splash", "explosion", "explosion_big",
    "bomb", "bullet", "missile", "warning",
    "hud_panel", "avatar_frame", "ship_cross", "hud_ship_1", "hud_ship_2", "hud_ship_3", "hud_ship_4",
    "hud_strike_1", "hud_strike_2", "hud_strike_3", "hud_strike_4", "powerup_slot", "cooldown_ring", "timer_bar", "timer_bar_back",
    "popup_panel", "button_primary", "button_secondary", "icon_video", "coin", "win_banner", "lose_banner",
    "confetti_0", "confetti_1", "confetti_2", "confetti_3", "radar",
    // The front end: menus, settings, stores.
    "background_menu", "logo", "panel", "button_round", "icon_settings", "icon_check", "icon_lock", "flag_marker",
    // The pre-match screen, the power-up window and the aiming of a power-up.
    "icon_back", "icon_play", "icon_random", "powerup_card", "slot_selector", "reticle_frame", "atomic_overlay",
    "coach_corner",
    "icon_close",
    // The leaderboard screen.
    "score_row", "score_row_own",
};
const char* const kSounds[] = {
    "alarm", "click", "coins", "drone", "explosion_0", "explosion_atomic", "fire_loop", "lose_jingle",
    "machine_gun", "music_game", "plane", "powerup_restored", "seagull", "sink", "splash_0", "target_mark",
    "voice_confirm_0", "voice_confirm_1", "voice_confirm_2", "voice_powerup_0", "voice_powerup_1",
    "voice_powerup_2", "win_jingle",
    // The front end.
    "music_menu", "select", "alert", "popup_open", "popup_close", "medal_up", "star", "splash_jingle",
    // The pre-match screen, the power-up window and the aiming of a power-up.
    "ship_pickup", "ship_drop", "ship_rotate", "ship_illegal", "powerup_add", "coins_refund", "gate_mechanic",
    "gate_clank", "gate_air", "powerup_music", "zoom", "zoom_lock",
};
// clang-format on

}  // namespace

std::vector<std::string> GameSprites(const Marivo::PictureArrays& pictures) {
  std::vector<std::string> sprites(std::begin(kFixedSprites), std::end(kFixedSprites));
  for (const auto* list :
       {&pictures.avatars, &pictures.ships, &pictures.planes, &pictures.planeShadows, &pictures.powerUps}) {
    sprites.insert(sprites.end(), list->begin(), list->end());
  }
  for (const std::string& flag : pictures.tierFlags)
    if (!flag.empty()) sprites.push_back(flag);
  for (Marivo::LanguageCode code : Marivo::kAllLanguages) sprites.push_back("flag_" + Marivo::LanguageCodeName(code));
  for (int size = 1; size <= 4; ++size) {
    sprites.push_back("ship_shadow_" + std::to_string(size));
    for (size_t skin = 0; skin < pictures.ships.size(); ++skin)
      sprites.push_back("ship_" + std::to_string(skin) + "_" + std::to_string(size));
  }
  return sprites;
}

std::vector<std::string> GameSounds() { return {std::begin(kSounds), std::end(kSounds)}; }

AssetFaults CheckGameAssets(const engine::Resources& resources) {
  AssetFaults faults;
  for (const std::string& sprite : GameSprites(Marivo::PictureArrays::FromAssets(resources)))
    if (std::string fault = resources.SpriteFault(sprite); !fault.empty()) faults.art.push_back(std::move(fault));
  for (const std::string& sound : GameSounds())
    if (std::string fault = resources.SoundFault(sound); !fault.empty()) faults.sound.push_back(std::move(fault));
  return faults;
}

}  // namespace app
