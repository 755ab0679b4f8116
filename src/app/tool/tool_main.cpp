// marivo-tool: developer commands (online packets, data files, the computer's levels).

#include <cstdio>
#include <string>
#include <vector>

#include "app/tool/commands.h"

namespace {

void PrintUsage(FILE* out = stderr) {
  std::fputs(
      "usage: marivo-tool <command> ...\n"
      "  packet encode attack TYPE R,C [R,C ...]\n"
      "  packet encode matchinfo AVATAR SHIP PU[,PU...] CODE,CODE,...\n"
      "  packet encode gotmatchinfo | ack\n"
      "  packet decode HEX | packet decode - [--raw]\n"
      "  validate-data [DIR]\n"
      "  render SCREEN [--lang L] --out FILE.png\n"
      "  events FILE\n"
      "  ai-bench --level L --games N [--plain-shots]\n"
      "  verify RECORD\n"
      "  replay RECORD [--out DIR]\n"
      "Each command takes --help.\n",
      out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    PrintUsage();
    return 2;
  }
  const std::string command = argv[1];
  if (command == "--help" || command == "-h" || command == "help") {
    PrintUsage(stdout);
    return 0;
  }
  const std::vector<std::string> args(argv + 2, argv + argc);
  if (command == "packet") return tool::RunPacketCommand(args);
  if (command == "validate-data") return tool::RunValidateDataCommand(args);
  if (command == "render") return tool::RunRenderCommand(args);
  if (command == "events") return tool::RunEventsCommand(args);
  if (command == "ai-bench") return tool::RunAiBenchCommand(args);
  if (command == "verify") return tool::RunVerifyCommand(args);
  if (command == "replay") return tool::RunReplayCommand(args);
  std::fprintf(stderr, "marivo-tool: unknown command '%s'\n", command.c_str());
  PrintUsage();
  return 2;
}
