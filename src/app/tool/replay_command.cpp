// marivo-tool replay RECORD: applies a match record's commands to a fresh match model and
// prints the state it ends in. Exit code 0 when every recorded result was reproduced, 1
// when the record cannot be read or a result differs (the first such command is named),
// 2 on a usage error.

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/tool/commands.h"
#include "game/model/match_replay.h"

namespace tool {

namespace {

constexpr const char* kUsage =
    "usage: marivo-tool replay RECORD\n"
    "  Replays a match record (a .match file of the game's matches folder) on a fresh match\n"
    "  and prints the final state; fails when any result differs from the recorded one.\n";

// Far beyond any record the game writes; a bigger file is not read into memory.
constexpr std::streamsize kMaxRecordBytes = 4 * 1024 * 1024;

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
  std::ifstream in(args[0], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "marivo-tool: cannot read '%s'\n", args[0].c_str());
    return 1;
  }
  std::string text(static_cast<size_t>(kMaxRecordBytes) + 1, '\0');
  in.read(text.data(), kMaxRecordBytes + 1);
  text.resize(static_cast<size_t>(in.gcount()));
  if (static_cast<std::streamsize>(text.size()) > kMaxRecordBytes) {
    std::fprintf(stderr, "marivo-tool: '%s' is larger than a match record can be\n", args[0].c_str());
    return 1;
  }
  const Marivo::RecordRead read = Marivo::ReadRecord(text);
  if (!read.record) {
    std::fprintf(stderr, "marivo-tool: '%s': %s\n", args[0].c_str(), read.error.c_str());
    return 1;
  }
  const Marivo::Replayed replayed = Marivo::Replay(*read.record);
  if (replayed.model) {
    const Marivo::MatchSetup& setup = read.record->setup;
    std::printf("mode %s, seed %llu, %s against %s\n", setup.mode.c_str(), static_cast<unsigned long long>(setup.seed),
                setup.names[0].c_str(), setup.names[1].c_str());
    std::fputs(replayed.model->Describe().c_str(), stdout);
  }
  if (!replayed.Reproduced()) {
    std::fprintf(stderr, "marivo-tool: '%s' does not replay: %s\n", args[0].c_str(), replayed.error.c_str());
    return 1;
  }
  std::printf("replayed: all %zu results as recorded\n", read.record->commands.size());
  return 0;
}

}  // namespace tool
