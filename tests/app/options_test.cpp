// The command line of `marivo` refuses what names no time, no file or no mode.

#include "app/options.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/diagnostics/internal_test.h"

namespace {

struct Parsed {
  std::optional<app::Options> options;
  std::string error, output;
};

Parsed Parse(std::vector<const char*> words) {
  words.insert(words.begin(), "marivo");
  Parsed p;
  p.options = app::ParseOptions(static_cast<int>(words.size()), words.data(), p.error, p.output);
  return p;
}

TEST(Options, NonsenseIsRefusedWithTheOptionNamed) {
  struct Case {
    std::vector<const char*> words;
    const char* says;
  };
  const Case cases[] = {
      {{"--headless", "--at", "nan"}, "--at needs a number of seconds"},
      {{"--headless", "--at", "inf"}, "--at needs a number of seconds"},
      {{"--headless", "--at", "-1"}, "--at needs a number of seconds"},
      {{"--headless", "--at", "1e9"}, "--at needs a number of seconds"},
      {{"--headless", "--at", "2s"}, "--at needs a number of seconds"},
      {{"--headless", "--screenshot", ""}, "an empty path names no file"},
      {{"--preferences", ""}, "an empty path names no file"},
      {{"--assets", ""}, "an empty path names no file"},
      {{"--frame-times", "irregular"}, "--frame-times works only with --headless"},
      {{"--headless", "--frame-times", "wobbly"}, "--frame-times"},
      {{"--seed", "-3"}, "--seed needs a whole number"},
      {{"--autoplay", "chess"}, "--autoplay"},
      {{"--headless", "--autoplay", "online"}, "--autoplay online needs a server"},
      {{"--variant", "512"}, "--variant"},
      {{"--speed", "0"}, "--speed"},
  };
  for (const Case& c : cases) {
    const Parsed p = Parse(c.words);
    EXPECT_FALSE(p.options) << c.says;
    EXPECT_NE(p.error.find(c.says), std::string::npos) << p.error;
  }
}

TEST(Options, GoodValuesAndHelp) {
  const Parsed p = Parse({"--headless", "--at", "2.5", "--screenshot", "out.png", "--frame-times", "irregular",
                          "--check-boards", "--assets", "/opt/marivo/assets"});
  ASSERT_TRUE(p.options) << p.error;
  EXPECT_DOUBLE_EQ(p.options->at, 2.5);
  EXPECT_TRUE(p.options->atGiven);
  EXPECT_EQ(p.options->frameTimes, "irregular");
  EXPECT_TRUE(p.options->checkBoards);
  EXPECT_EQ(p.options->assets, "/opt/marivo/assets");
  const Parsed help = Parse({"--help"});
  EXPECT_FALSE(help.options);
  EXPECT_TRUE(help.error.empty());
  EXPECT_NE(help.output.find("--assets"), std::string::npos);
}

// A development build takes the test switches from the command line; what ships refuses them
// by name rather than starting with a million coins.
TEST(Options, TheInternalTestSwitchesExistOnlyInADevelopmentBuild) {
  for (const char* flag : {"--internal-test", "--test-shoot"}) {
    const Parsed p = Parse({"--headless", flag});
    const bool mentioned = Parse({"--help"}).output.find(flag) != std::string::npos;
    if (Marivo::kInternalTestAllowed) {
      ASSERT_TRUE(p.options) << p.error;
      EXPECT_TRUE(mentioned) << flag;
    } else {
      EXPECT_FALSE(p.options) << flag;
      EXPECT_NE(p.error.find(flag), std::string::npos) << p.error;
      EXPECT_FALSE(mentioned) << flag;
    }
  }
  if (Marivo::kInternalTestAllowed) {
    EXPECT_TRUE(Parse({"--internal-test"}).options->internalTest);
  }
}

}  // namespace
