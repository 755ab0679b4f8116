/*
 * Turns a stored match into the texts and values of one list line. RowOfStoredMatch fills the name
 * and time first, then either stops with an error or reads mode, rival, result and length from the
 * record; PastResultKey maps the result to its text key.
 */
#include "game/review/past_match_row.h"

namespace Marivo {

namespace {

struct ModeName {
  const char* mode;
  const char* key;
};
// The player saw a computer under a drawn name as an online rival: it is listed as one.
constexpr ModeName kModes[] = {
    {"PRACTICE", "menu_practice"}, {"FAKE_ONLINE", "menu_play"}, {"ONLINE", "menu_online"},
    {"ONLINE_EMULATED", "menu_online"}};

// Judges by the last command alone: the side named after "won:" in its result text is the winner.
// No commands, no such mark or an unknown side name all count as unfinished. A rival's win counts
// as Left only when that last command is the player's own Leave.
PastResult ResultOf(const MatchRecord& record) {
  if (record.commands.empty()) return PastResult::Unfinished;
  const RecordedCommand& last = record.commands.back();
  const size_t at = last.result.find("won:");
  if (at == std::string::npos) return PastResult::Unfinished;
  const std::optional<Side> winner = SideFromName(last.result.substr(at + 4));
  if (!winner) return PastResult::Unfinished;
  if (*winner == Side::Player) return PastResult::Won;
  return last.command.kind == CommandKind::Leave && last.command.side == Side::Player ? PastResult::Left
                                                                                      : PastResult::Lost;
}

}  // namespace

std::string PastMatchTime(std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
  return text;
}

PastMatchRow RowOfStoredMatch(const StoredMatch& match) {
  PastMatchRow row;
  row.name = match.name;
  if (match.when) row.when = PastMatchTime(*match.when);
  if (!match.record) {
    row.error = match.error.empty() ? "not a match record" : match.error;
    return row;
  }
  const MatchRecord& record = *match.record;
  row.readable = true;
  // Stays in place when the mode matches no entry of kModes.
  row.modeKey = "menu_play";
  for (const ModeName& m : kModes)
    if (record.setup.mode == m.mode) row.modeKey = m.key;
  row.rival = record.setup.names[SideIndex(Side::Rival)];
  row.result = ResultOf(record);
  if (!record.commands.empty()) row.seconds = record.commands.back().command.at;
  return row;
}

const char* PastResultKey(PastResult result) {
  switch (result) {
    case PastResult::Won: return "past_won";
    case PastResult::Lost: return "past_lost";
    case PastResult::Left: return "past_left";
    case PastResult::Unfinished: return "past_unfinished";
  }
  return "past_unfinished";
}

}  // namespace Marivo
