#include "platform/credentials.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "platform/game_services_protocol.h"
#include "support/temp_dir.h"

namespace {

using namespace platform;

TEST(CredentialsFile, KeepsOneAccountPerServerOwnerOnly) {
  testing_support::TempDir dir("marivo-credentials");
  const CredentialsFile file(dir.Path() / "nested" / "credentials");
  EXPECT_FALSE(file.Load("ws://a/"));
  ASSERT_TRUE(file.Save("ws://a/", {"acc1", "secret1"}));
  ASSERT_TRUE(file.Save("wss://b/", {"acc2", "secret2"}));
  ASSERT_TRUE(file.Save("ws://a/", {"acc3", "secret3"}));
  EXPECT_EQ(file.Load("ws://a/")->account, "acc3");
  EXPECT_EQ(file.Load("wss://b/")->secret, "secret2");
  struct stat info {};
  ASSERT_EQ(stat(file.Path().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  // Loosened by hand: tightened again when read.
  chmod(file.Path().c_str(), 0644);
  EXPECT_TRUE(file.Load("ws://a/"));
  ASSERT_EQ(stat(file.Path().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  // A broken file is no account (the next sign-in registers anew), not a crash.
  std::ofstream(file.Path()) << "{ not json";
  EXPECT_FALSE(file.Load("ws://a/"));
}

TEST(DisplayName, CleanedForDisplay) {
  const std::pair<std::string, std::string> cases[] = {
      {"Ana", "Ana"},
      {"  Ana \t  Maria  ", "Ana Maria"},
      {"Ana\x07\x1b[31mRed", "Ana[31mRed"},
      {"Zoë Øster", "Zoë Øster"},
      {"Марина", "Марина"},
      {"bad\xff\xfe utf8\xc3", "bad utf8"},
      {"evil\u202Egnp.exe", "evilgnp.exe"},
      {"zero\u200Bwidth", "zerowidth"},
      {"", "Player"},
      {" \t\n ", "Player"},
      {std::string(40, 'x'), std::string(24, 'x')},
      {"ААААААААААААААААААААААААААААААА", "АААААААААААААААААААААААА"},
  };
  for (const auto& [raw, clean] : cases) EXPECT_EQ(services_protocol::CleanDisplayName(raw), clean) << raw;
  EXPECT_EQ(DisplayName("  "), services_protocol::CleanDisplayName(SystemUserName()));
  EXPECT_EQ(DisplayName(" Set\tName "), "Set Name");
}

}  // namespace
