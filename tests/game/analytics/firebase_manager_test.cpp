// Analytics: events queued until the client is ready and then sent in order, the local
// sink's JSON lines and its rotation, and a failed readiness check.

#include "game/analytics/firebase_manager.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "engine/main_thread_queue.h"
#include "game/diagnostics/debug_system.h"
#include "platform/analytics_client_local.h"
#include "support/temp_dir.h"

namespace Marivo {
namespace {

// A client the test answers by hand.
class FakeClient final : public platform::AnalyticsClient {
 public:
  void CheckAndFixDependencies(std::function<void(platform::AnalyticsStatus)> onDone) override {
    onDone_ = std::move(onDone);
  }
  void LogEvent(const std::string& name, const std::string& parameter, const std::string& value) override {
    sent.push_back(name + "/" + parameter + "/" + value);
  }
  void Answer(bool available) { onDone_({available, available ? "Available" : "UnavailableMissing", ""}); }
  std::vector<std::string> sent;

 private:
  std::function<void(platform::AnalyticsStatus)> onDone_;
};

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  return lines;
}

DebugSystem::Settings WideLog() {
  DebugSystem::Settings s;
  s.activate = true;
  s.maxDebugLines = 1000;
  return s;
}

class FirebaseTest : public ::testing::Test {
 protected:
  DebugSystem log_{WideLog(), nullptr};
  FakeClient client_;
  engine::MainThreadQueue queue_;
  FirebaseManager manager_{client_, queue_};
};

TEST_F(FirebaseTest, EventsRaisedBeforeReadinessAreSentInOrderOnTheMainThread) {
  manager_.FirebaseEvent("Marivo", "PARTIDA_INICIADA", "PRACTICA");
  manager_.FirebaseEvent("Marivo", "GASTAR_MONEDAS", "-250");
  EXPECT_EQ(manager_.eventList.size(), 2u);
  client_.Answer(true);
  // The answer waits for the main thread.
  EXPECT_FALSE(manager_.isFirebaseReady_);
  EXPECT_TRUE(client_.sent.empty());
  queue_.Drain();
  EXPECT_TRUE(manager_.isFirebaseReady_);
  EXPECT_EQ(client_.sent, (std::vector<std::string>{"Marivo/PARTIDA_INICIADA/PRACTICA", "Marivo/GASTAR_MONEDAS/-250"}));
  EXPECT_TRUE(manager_.eventList.empty());
  manager_.FirebaseEvent("Marivo", "GANAR_MONEDAS", "0");
  EXPECT_EQ(client_.sent.back(), "Marivo/GANAR_MONEDAS/0");
  EXPECT_TRUE(manager_.eventList.empty());
  const auto lines = Lines(log_.Text());
  const std::vector<std::string> tail(lines.end() - 7, lines.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"Firebase correctly initialized: Available",
                                            "Enviando Evento Firebase: 'Marivo, PARTIDA_INICIADA, PRACTICA'",
                                            "FIREBASE EVENT: ENVIADO",
                                            "Enviando Evento Firebase: 'Marivo, GASTAR_MONEDAS, -250'",
                                            "FIREBASE EVENT: ENVIADO",
                                            "Enviando Evento Firebase: 'Marivo, GANAR_MONEDAS, 0'",
                                            "FIREBASE EVENT: ENVIADO"}));
}

TEST_F(FirebaseTest, AFailedCheckLeavesTheQueueGrowing) {
  manager_.FirebaseEvent("Marivo", "GDPR", "Mostrar");
  client_.Answer(false);
  queue_.Drain();
  manager_.FirebaseEvent("Marivo", "GDPR", "Aceptar");
  EXPECT_FALSE(manager_.isFirebaseReady_);
  EXPECT_TRUE(client_.sent.empty());
  EXPECT_EQ(manager_.eventList, (std::vector<FirebaseEvent>{{"Marivo", "GDPR", "Mostrar"}, {"Marivo", "GDPR", "Aceptar"}}));
  EXPECT_NE(log_.Text().find("Could not resolve all Firebase dependencies: UnavailableMissing"), std::string::npos);
}

TEST(FirebaseLate, AnAnswerAfterTheManagerIsGoneTouchesNothing) {
  FakeClient client;
  engine::MainThreadQueue queue;
  {
    FirebaseManager manager(client, queue);
    client.Answer(true);
  }
  queue.Drain();  // must not reach the destroyed manager
  EXPECT_EQ(FirebaseManager::Instance, nullptr);
}

TEST(LocalAnalytics, EachEventIsOneJsonLineAndTheFileRotatesAtItsLimit) {
  testing_support::TempDir dir;
  const auto file = dir.Path() / "sub" / "events.jsonl";
  const std::string sample = platform::LocalAnalyticsClient::FormatLine(0, "Marivo", "GANAR_MONEDAS", "500");
  EXPECT_EQ(sample, R"({"time":"1970-01-01T00:00:00Z","name":"Marivo","parameter":"GANAR_MONEDAS","value":"500"})");
  platform::LocalAnalyticsClient client(file, 3 * (sample.size() + 1), 0);
  client.LogEvent("Marivo", "BEFORE_READY", "x");  // not ready: dropped by the client
  platform::AnalyticsStatus status;
  client.CheckAndFixDependencies([&](platform::AnalyticsStatus s) { status = s; });
  client.WaitForCheck();
  ASSERT_TRUE(status.available) << status.name;
  for (int i = 0; i < 4; ++i) client.LogEvent("Marivo", "GANAR_MONEDAS", std::to_string(100 + i));
  client.LogEvent("Marivo", "COMPRAR_AVATAR", "AVATAR_\"12\"\n");
  auto read = [](const std::filesystem::path& p) {
    std::ifstream in(p);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  auto older = file;
  older += ".1";
  const auto oldLines = Lines(read(older));
  const auto newLines = Lines(read(file));
  ASSERT_EQ(oldLines.size(), 3u);
  ASSERT_EQ(newLines.size(), 2u);
  EXPECT_EQ(nlohmann::json::parse(oldLines[0])["value"], "100");
  EXPECT_EQ(nlohmann::json::parse(newLines[0])["value"], "103");
  EXPECT_EQ(nlohmann::json::parse(newLines[1])["value"], "AVATAR_\"12\"\n");
}

TEST(LocalAnalytics, AnUnwritablePlaceFailsTheCheck) {
  testing_support::TempDir dir;
  std::ofstream(dir.Path() / "blocker") << "a file where a folder should be";
  platform::LocalAnalyticsClient client(dir.Path() / "blocker" / "events.jsonl", 1000, 0);
  platform::AnalyticsStatus status{true, "", ""};
  client.CheckAndFixDependencies([&](platform::AnalyticsStatus s) { status = s; });
  client.WaitForCheck();
  EXPECT_FALSE(status.available);
  EXPECT_EQ(status.name, "UnavailablePermission");
}

// The file gets the preferences' care: only a regular file is written, never through a link,
// and a FIFO (whose open would block the check, and the game's exit waiting for it) or a
// folder is refused at once with the reason named. What was there is left as it was.
TEST(LocalAnalytics, APathThatIsNoRegularFileIsRefusedAndLeftAlone) {
  testing_support::TempDir dir;
  const auto target = dir.Path() / "elsewhere";
  std::ofstream(target) << "not ours";
  struct Case {
    const char* name;
    std::function<void(const std::filesystem::path&)> make;
    const char* says;
  };
  const Case cases[] = {
      {"fifo", [](const auto& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, ""},
      {"link", [&](const auto& p) { std::filesystem::create_symlink(target, p); }, "symbolic link"},
      {"dangling", [&](const auto& p) { std::filesystem::create_symlink(dir.Path() / "nothing", p); },
       "symbolic link"},
      {"folder", [](const auto& p) { std::filesystem::create_directory(p); }, ""},
  };
  for (const Case& c : cases) {
    const auto path = dir.Path() / c.name;
    c.make(path);
    const auto before = std::filesystem::symlink_status(path).type();
    platform::LocalAnalyticsClient client(path, 1000, 0);
    platform::AnalyticsStatus status{true, "", ""};
    client.CheckAndFixDependencies([&](platform::AnalyticsStatus s) { status = s; });
    client.WaitForCheck();
    EXPECT_FALSE(status.available) << c.name;
    EXPECT_NE(status.detail.find(path.string()), std::string::npos) << status.detail;
    EXPECT_NE(status.detail.find(c.says), std::string::npos) << status.detail;
    client.LogEvent("Marivo", "GANAR_MONEDAS", "1");
    EXPECT_EQ(std::filesystem::symlink_status(path).type(), before) << c.name;
  }
  std::ifstream in(target);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "not ours");
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "nothing"));
}

TEST(LocalAnalytics, TheFileIsTheOwnersAlone) {
  testing_support::TempDir dir;
  const auto file = dir.Path() / "events.jsonl";
  const mode_t old = ::umask(0);
  platform::LocalAnalyticsClient client(file, 1000, 0);
  platform::AnalyticsStatus status;
  client.CheckAndFixDependencies([&](platform::AnalyticsStatus s) { status = s; });
  client.WaitForCheck();
  ::umask(old);
  ASSERT_TRUE(status.available) << status.detail;
  EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST(FirebaseManagerTest, ARefusedFileIsNamedInTheLog) {
  // The manager's own line, then what the client said was wrong.
  testing_support::TempDir dir;
  ASSERT_EQ(::mkfifo((dir.Path() / "events.jsonl").c_str(), 0600), 0);
  platform::LocalAnalyticsClient client(dir.Path() / "events.jsonl", 1000, 0);
  DebugSystem debug(WideLog(), nullptr);
  engine::MainThreadQueue queue;
  FirebaseManager manager(client, queue);
  client.WaitForCheck();
  queue.Drain();
  EXPECT_FALSE(manager.isFirebaseReady_);
  EXPECT_NE(debug.Text().find("Could not resolve all Firebase dependencies: UnavailablePermission\n"),
            std::string::npos);
  EXPECT_NE(debug.Text().find("ANALYTICS NOT AVAILABLE: " + (dir.Path() / "events.jsonl").string() +
                              ": not a regular file"),
            std::string::npos)
      << debug.Text();
}

}  // namespace
}  // namespace Marivo
