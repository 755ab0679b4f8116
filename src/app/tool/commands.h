#pragma once
// The subcommands of marivo-tool. Each takes the words after its own name and returns
// the process exit code.

#include <string>
#include <vector>

namespace tool {

int RunPacketCommand(const std::vector<std::string>& args);
int RunValidateDataCommand(const std::vector<std::string>& args);
int RunRenderCommand(const std::vector<std::string>& args);
int RunEventsCommand(const std::vector<std::string>& args);
int RunAiBenchCommand(const std::vector<std::string>& args);
int RunVerifyCommand(const std::vector<std::string>& args);
int RunReplayCommand(const std::vector<std::string>& args);

}  // namespace tool
