// The network client's second chance after a lost connection: it reconnects with a
// growing wait, rejoins its room and sends again what the server did not get; the rival
// hears the absence and the return; past the grace the room ends as a lost connection.

#include <gtest/gtest.h>

#include <thread>

#include "platform/network_game_services.h"
#include "server/test_server.h"
#include "support/temp_dir.h"

namespace {

using namespace platform;
using namespace std::chrono_literals;

// Drains the queue, then tests the condition, about once a millisecond, until it holds or the
// limit passes. The condition runs on the calling thread right after a drain, so it sees what the
// drained work just wrote. The deadline is looked at only between rounds, so a slow drain can
// overrun it.
bool RunUntil(engine::MainThreadQueue& queue, const std::function<bool()>& done,
              std::chrono::milliseconds limit = 15s) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    queue.Drain();
    if (done()) return true;
    std::this_thread::sleep_for(1ms);
  }
  return false;
}

// Every room event, in order, as one line each.
struct Recorder final : RealTimeMultiplayerListener {
  std::vector<std::string> events;
  std::vector<std::string> messages;
  bool connected = false;
  void OnRoomSetupProgress(float) override {}
  void OnRoomConnected(bool ok) override { connected = ok; }
  void OnLeftRoom() override { events.push_back("left"); }
  void OnParticipantLeft(const Participant&) override { events.push_back("participant left"); }
  void OnPeersConnected(const std::vector<std::string>&) override {}
  void OnPeersDisconnected(const std::vector<std::string>&) override { events.push_back("disconnected"); }
  void OnRealTimeMessageReceived(const std::string&, const std::vector<uint8_t>& data) override {
    messages.emplace_back(data.begin(), data.end());
  }
  bool ShouldReinviteDisconnectedPlayer(const Participant&) override { return false; }
  void OnReconnecting(bool on) override { events.push_back(on ? "reconnecting" : "rejoined"); }
  // The grace is part of the line, so a test that waits for "away 30000" also checks the length
  // the rival was told.
  void OnPeerAway(const std::string&, int64_t graceMs) override { events.push_back("away " + std::to_string(graceMs)); }
  void OnPeerBack(const std::string&) override { events.push_back("back"); }
  // Compares whole lines, and events are never cleared, so an event once seen stays seen for the
  // rest of the test.
  bool Saw(const std::string& event) const { return std::find(events.begin(), events.end(), event) != events.end(); }
};

struct Player {
  std::unique_ptr<NetworkGameServices> client;
  std::shared_ptr<Recorder> seen = std::make_shared<Recorder>();
  std::vector<std::string> log;
};

class RejoinClientTest : public ::testing::Test {
 protected:
  // Starts a server with the given limits, signs both players in one after the other and returns
  // once both are in the same room. A test can then cut or send at once.
  void Open(marivo_server::Limits limits) {
    server_ = std::make_unique<server_test::TestServer>(limits);
    for (Player* p : {&a_, &b_}) {
      NetworkGameServicesConfig config;
      config.url = server_->Url();
      // A folder for each player, a/credentials and b/credentials, so the two do not share one
      // stored account.
      config.credentialsPath = dir_.Path() / (p == &a_ ? "a" : "b") / "credentials";
      config.displayName = p == &a_ ? "Ana" : "Ben";
      p->client = std::make_unique<NetworkGameServices>(config, queue_);
      // Set before Initialize, so that lines from the first connection on are kept too.
      p->client->log = [p](const std::string& line) { p->log.push_back(line); };
      bool in = false;
      p->client->SubscribeLogin([&] { in = true; }, [] {});
      p->client->Initialize();
      ASSERT_TRUE(RunUntil(queue_, [&] { return in; }));
    }
    a_.client->CreateQuickMatch({2, 2, 4, 0}, a_.seen);
    // The two requests travel on separate connections, so nothing else fixes which the server sees
    // first; the pause gives Ana's a head start.
    std::this_thread::sleep_for(100ms);
    b_.client->CreateQuickMatch({2, 2, 4, 0}, b_.seen);
    ASSERT_TRUE(RunUntil(queue_, [&] { return a_.seen->connected && b_.seen->connected; }));
  }
  // The receiver's id is read from its own client, so both players must be in a room when this is
  // called.
  void Send(Player& from, Player& to, const std::string& text) {
    from.client->SendMessage(true, to.client->GetSelf()->participantId, std::vector<uint8_t>(text.begin(), text.end()));
  }

  // Members are destroyed in reverse order: clients first, then the server, the queue and the
  // folder. Each client is thus gone before the queue and server it was set up with.
  testing_support::TempDir dir_{"marivo-rejoin"};
  engine::MainThreadQueue queue_;
  std::unique_ptr<server_test::TestServer> server_;
  Player a_, b_;
};

TEST(RejoinBackoff, DoublesFromAQuarterSecondToFourSeconds) {
  // The wait is 250 ms doubled per attempt: attempt 4 gives 250 * 16 = 4000, and attempt 5 would
  // give 8000 but is held at 4000. Attempt 40 checks that the cap also holds where plain doubling
  // would overflow 32 bits.
  const std::pair<int, int> cases[] = {{0, 250}, {1, 500}, {2, 1000}, {3, 2000}, {4, 4000}, {5, 4000}, {40, 4000}};
  for (const auto& [attempt, ms] : cases) EXPECT_EQ(RejoinBackoff(attempt).count(), ms) << "attempt " << attempt;
}

TEST_F(RejoinClientTest, ACutWithinTheGraceLosesNothingAndTheRoomGoesOn) {
  Open(server_test::TestServer::TestLimits());
  Send(a_, b_, "before");
  ASSERT_TRUE(RunUntil(queue_, [&] { return b_.seen->messages.size() == 1; }));

  // No network for 1.2 s: the first tries fail, a later one gets through.
  a_.client->CutConnection(1200ms);
  // Both ends must notice the cut before anything more is sent, otherwise the next messages could
  // still go out over the old connection.
  ASSERT_TRUE(RunUntil(queue_, [&] { return a_.seen->Saw("reconnecting") && b_.seen->Saw("away 30000"); }));
  EXPECT_TRUE(a_.client->Reconnecting());
  Send(a_, b_, "while away 1");  // kept, and sent once back
  Send(a_, b_, "while away 2");
  Send(b_, a_, "to the absent one");  // held by the server
  ASSERT_TRUE(RunUntil(queue_, [&] { return a_.seen->Saw("rejoined") && b_.seen->Saw("back"); }));
  EXPECT_FALSE(a_.client->Reconnecting());
  EXPECT_TRUE(a_.client->IsInitialized());
  const auto tries = std::count_if(a_.log.begin(), a_.log.end(),
                                   [](const std::string& l) { return l.rfind("reconnecting in ", 0) == 0; });
  // Tries fall at about 250 ms and 250 + 500 = 750 ms, both inside the 1200 ms cut; the third,
  // 1000 ms later at about 1750 ms, is the first that can succeed.
  EXPECT_GE(tries, 3) << "250 + 500 ms of tries fail before the network is back";
  // The log counts attempts from 1 while RejoinBackoff counts from 0, so attempt 3 waits
  // RejoinBackoff(2), 1000 ms.
  EXPECT_NE(std::find(a_.log.begin(), a_.log.end(), "reconnecting in 1000 ms (attempt 3)"), a_.log.end());

  ASSERT_TRUE(RunUntil(queue_, [&] { return b_.seen->messages.size() == 3 && a_.seen->messages.size() == 1; }));
  // Comparing the whole list shows that nothing was lost, repeated or reordered across the cut.
  EXPECT_EQ(b_.seen->messages, (std::vector<std::string>{"before", "while away 1", "while away 2"}));
  EXPECT_EQ(a_.seen->messages, (std::vector<std::string>{"to the absent one"}));
  Send(a_, b_, "after");
  Send(b_, a_, "after too");
  ASSERT_TRUE(RunUntil(queue_, [&] { return b_.seen->messages.size() == 4 && a_.seen->messages.size() == 2; }));
  EXPECT_EQ(b_.seen->messages.back(), "after");
  EXPECT_EQ(a_.seen->messages.back(), "after too");
  EXPECT_FALSE(a_.seen->Saw("left"));
  EXPECT_FALSE(b_.seen->Saw("disconnected"));
}

TEST_F(RejoinClientTest, PastTheGraceTheRoomEndsAsALostConnection) {
  auto limits = server_test::TestServer::TestLimits();
  // The grace must be shorter than the cut below: the place is given up after 1 s, while the
  // client stays off the network for 3 s.
  limits.rejoinGrace = 1000ms;
  Open(limits);
  a_.client->CutConnection(3000ms);
  ASSERT_TRUE(RunUntil(queue_, [&] { return b_.seen->Saw("disconnected"); }));
  // The exact list also shows that the rival was never told "back".
  EXPECT_EQ(b_.seen->events, (std::vector<std::string>{"away 1000", "disconnected"}));
  // Back on the network, the server has no room for it: it is told the room is gone,
  // as the game hears of a lost connection (left while signed out), and signs in anew.
  bool loggedIn = false;
  a_.client->SubscribeLogin([&] { loggedIn = true; }, [] {});
  ASSERT_TRUE(RunUntil(queue_, [&] { return a_.seen->Saw("left"); }));
  // No "rejoined" comes between the two: a refused rejoin reaches the game only as having left the
  // room.
  EXPECT_EQ(a_.seen->events, (std::vector<std::string>{"reconnecting", "left"}));
  EXPECT_FALSE(a_.client->Reconnecting());
  ASSERT_TRUE(RunUntil(queue_, [&] { return loggedIn; }));
  EXPECT_TRUE(a_.client->IsInitialized());
}

}  // namespace
