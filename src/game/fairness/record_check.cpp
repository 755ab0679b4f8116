/*
 * Runs the checks in a fixed order and stops at the first failure, whose message goes into the
 * result. The seal comes before the rules and the replay, so those judge the fleet that was
 * committed to.
 */
#include "game/fairness/record_check.h"

#include "game/board/ship_geometry.h"
#include "game/fairness/fleet_seal.h"
#include "game/model/match_replay.h"

namespace Marivo {

RecordCheck CheckRecord(const MatchRecord& record) {
  RecordCheck check;
  const MatchSetup& setup = record.setup;
  if (setup.rivalSeal.empty()) {
    check.error = "the record holds no seal: its rival's fleet was not sealed";
    return check;
  }
  const auto salt = SaltFromHex(setup.rivalSalt);
  if (!salt) {
    check.error = "the salt is not 32 hex digits";
    return check;
  }
  const std::vector<Ship>& fleet = setup.fleets[SideIndex(Side::Rival)];
  check.recomputedSeal = FleetSeal(fleet, *salt);
  // The comparison is exact, and Sha256Hex writes lowercase, so a recorded seal in uppercase would
  // not match.
  if (check.recomputedSeal != setup.rivalSeal) {
    check.error = "the seal does not match the fleet and the salt: sealed " + setup.rivalSeal + ", recomputed " +
                  check.recomputedSeal;
    return check;
  }
  // A matching seal shows only that the fleet is unchanged, not that its placement was legal.
  if (!FleetObeysRules(fleet)) {
    check.error = "the rival's fleet breaks the placement rules";
    return check;
  }
  const Replayed replayed = Replay(record);
  if (!replayed.Reproduced()) check.error = "the results do not follow from the fleet: " + replayed.error;
  return check;
}

}  // namespace Marivo
