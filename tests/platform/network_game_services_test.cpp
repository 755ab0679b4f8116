// What only the network client does: keep the device's account across runs in its own
// owner-only file, and check the server's certificate over TLS.

#include "platform/network_game_services.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <thread>

#include <sqlite3.h>

#include "server/raw_client.h"
#include "server/test_server.h"
#include "support/temp_dir.h"

namespace {

using namespace platform;
using namespace std::chrono_literals;

bool RunUntil(engine::MainThreadQueue& queue, const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (std::chrono::steady_clock::now() < deadline) {
    queue.Drain();
    if (done()) return true;
    std::this_thread::sleep_for(1ms);
  }
  return false;
}

// Signs in once; returns whether the login succeeded (false also when it failed).
bool SignIn(NetworkGameServices& client, engine::MainThreadQueue& queue) {
  bool succeeded = false, failed = false;
  client.SubscribeLogin([&] { succeeded = true; }, [&] { failed = true; });
  client.Initialize();
  RunUntil(queue, [&] { return succeeded || failed; });
  return succeeded;
}

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

struct RoomSeen final : RealTimeMultiplayerListener {
  bool waiting = false, connected = false, left = false;
  void OnRoomSetupProgress(float) override { waiting = true; }
  void OnRoomConnected(bool ok) override { connected = ok; }
  void OnLeftRoom() override { left = true; }
  void OnParticipantLeft(const Participant&) override {}
  void OnPeersConnected(const std::vector<std::string>&) override {}
  void OnPeersDisconnected(const std::vector<std::string>&) override {}
  void OnRealTimeMessageReceived(const std::string&, const std::vector<uint8_t>&) override {}
  bool ShouldReinviteDisconnectedPlayer(const Participant&) override { return false; }
};

// A room with a rival, left again: the server then takes one score report.
void PlayARoom(NetworkGameServices& client, engine::MainThreadQueue& queue, uint16_t port) {
  server_test::RawClient rival(port);
  rival.Register("Rival");
  auto seen = std::make_shared<RoomSeen>();
  client.CreateQuickMatch({2, 2, 9, 0}, seen);
  ASSERT_TRUE(RunUntil(queue, [&] { return seen->waiting; }));
  rival.QuickMatch(9);
  ASSERT_TRUE(RunUntil(queue, [&] { return seen->connected; }));
  client.LeaveRoom();
  ASSERT_TRUE(RunUntil(queue, [&] { return seen->left; }));
}

TEST(NetworkGameServices, TheDeviceKeepsItsAccountInAnOwnerOnlyFile) {
  server_test::TestServer server;
  testing_support::TempDir dir("marivo-device");
  engine::MainThreadQueue queue;
  NetworkGameServicesConfig config;
  config.url = server.Url();
  config.credentialsPath = dir.Path() / "data" / "game_services_credentials";
  config.displayName = "Ana";
  std::vector<std::string> log;
  {
    NetworkGameServices first(config, queue);
    first.log = [&](const std::string& line) { log.push_back(line); };
    ASSERT_TRUE(SignIn(first, queue));
    PlayARoom(first, queue, server.Port());
    first.ReportScore(10, "Scoreboard");
    std::optional<int64_t> score;
    first.LoadLocalUserScore("Scoreboard", [&](const std::string&, int64_t s) { score = s; });
    ASSERT_TRUE(RunUntil(queue, [&] { return score.has_value(); }));
  }
  struct stat info {};
  ASSERT_EQ(stat(config.credentialsPath.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  const std::string stored = ReadAll(config.credentialsPath);
  const auto secretAt = stored.find("\"secret\"");
  ASSERT_NE(secretAt, std::string::npos);
  const std::string secret = stored.substr(stored.find('"', secretAt + 9) + 1, 64);
  for (const auto& line : log) EXPECT_EQ(line.find(secret), std::string::npos) << line;

  // The next run signs in to the same account: the score is still there.
  config.displayName = "Ana Renamed";
  NetworkGameServices again(config, queue);
  ASSERT_TRUE(SignIn(again, queue));
  EXPECT_EQ(again.LocalUserName(), "Ana Renamed");
  std::optional<int64_t> score;
  again.LoadLocalUserScore("Scoreboard", [&](const std::string&, int64_t s) { score = s; });
  ASSERT_TRUE(RunUntil(queue, [&] { return score.has_value(); }));
  EXPECT_EQ(*score, 10);
  EXPECT_EQ(ReadAll(config.credentialsPath), stored) << "a returning device is not issued a new secret";
}

TEST(NetworkGameServices, AnAccountTheServerLostIsRegisteredAgain) {
  server_test::TestServer server;
  testing_support::TempDir dir("marivo-ghost");
  engine::MainThreadQueue queue;
  NetworkGameServicesConfig config;
  config.url = server.Url();
  config.credentialsPath = dir.Path() / "credentials";
  config.displayName = "Ana";
  NetworkGameServices client(config, queue);
  int logins = 0;
  client.SubscribeLogin([&] { ++logins; }, [] {});
  client.Initialize();
  ASSERT_TRUE(RunUntil(queue, [&] { return logins == 1; }));
  const std::string before = ReadAll(config.credentialsPath);
  PlayARoom(client, queue, server.Port());
  // The server's store loses every account (as Redis restarted without its log).
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(server.DatabasePath().c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "DELETE FROM accounts", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
  client.ReportScore(10, "Scoreboard");
  ASSERT_TRUE(RunUntil(queue, [&] { return logins == 2; })) << "told to register again, it does and signs in";
  EXPECT_TRUE(client.IsInitialized());
  EXPECT_NE(ReadAll(config.credentialsPath), before) << "with the new account kept for the next run";
  std::optional<int64_t> score;
  client.LoadLocalUserScore("Scoreboard", [&](const std::string&, int64_t s) { score = s; });
  ASSERT_TRUE(RunUntil(queue, [&] { return score.has_value(); }));
  EXPECT_EQ(*score, 0) << "the new account starts from nothing";
}

TEST(NetworkGameServices, ARefusedScoreMakesTheGameLoadTheServersTotalAgain) {
  server_test::TestServer server;
  testing_support::TempDir dir("marivo-refused");
  engine::MainThreadQueue queue;
  NetworkGameServicesConfig config;
  config.url = server.Url();
  config.credentialsPath = dir.Path() / "credentials";
  NetworkGameServices client(config, queue);
  int logins = 0;
  client.SubscribeLogin([&] { ++logins; }, [] {});
  client.Initialize();
  ASSERT_TRUE(RunUntil(queue, [&] { return logins == 1; }));
  client.ReportScore(10, "Scoreboard");  // no match the server saw end
  EXPECT_TRUE(RunUntil(queue, [&] { return logins == 2; }));
  EXPECT_TRUE(client.IsInitialized());
}

TEST(NetworkGameServices, NoServerMeansLoginFailedAndRoomsFail) {
  engine::MainThreadQueue queue;
  testing_support::TempDir dir("marivo-offline");
  NetworkGameServicesConfig config;
  config.url = "ws://127.0.0.1:1/";  // nothing listens on port 1
  config.credentialsPath = dir.Path() / "credentials";
  NetworkGameServices client(config, queue);
  EXPECT_FALSE(SignIn(client, queue));
  EXPECT_FALSE(client.IsInitialized());
  struct Failed : RealTimeMultiplayerListener {
    std::vector<std::string> events;
    void OnRoomSetupProgress(float) override {}
    void OnRoomConnected(bool ok) override { events.push_back(ok ? "connected" : "failed"); }
    void OnLeftRoom() override { events.push_back("left"); }
    void OnParticipantLeft(const Participant&) override {}
    void OnPeersConnected(const std::vector<std::string>&) override {}
    void OnPeersDisconnected(const std::vector<std::string>&) override {}
    void OnRealTimeMessageReceived(const std::string&, const std::vector<uint8_t>&) override {}
    bool ShouldReinviteDisconnectedPlayer(const Participant&) override { return false; }
  };
  auto listener = std::make_shared<Failed>();
  client.CreateQuickMatch({}, listener);
  client.LeaveRoom();
  ASSERT_TRUE(RunUntil(queue, [&] { return listener->events.size() == 2; }));
  EXPECT_EQ(listener->events, (std::vector<std::string>{"failed", "left"}));

  // The same answers before the services were ever initialised, and none once the
  // client is gone.
  auto early = std::make_shared<Failed>();
  {
    NetworkGameServices never(config, queue);
    never.CreateQuickMatch({}, early);
    never.LeaveRoom();
    ASSERT_TRUE(RunUntil(queue, [&] { return early->events.size() == 2; }));
    never.LeaveRoom();
  }
  queue.Drain();
  EXPECT_EQ(early->events, (std::vector<std::string>{"failed", "left"}));
}

TEST(NetworkGameServices, TlsChecksTheServersCertificate) {
  testing_support::TempDir dir("marivo-tls");
  const auto files = server_test::MakeSelfSignedCertificate(dir.Path());
  server_test::TestServer server(server_test::TestServer::TestLimits(), files.certificate.string(), files.key.string());
  engine::MainThreadQueue queue;
  NetworkGameServicesConfig config;
  config.url = "wss://localhost:" + std::to_string(server.Port()) + "/";
  config.credentialsPath = dir.Path() / "credentials";
  config.displayName = "Tess";

  NetworkGameServices untrusting(config, queue);
  EXPECT_FALSE(SignIn(untrusting, queue)) << "a certificate no trusted authority signed is refused";

  config.caFile = files.certificate.string();
  NetworkGameServices trusting(config, queue);
  EXPECT_TRUE(SignIn(trusting, queue));

  // The same server under a name its certificate does not carry.
  config.url = "wss://127.0.0.1:" + std::to_string(server.Port()) + "/";
  NetworkGameServices wrongName(config, queue);
  std::string why;
  wrongName.log = [&](const std::string& line) { why += line + "\n"; };
  EXPECT_FALSE(SignIn(wrongName, queue));
  EXPECT_NE(why.find("certificate verify failed"), std::string::npos) << why;
}

TEST(ServerUrl, Parses) {
  const struct {
    const char* url;
    bool ok;
    bool tls;
    const char* host;
    const char* port;
    const char* path;
  } cases[] = {
      {"ws://127.0.0.1:7480/", true, false, "127.0.0.1", "7480", "/"},
      {"wss://play.example:8443/services", true, true, "play.example", "8443", "/services"},
      {"wss://play.example", true, true, "play.example", "443", "/"},
      {"ws://[::1]:9000/", true, false, "::1", "9000", "/"},
      {"http://play.example/", false, false, "", "", ""},
      {"ws://:80/", false, false, "", "", ""},
      {"ws://host:port/", false, false, "", "", ""},
  };
  for (const auto& c : cases) {
    const auto parsed = ParseServerUrl(c.url);
    ASSERT_EQ(parsed.has_value(), c.ok) << c.url;
    if (!parsed) continue;
    EXPECT_EQ(parsed->tls, c.tls) << c.url;
    EXPECT_EQ(parsed->host, c.host) << c.url;
    EXPECT_EQ(parsed->port, c.port) << c.url;
    EXPECT_EQ(parsed->path, c.path) << c.url;
  }
}

}  // namespace
