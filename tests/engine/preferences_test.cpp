#include "engine/preferences.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "support/temp_dir.h"

namespace {

using engine::FilePreferences;

// Opens a store that must open.
std::unique_ptr<FilePreferences> Open(const std::filesystem::path& path) {
  FilePreferences::OpenError error;
  auto prefs = FilePreferences::Open(path, error);
  EXPECT_TRUE(prefs) << error.message;
  return prefs;
}

TEST(Preferences, ReadsDefaultsWritesAndSurvivesAReload) {
  testing_support::TempDir dir;
  const auto path = dir.Path() / "sub" / "preferences";
  {
    auto prefs = Open(path);
    EXPECT_EQ(prefs->GetInt("Launched"), 0);
    EXPECT_EQ(prefs->GetInt("SoundAndMusic", 1), 1);
    EXPECT_EQ(prefs->GetString("Language", "EN"), "EN");
    prefs->SetInt("Coins", -2147483647 - 1);
    prefs->SetString("ShipsInfo", "3400#3302");
    prefs->SetString("odd key\twith\\escapes\n", "line one\r\nline two\t\\");
    ASSERT_TRUE(prefs->Save());
  }
  auto again = Open(path);
  EXPECT_TRUE(again->Problem().empty()) << again->Problem();
  EXPECT_EQ(again->GetInt("Coins"), -2147483647 - 1);
  EXPECT_EQ(again->GetString("ShipsInfo"), "3400#3302");
  EXPECT_EQ(again->GetString("odd key\twith\\escapes\n"), "line one\r\nline two\t\\");
  EXPECT_EQ(again->GetInt("ShipsInfo", 7), 7);  // a string read as an int is the default
}

TEST(Preferences, ProcessKilledInTheMiddleOfSavingLeavesOldOrNewContent) {
  testing_support::TempDir dir;
  const auto path = dir.Path() / "preferences";
  {
    auto prefs = Open(path);
    prefs->SetInt("Generation", 0);
    prefs->SetString("Payload", std::string(200000, 'a'));
    ASSERT_TRUE(prefs->Save());
  }
  for (int round = 0; round < 8; ++round) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Dies with the test even if the test cannot kill it.
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      // Save large files as fast as possible until killed.
      auto prefs = Open(path);
      for (int generation = 1;; ++generation) {
        prefs->SetInt("Generation", generation);
        prefs->SetString("Payload", std::string(200000, static_cast<char>('a' + generation % 26)));
        prefs->Save();
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5 + round * 7));
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    auto after = Open(path);
    ASSERT_TRUE(after->Problem().empty()) << "round " << round << ": " << after->Problem();
    const int generation = after->GetInt("Generation", -1);
    ASSERT_GE(generation, 0);
    EXPECT_EQ(after->GetString("Payload"), std::string(200000, static_cast<char>('a' + generation % 26)));
  }
}

}  // namespace
