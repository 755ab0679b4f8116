/*
 * Rebuilds a review story by replaying a record's attacks from its starting fleets.
 */
#include "game/review/review_record.h"

namespace Marivo {

std::optional<ReviewStory> StoryOfRecord(const MatchRecord& record, std::string* error) {
  std::vector<ReviewStory::Attack> attacks;
  for (const RecordedCommand& entry : record.commands)
    if (entry.command.kind != CommandKind::Leave) attacks.push_back({entry.command.side == Side::Player, entry.command.attack});
  std::optional<ReviewStory> story = ReviewStory::Replay(record.setup.fleets[SideIndex(Side::Player)],
                                                        record.setup.fleets[SideIndex(Side::Rival)], attacks, error);
  // The seal and salt are added only after a successful replay; they play no part in the replay
  // itself.
  if (story) story->SetRivalSeal(record.setup.rivalSeal, record.setup.rivalSalt);
  return story;
}

}  // namespace Marivo
