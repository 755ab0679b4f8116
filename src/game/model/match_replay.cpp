/*
 * Rebuilds a match from its recorded setup and compares the result text after each command, so a
 * divergence is reported at the command where it first shows.
 */
#include "game/model/match_replay.h"

namespace Marivo {

Replayed Replay(const MatchRecord& record) {
  Replayed replayed;
  replayed.model = MatchModel::Create(record.setup, &replayed.error);
  if (!replayed.model) return replayed;
  for (size_t i = 0; i < record.commands.size(); ++i) {
    const RecordedCommand& entry = record.commands[i];
    const MatchModel::Applied applied = replayed.model->Apply(entry.command);
    // Counted from 1: the entry at index 0 is reported as command 1.
    const std::string where = "command " + std::to_string(i + 1) + " (" + SideName(entry.command.side) + " " +
                              CommandKindName(entry.command.kind) + ")";
    if (!applied.Accepted()) {
      replayed.error = where + " is refused: " + RefusalText(applied.refusal);
      return replayed;
    }
    // The command has already been applied here, so the model returned with a mismatch includes
    // it.
    if (applied.result != entry.result) {
      replayed.error = where + ": recorded \"" + entry.result + "\", replayed \"" + applied.result + "\"";
      return replayed;
    }
  }
  return replayed;
}

}  // namespace Marivo
