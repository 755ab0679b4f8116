// The preferences file under bad conditions: paths that are not files, damaged and
// oversized files, earlier copies, and a second running copy.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "engine/preferences.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using engine::FilePreferences;

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void Write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// The names in a folder, to show that nothing was renamed or added.
std::vector<std::string> Listing(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

const std::string kGood =
    "marivo-preferences 1\ni\tCoins\t1270\ni\tLaunched\t1\ns\tLanguage\tFR\ni\tPlayedMatches\t18\nend\n";

TEST(PreferencesPaths, APathThatIsNoRegularFileIsRefusedAndLeftAlone) {
  testing_support::TempDir dir;
  fs::create_directory(dir.Path() / "folder");
  ASSERT_EQ(mkfifo((dir.Path() / "fifo").c_str(), 0600), 0);
  fs::create_directory_symlink(dir.Path() / "folder", dir.Path() / "link-to-folder");
  fs::create_symlink("/dev/null", dir.Path() / "link-to-device");
  fs::create_symlink(dir.Path() / "fifo", dir.Path() / "link-to-fifo");
  fs::create_symlink(dir.Path() / "nowhere", dir.Path() / "dangling");
  const auto before = Listing(dir.Path());
  struct Case {
    fs::path path;
    const char* says;
  };
  const Case cases[] = {
      {dir.Path() / "folder", "is a directory"},
      {"/dev/null", "is a device"},
      {dir.Path() / "fifo", "is a FIFO"},
      {dir.Path() / "link-to-folder", "is a directory"},
      {dir.Path() / "link-to-device", "is a device"},
      {dir.Path() / "link-to-fifo", "is a FIFO"},
      {dir.Path() / "dangling", "is a link to nothing"},
      {"", "empty"},
  };
  for (const Case& c : cases) {
    FilePreferences::OpenError error;
    EXPECT_FALSE(FilePreferences::Open(c.path, error)) << c.path;
    EXPECT_NE(error.message.find(c.says), std::string::npos) << c.path << ": " << error.message;
    EXPECT_FALSE(error.inUse);
  }
  EXPECT_EQ(Listing(dir.Path()), before);
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

TEST(PreferencesPaths, ALinkToAFileSavesThroughTheLinkAndKeepsIt) {
  testing_support::TempDir dir;
  Write(dir.Path() / "real", kGood);
  fs::create_symlink(dir.Path() / "real", dir.Path() / "link");
  FilePreferences::OpenError error;
  auto prefs = FilePreferences::Open(dir.Path() / "link", error);
  ASSERT_TRUE(prefs) << error.message;
  EXPECT_EQ(prefs->GetInt("Coins"), 1270);
  prefs->SetInt("Coins", 1300);
  ASSERT_TRUE(prefs->Save());
  EXPECT_TRUE(fs::is_symlink(dir.Path() / "link"));
  EXPECT_NE(Read(dir.Path() / "real").find("i\tCoins\t1300\n"), std::string::npos);
}

// Each damage keeps what reads; the coins survive.
TEST(PreferencesDamage, EveryEntryThatReadsIsKept) {
  struct Case {
    const char* what;
    std::string text;
    int coins, matches;
    const char* fault;
  };
  const Case cases[] = {
      {"a junk line appended", kGood + "#@!junk\n", 1270, 18, "line 7: malformed entry"},
      {"a junk line inside", "marivo-preferences 1\ni\tCoins\t1270\nxx\tyy\ni\tPlayedMatches\t18\nend\n", 1270, 18,
       "line 3: malformed entry"},
      {"a number gone bad", "marivo-preferences 1\ni\tCoins\t1270\ni\tPlayedMatches\t1x8\nend\n", 1270, -1,
       "line 3: not a 32-bit integer"},
      {"cut short in a line", kGood.substr(0, kGood.find("PlayedMatches") + 5), 1270, -1, "cut short"},
      {"no header", kGood.substr(kGood.find('\n') + 1), 1270, 18, "line 1: no header"},
      {"binary junk", std::string("\0\xff\x01", 3) + "\n" + kGood.substr(kGood.find('\n') + 1), 1270, 18,
       "line 1: not a preferences file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::TempDir dir;
    const auto path = dir.Path() / "preferences";
    Write(path, c.text);
    FilePreferences::OpenError error;
    auto prefs = FilePreferences::Open(path, error);
    ASSERT_TRUE(prefs) << error.message;
    EXPECT_EQ(prefs->GetInt("Coins"), c.coins);
    EXPECT_EQ(prefs->GetInt("PlayedMatches", -1), c.matches);
    EXPECT_NE(prefs->Problem().find(c.fault), std::string::npos) << prefs->Problem();
    // The damaged text is kept as it was; the file itself now reads cleanly.
    ASSERT_FALSE(prefs->KeptCopy().empty());
    EXPECT_EQ(Read(prefs->KeptCopy()), c.text);
    EXPECT_NE(prefs->Problem().find(prefs->KeptCopy().string()), std::string::npos);
    prefs.reset();
    auto reread = FilePreferences::Open(path, error);
    ASSERT_TRUE(reread);
    EXPECT_EQ(reread->Problem(), "");
    EXPECT_EQ(reread->GetInt("Coins"), c.coins);
  }
}

TEST(PreferencesDamage, ACleanFileWithWindowsLineEndsReadsCleanly) {
  testing_support::TempDir dir;
  std::string crlf;
  for (char ch : kGood) crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
  Write(dir.Path() / "preferences", crlf);
  FilePreferences::OpenError error;
  auto prefs = FilePreferences::Open(dir.Path() / "preferences", error);
  ASSERT_TRUE(prefs);
  EXPECT_EQ(prefs->Problem(), "");
  EXPECT_EQ(prefs->GetString("Language"), "FR");
}

TEST(PreferencesDamage, EachDamageKeepsItsOwnCopyWithTheOriginalsPermissions) {
  testing_support::TempDir dir;
  const auto path = dir.Path() / "preferences";
  const std::string first = kGood + "junk one\n", second = kGood + "junk two\n";
  std::vector<fs::path> copies;
  for (const auto& [text, mode] : {std::pair{first, 0600}, std::pair{second, 0640}}) {
    Write(path, text);
    ASSERT_EQ(chmod(path.c_str(), static_cast<mode_t>(mode)), 0);
    FilePreferences::OpenError error;
    auto prefs = FilePreferences::Open(path, error);
    ASSERT_TRUE(prefs) << error.message;
    copies.push_back(prefs->KeptCopy());
    struct stat st {};
    ASSERT_EQ(stat(copies.back().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, static_cast<mode_t>(mode));
  }
  ASSERT_NE(copies[0], copies[1]);
  EXPECT_EQ(Read(copies[0]), first);
  EXPECT_EQ(Read(copies[1]), second);
}

TEST(PreferencesDamage, WhenNoCopyCanBeKeptTheFileStaysAndTheMessageSaysSo) {
  testing_support::TempDir dir;
  const auto path = dir.Path() / "preferences";
  const std::string damaged = kGood + "junk\n";
  Write(path, damaged);
  Write(path.string() + ".bad", "earlier");
  for (int n = 2; n <= 1000; ++n) Write(path.string() + ".bad." + std::to_string(n), "earlier");
  FilePreferences::OpenError error;
  auto prefs = FilePreferences::Open(path, error);
  ASSERT_TRUE(prefs);
  EXPECT_EQ(prefs->GetInt("Coins"), 1270);
  EXPECT_TRUE(prefs->KeptCopy().empty());
  EXPECT_NE(prefs->Problem().find("no copy could be kept"), std::string::npos) << prefs->Problem();
  EXPECT_EQ(prefs->Problem().find("kept as"), std::string::npos);
  EXPECT_EQ(Read(path), damaged);
  EXPECT_EQ(Read(path.string() + ".bad"), "earlier");
}

TEST(PreferencesDamage, AnOversizedFileIsReadOnlyUpToTheCap) {
  testing_support::TempDir dir;
  const auto path = dir.Path() / "preferences";
  {
    // A good start, then a sparse stretch of zeros far beyond anything the game writes.
    Write(path, kGood.substr(0, kGood.find("end\n")));
    const int fd = ::open(path.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, off_t{6} << 30), 0);
    ::close(fd);
  }
  FilePreferences::OpenError error;
  auto prefs = FilePreferences::Open(path, error);
  ASSERT_TRUE(prefs) << error.message;
  EXPECT_EQ(prefs->GetInt("Coins"), 1270);
  EXPECT_NE(prefs->Problem().find("larger than 4 MiB"), std::string::npos) << prefs->Problem();
  EXPECT_LE(fs::file_size(path), FilePreferences::kMaxFileSize);
}

TEST(PreferencesLock, ASecondCopyIsRefusedUntilTheFirstLetsGo) {
  testing_support::TempDir dir;
  const auto path = dir.Path() / "preferences";
  Write(path, kGood);
  FilePreferences::OpenError error;
  auto first = FilePreferences::Open(path, error);
  ASSERT_TRUE(first) << error.message;
  EXPECT_FALSE(FilePreferences::Open(path, error));
  EXPECT_TRUE(error.inUse);
  EXPECT_NE(error.message.find("another copy of Marivo is running"), std::string::npos) << error.message;
  EXPECT_EQ(Read(path), kGood);
  first.reset();
  auto second = FilePreferences::Open(path, error);
  ASSERT_TRUE(second) << error.message;
  EXPECT_EQ(second->GetInt("Coins"), 1270);
}

}  // namespace
