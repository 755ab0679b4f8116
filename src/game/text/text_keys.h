#pragma once
// Every key of the text table that the game asks for. The data validator requires each
// of them, with a text, in every language; docs/data.md says where each one shows.

#include <array>
#include <string_view>

namespace Marivo {

// One line per screen reads better than one key per line.
// clang-format off
// Asked for by name by the game's code (dialogs, the computer's name, the player's
// default name, the rate window).
inline constexpr std::array<std::string_view, 18> kProgramTextKeys = {
    "bot", "default_username", "warning_exit_app", "warning_exit", "yes", "no", "ok", "online_unavailable",
    "opponent_left",  // "%p%" stands for the coins awarded
    "you_left", "rate_text",
    "match_void", "connection_lost",
    "notice_saved_game_repaired",
    "finding_time_left",  // "%t%" stands for the time left, as 0:12
    "rival_waiting",      // "%t%" stands for the time the rival is still waited for
    "reconnecting",
    "rival_reconnecting",  // "%t%" stands for the time left for the rival to come back
};

// Bound to the labels of the screens.
inline constexpr std::array<std::string_view, 72> kScreenTextKeys = {
    // common buttons and words
    "play", "back", "close", "cancel", "coins",
    // main menu
    "menu_play", "menu_practice", "menu_online", "menu_leaderboard", "menu_settings", "menu_shop", "menu_tagline",
    "sign_in_needed",
    // settings
    "settings_title", "settings_language", "settings_sound", "settings_camera", "settings_on", "settings_off",
    "settings_rate", "settings_more_games",
    // a link the device could not open
    "link_not_opened", "link_copy",
    // pre-match screen
    "prematch_title", "prematch_hint", "prematch_random", "prematch_ready", "prematch_change",
    "prematch_fault_touch", "prematch_fault_overlap", "prematch_ready_greyed",
    // power-up loadout
    "powerups_title", "powerups_hint", "powerups_no_slots", "powerups_skip", "powerup_triple_desc",
    "powerup_atomic_desc", "powerup_burst_desc",
    "powerup_cooldown",  // "%n%" stands for the number of turns
    // avatar and ship stores, confirmations
    "avatars_title", "ships_title", "ships_store_hint", "store_selected", "store_owned", "confirm_avatar_title",
    "confirm_ship_title", "confirm_buy",
    // coin shop
    "shop_title", "shop_free_coins", "shop_watch_video", "shop_no_video",
    // finding a match
    "finding_title", "finding_wait", "finding_found", "finding_leave",
    // in-game HUD
    "hud_your_turn", "hud_rival_turn", "hud_you", "hud_aim_triple", "hud_aim_atomic", "hud_aim_burst",
    "hud_recharging",
    // end windows
    "win_title", "win_text", "lose_title", "lose_text", "coins_earned", "double_coins", "play_again", "main_menu",
    // rate window
    "rate_yes", "rate_no",
};

// clang-format on

}  // namespace Marivo
