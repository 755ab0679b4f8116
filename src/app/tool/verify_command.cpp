// marivo-tool verify RECORD: checks a match against the computer from its record: the
// seal shown at the start is the SHA-256 of the rival's fleet string and salt, the fleet
// keeps the placement rules, and every recorded hit, miss and sinking follows from it.
// Exit code 0 when all holds, 1 when something does not (the first is named: for a
// result, the command that first disagrees) or the record cannot be read, 2 on a usage
// error. docs/fairness.md says how to do the first check by hand.

#include <cstdio>
#include <string>
#include <vector>

#include "app/tool/commands.h"
#include "app/tool/record_file.h"
#include "game/board/fleet_codes.h"
#include "game/fairness/fleet_seal.h"
#include "game/fairness/record_check.h"

namespace tool {

namespace {

constexpr const char* kUsage =
    "usage: marivo-tool verify RECORD\n"
    "  Checks a match against the computer (a .match file of the game's matches folder):\n"
    "  the seal shown at its start matches the rival's fleet and salt, the fleet keeps the\n"
    "  placement rules, and every hit, miss and sinking recorded follows from that fleet.\n";


}  // namespace

int RunVerifyCommand(const std::vector<std::string>& args) {
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (args.size() != 1 || args[0].empty() || args[0][0] == '-') {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const std::optional<Marivo::MatchRecord> record = ReadRecordFile(args[0]);
  if (!record) return 1;
  const Marivo::MatchSetup& setup = record->setup;
  std::printf("rival's fleet %s\nsalt          %s\nsealed        %s\n",
              Marivo::GetStringFromShipsInfo(setup.fleets[1]).value_or("").c_str(), setup.rivalSalt.c_str(),
              setup.rivalSeal.c_str());
  const Marivo::RecordCheck check = Marivo::CheckRecord(*record);
  if (!check.recomputedSeal.empty()) std::printf("recomputed    %s\n", check.recomputedSeal.c_str());
  if (!check.Passed()) {
    std::printf("NOT VERIFIED: %s\n", check.error.c_str());
    return 1;
  }
  std::printf("verified: the seal (shown as %s...) matches, the fleet keeps the rules, and all %zu results follow "
              "from it\n",
              Marivo::SealShown(setup.rivalSeal).c_str(), record->commands.size());
  return 0;
}

}  // namespace tool
