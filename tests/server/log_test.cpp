// The operator log collapses floods of one kind of event into a line with a count.

#include "log.h"

#include <gtest/gtest.h>

namespace {

using namespace marivo_server;
using namespace std::chrono_literals;

TEST(ServerLog, AFloodOfOneKindIsOneLineAndACount) {
  std::vector<std::string> lines;
  LogCollapser log(10s, [&](const std::string& line) { lines.push_back(line); });
  const auto start = LogCollapser::Clock::time_point{} + 1h;
  // 4,349 refusals in 5 s, with another kind of event among them.
  for (int i = 0; i < 4349; ++i) {
    log.Event("sign-in refused", "connection " + std::to_string(i + 1) + " (10.0.0.1)", start + i * 1ms);
    if (i == 100) log.Event("heartbeat timeout", "connection 9 (10.0.0.2)", start + i * 1ms);
  }
  EXPECT_EQ(lines, (std::vector<std::string>{"sign-in refused: connection 1 (10.0.0.1)",
                                             "heartbeat timeout: connection 9 (10.0.0.2)"}));
  log.Flush(start + 5s);
  EXPECT_EQ(lines.size(), 2u) << "nothing more before the window is over";
  log.Flush(start + 10s);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[2], "sign-in refused: 4348 more in the last 10 s, the last: connection 4349 (10.0.0.1)");
  // After the window, the next one is written again in full.
  log.Event("sign-in refused", "connection 5000 (10.0.0.1)", start + 11s);
  EXPECT_EQ(lines.back(), "sign-in refused: connection 5000 (10.0.0.1)");
}

}  // namespace
