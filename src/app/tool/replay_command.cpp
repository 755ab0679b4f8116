// marivo-tool replay RECORD: applies a match record's commands to a fresh match model and
// prints the state it ends in. Exit code 0 when every recorded result was reproduced, 1
// when the record cannot be read or a result differs (the first such command is named),
// 2 on a usage error.

#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "app/tool/commands.h"
#include "app/tool/record_file.h"
#include "game/model/match_replay.h"

namespace tool {

namespace {

constexpr const char* kUsage =
    "usage: marivo-tool replay RECORD\n"
    "  Replays a match record (a .match file of the game's matches folder) on a fresh match\n"
    "  and prints the final state; fails when any result differs from the recorded one.\n";


}  // namespace

int RunReplayCommand(const std::vector<std::string>& args) {
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (args.size() != 1) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const std::optional<Marivo::MatchRecord> record = ReadRecordFile(args[0]);
  if (!record) return 1;
  const Marivo::Replayed replayed = Marivo::Replay(*record);
  if (replayed.model) {
    const Marivo::MatchSetup& setup = record->setup;
    std::printf("mode %s, seed %llu, %s against %s\n", setup.mode.c_str(), static_cast<unsigned long long>(setup.seed),
                setup.names[0].c_str(), setup.names[1].c_str());
    std::fputs(replayed.model->Describe().c_str(), stdout);
  }
  if (!replayed.Reproduced()) {
    std::fprintf(stderr, "marivo-tool: '%s' does not replay: %s\n", args[0].c_str(), replayed.error.c_str());
    return 1;
  }
  std::printf("replayed: all %zu results as recorded\n", record->commands.size());
  return 0;
}

}  // namespace tool
