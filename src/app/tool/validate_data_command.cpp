#include <cstdio>

#include "app/tool/commands.h"

namespace tool {

// Not built yet; the command reports so instead of pretending to work.
int RunValidateDataCommand(const std::vector<std::string>&) {
  std::fputs("marivo-tool: this command is not built yet\n", stderr);
  return 2;
}

}  // namespace tool
