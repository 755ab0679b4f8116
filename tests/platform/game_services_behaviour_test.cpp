// One behaviour suite for both game-services clients: the loopback one, and the network
// one against a real marivo-server on a loopback port, alone or as two nodes sharing one
// Redis with each player on another node. Whatever the game relies on must hold for all.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <thread>

#include "engine/main_thread_queue.h"
#include "engine/node.h"
#include "platform/credentials.h"
#include "platform/game_services_protocol.h"
#include "platform/leaderboard_overlay.h"
#include "platform/loopback_game_services.h"
#include "platform/network_game_services.h"
#include "server/test_server.h"
#include "support/redis_server.h"
#include "support/temp_dir.h"

namespace {

using namespace platform;
using namespace std::chrono_literals;

// Every room callback, in arrival order, as short strings; messages kept whole.
struct Recorder final : RealTimeMultiplayerListener {
  std::vector<std::string> events;
  std::vector<std::pair<std::string, std::vector<uint8_t>>> messages;
  int progress = 0;  // setup progress reports: the request waits for a rival
  void OnRoomSetupProgress(float) override { ++progress; }
  void OnRoomConnected(bool success) override { events.push_back(success ? "connected" : "failed"); }
  void OnLeftRoom() override { events.push_back("left"); }
  void OnParticipantLeft(const Participant& p) override { events.push_back("participant_left " + p.participantId); }
  void OnPeersConnected(const std::vector<std::string>&) override { events.push_back("peers_connected"); }
  void OnPeersDisconnected(const std::vector<std::string>& ids) override {
    for (const auto& id : ids) events.push_back("peers_disconnected " + id);
  }
  void OnRealTimeMessageReceived(const std::string& sender, const std::vector<uint8_t>& data) override {
    messages.emplace_back(sender, data);
  }
  bool ShouldReinviteDisconnectedPlayer(const Participant&) override { return false; }
  bool Saw(const std::string& event) const { return std::find(events.begin(), events.end(), event) != events.end(); }
};

// The local participant's id; "" outside a room, so a failed match fails the checks
// instead of crashing the test program.
std::string SelfId(const GameServicesClient& client) {
  const auto self = client.GetSelf();
  return self ? self->participantId : "";
}

class World {
 public:
  virtual ~World() = default;
  // A client answering on `queue`, or on the world's main thread.
  virtual std::unique_ptr<GameServicesClient> MakeClient(const std::string& name,
                                                         engine::MainThreadQueue* queue = nullptr) = 0;
  engine::MainThreadQueue mainThread;
  // A second device's main thread, drained only when a test says so.
  engine::MainThreadQueue otherThread;

  // Runs the main thread's queue (or `queue`) until `done` holds; false when it never does.
  bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 10s,
                engine::MainThreadQueue* queue = nullptr) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
      (queue ? *queue : mainThread).Drain();
      if (done()) return true;
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(1ms);
    }
  }
  // Runs the queue for a while, for checks that something does not happen.
  void RunFor(std::chrono::milliseconds span) {
    RunUntil([] { return false; }, span);
  }
};

class LoopbackWorld final : public World {
 public:
  std::unique_ptr<GameServicesClient> MakeClient(const std::string& name, engine::MainThreadQueue* queue) override {
    return std::make_unique<LoopbackGameServices>(services_, queue ? *queue : mainThread, name);
  }

 private:
  LoopbackServices services_;
};

class NetworkWorld : public World {
 public:
  std::unique_ptr<GameServicesClient> MakeClient(const std::string& name, engine::MainThreadQueue* queue) override {
    NetworkGameServicesConfig config;
    config.url = ServerFor(devices_)->Url();
    config.credentialsPath = dir_.Path() / ("device" + std::to_string(++devices_) + ".credentials");
    config.displayName = name;
    return std::make_unique<NetworkGameServices>(config, queue ? *queue : mainThread);
  }

 protected:
  // The server the `n`th client connects to.
  virtual server_test::TestServer* ServerFor(int) { return &*server_; }
  std::optional<server_test::TestServer> server_;

 private:
  testing_support::TempDir dir_{"marivo-clients"};
  int devices_ = 0;
};

class SingleNodeWorld final : public NetworkWorld {
 public:
  SingleNodeWorld() { server_.emplace(); }
};

// Two nodes on one Redis; clients take turns, so the two players of a room sit on
// different nodes.
class ClusterWorld final : public NetworkWorld {
 public:
  ClusterWorld() {
    server_.emplace(server_test::TestServer::TestLimits(), "", "", redis_.Url());
    other_.emplace(server_test::TestServer::TestLimits(), "", "", redis_.Url());
  }
  ~ClusterWorld() override {
    other_.reset();
    server_.reset();
  }

 private:
  server_test::TestServer* ServerFor(int n) override { return n % 2 == 0 ? &*server_ : &*other_; }
  testing_support::RedisServer redis_;
  std::optional<server_test::TestServer> other_;
};

class GameServicesBehaviour : public testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    if (GetParam() == "loopback")
      world_ = std::make_unique<LoopbackWorld>();
    else if (GetParam() == "network")
      world_ = std::make_unique<SingleNodeWorld>();
    else
      world_ = std::make_unique<ClusterWorld>();
  }

  std::unique_ptr<GameServicesClient> SignedIn(const std::string& name, engine::MainThreadQueue* queue = nullptr) {
    auto client = world_->MakeClient(name, queue);
    client->InitializeServices();
    client->Initialize();
    EXPECT_TRUE(world_->RunUntil([&] { return client->IsInitialized(); }, 10s, queue)) << name << " did not sign in";
    return client;
  }

  // Two players in one room; `a` asked first.
  struct Pair {
    std::unique_ptr<GameServicesClient> a, b;
    std::shared_ptr<Recorder> ra = std::make_shared<Recorder>(), rb = std::make_shared<Recorder>();
  };
  Pair Matched(uint32_t variant = 0) {
    Pair pair{SignedIn("Ana"), SignedIn("Ben")};
    pair.a->CreateQuickMatch({2, 2, variant, 0}, pair.ra);
    // `b` asks once `a` waits, however long that takes.
    EXPECT_TRUE(world_->RunUntil([&] { return pair.ra->progress > 0; })) << "the first search never waited";
    pair.b->CreateQuickMatch({2, 2, variant, 0}, pair.rb);
    EXPECT_TRUE(world_->RunUntil([&] { return pair.ra->Saw("connected") && pair.rb->Saw("connected"); }));
    return pair;
  }

  std::unique_ptr<World> world_;
};

TEST_P(GameServicesBehaviour, SignInRaisesTheLoginEventWithTheCleanedName) {
  auto client = world_->MakeClient(" Cap\x01tain\t\tNemo ");
  int succeeded = 0, failed = 0;
  const int token = client->SubscribeLogin([&] { ++succeeded; }, [&] { ++failed; });
  EXPECT_FALSE(client->IsInitialized());
  client->InitializeServices();
  client->Initialize();
  EXPECT_EQ(succeeded, 0) << "the event never comes from inside the call";
  ASSERT_TRUE(world_->RunUntil([&] { return succeeded == 1; }));
  EXPECT_EQ(failed, 0);
  EXPECT_TRUE(client->IsInitialized());
  EXPECT_EQ(client->LocalUserName(), "Captain Nemo");
  client->UnsubscribeLogin(token);
}

TEST_P(GameServicesBehaviour, WithoutANameSettingTheSystemUserNameIsShown) {
  auto client = SignedIn("");
  EXPECT_EQ(client->LocalUserName(), services_protocol::CleanDisplayName(SystemUserName()));
}

TEST_P(GameServicesBehaviour, QuickMatchPairsOneVariantInTheSameOrderOnBothSides) {
  auto other = SignedIn("Cid");
  auto otherRecorder = std::make_shared<Recorder>();
  other->CreateQuickMatch({2, 2, 3, 0}, otherRecorder);
  Pair pair = Matched(4);
  const auto listA = pair.a->GetConnectedParticipants(), listB = pair.b->GetConnectedParticipants();
  ASSERT_EQ(listA.size(), 2u);
  EXPECT_EQ(listA, listB);
  EXPECT_EQ(listA[0].participantId, SelfId(*pair.a));
  EXPECT_EQ(listA[1].participantId, SelfId(*pair.b));
  EXPECT_EQ(listA[0].displayName, "Ana");
  EXPECT_EQ(listA[1].status, ParticipantStatus::Joined);
  EXPECT_EQ(pair.b->GetParticipant(listA[0].participantId).value_or(Participant{}).displayName, "Ana");
  EXPECT_FALSE(pair.b->GetParticipant("nobody"));
  EXPECT_EQ(pair.ra->events, std::vector<std::string>{"connected"}) << "exactly one answer";

  // The request of variant 3 met no one; leaving it gives its one answer, then the leave.
  EXPECT_TRUE(otherRecorder->events.empty());
  other->LeaveRoom();
  ASSERT_TRUE(world_->RunUntil([&] { return otherRecorder->Saw("left"); }));
  EXPECT_EQ(otherRecorder->events, (std::vector<std::string>{"failed", "left"}));
}

TEST_P(GameServicesBehaviour, MessagesArriveInOrderOnceAndOnlyAtTheAddressee) {
  Pair pair = Matched();
  Pair bystanders = Matched();
  const std::string to = SelfId(*pair.b);
  for (uint8_t i = 0; i < 50; ++i) pair.a->SendMessage(true, to, {i, static_cast<uint8_t>(i * 3)});
  pair.a->SendMessage(true, to, std::vector<uint8_t>(1400, 7));
  pair.a->SendMessage(true, to, std::vector<uint8_t>(1401, 8));
  pair.a->SendMessage(true, to, {0xEE});
  ASSERT_TRUE(world_->RunUntil([&] { return pair.rb->messages.size() >= 52; }));
  world_->RunFor(100ms);
  ASSERT_EQ(pair.rb->messages.size(), 52u) << "the 1401-byte message is not sent";
  for (uint8_t i = 0; i < 50; ++i) {
    EXPECT_EQ(pair.rb->messages[i].first, SelfId(*pair.a));
    EXPECT_EQ(pair.rb->messages[i].second, (std::vector<uint8_t>{i, static_cast<uint8_t>(i * 3)}));
  }
  EXPECT_EQ(pair.rb->messages[50].second.size(), 1400u);
  EXPECT_EQ(pair.rb->messages[51].second, std::vector<uint8_t>{0xEE});
  EXPECT_TRUE(pair.ra->messages.empty());
  EXPECT_TRUE(bystanders.ra->messages.empty() && bystanders.rb->messages.empty());
}

TEST_P(GameServicesBehaviour, LeavingTellsTheRivalAndIsAlwaysAnswered) {
  Pair pair = Matched();
  const std::string leaver = SelfId(*pair.b);
  pair.b->LeaveRoom();
  ASSERT_TRUE(world_->RunUntil([&] { return pair.rb->Saw("left") && pair.ra->Saw("participant_left " + leaver); }));
  EXPECT_EQ(pair.a->GetConnectedParticipants().size(), 1u);
  EXPECT_TRUE(pair.b->GetConnectedParticipants().empty());

  // Leaving again, with no room at all, still gets its answer.
  pair.rb->events.clear();
  pair.b->LeaveRoom();
  ASSERT_TRUE(world_->RunUntil([&] { return pair.rb->Saw("left"); }));
  EXPECT_EQ(pair.rb->events, std::vector<std::string>{"left"});
}

TEST_P(GameServicesBehaviour, ANewRequestWithdrawsTheEarlierOneWhoseAnswersNeverReachIt) {
  // Ben's device answers on a queue of its own, so Ana's answers can wait on hers.
  auto ana = SignedIn("Ana");
  auto ben = SignedIn("Ben", &world_->otherThread);
  auto first = std::make_shared<Recorder>(), second = std::make_shared<Recorder>();
  auto benHears = std::make_shared<Recorder>();
  ana->CreateQuickMatch({2, 2, 7, 0}, first);
  ASSERT_TRUE(world_->RunUntil([&] { return first->progress > 0; })) << "Ana's first search never waited";
  ben->CreateQuickMatch({2, 2, 7, 0}, benHears);
  ASSERT_TRUE(world_->RunUntil([&] { return benHears->Saw("connected"); }, 10s, &world_->otherThread));
  // Ana's room is ready, but before her device hears of it she searches again (back from
  // a pause): that room is left, and its late answer starts nothing.
  ana->CreateQuickMatch({2, 2, 7, 0}, second);
  world_->RunFor(300ms);
  ASSERT_TRUE(world_->RunUntil([&] { return benHears->events.size() >= 2; }, 10s, &world_->otherThread));
  EXPECT_EQ(benHears->events[1].rfind("participant_left", 0), 0u) << benHears->events[1];
  EXPECT_TRUE(first->events.empty()) << "the withdrawn request's listener heard " << first->events.front();
  EXPECT_TRUE(second->events.empty()) << "the new request heard " << second->events.front();
  EXPECT_TRUE(ana->GetConnectedParticipants().empty());

  // The new request is the one that waits: the next player meets Ana in one room.
  ASSERT_TRUE(world_->RunUntil([&] { return second->progress > 0; })) << "Ana's new search never waited";
  auto cid = SignedIn("Cid");
  auto cidHears = std::make_shared<Recorder>();
  cid->CreateQuickMatch({2, 2, 7, 0}, cidHears);
  ASSERT_TRUE(world_->RunUntil([&] { return second->Saw("connected") && cidHears->Saw("connected"); }));
  EXPECT_EQ(second->events, std::vector<std::string>{"connected"});
  EXPECT_TRUE(first->events.empty());
  const auto room = ana->GetConnectedParticipants();
  ASSERT_EQ(room.size(), 2u);
  EXPECT_EQ(room[0].displayName, "Ana");
  EXPECT_EQ(room[1].displayName, "Cid");
}

TEST_P(GameServicesBehaviour, ARivalWhoGoesAwayIsADisconnect) {
  Pair pair = Matched();
  const std::string gone = SelfId(*pair.b);
  pair.b.reset();
  ASSERT_TRUE(world_->RunUntil([&] { return pair.ra->Saw("peers_disconnected " + gone); }));
  EXPECT_EQ(pair.a->GetConnectedParticipants().size(), 1u);
}

// The text of a label under `root`, or "(missing)".
std::string TextAt(const engine::Node& root, const std::string& path) {
  const engine::Node* node = root.Find(path);
  return node && node->label() ? node->label()->text : "(missing)";
}

TEST_P(GameServicesBehaviour, TheLeaderboardKeepsTheBestAndShowsTopAndRank) {
  auto ana = SignedIn("Ana");
  auto ben = SignedIn("Ben");
  // Reports have no answer; a load on the same connection comes after them.
  const auto load = [&](GameServicesClient& client) {
    std::optional<int64_t> loaded;
    std::string board;
    client.LoadLocalUserScore("Scoreboard", [&](const std::string& name, int64_t score) {
      board = name;
      loaded = score;
    });
    EXPECT_TRUE(world_->RunUntil([&] { return loaded.has_value(); }));
    EXPECT_EQ(board, "Scoreboard");
    return loaded.value_or(-1);
  };
  // A match between the two, its reports made at its end in the room (the server takes
  // them once the room is left), then both leave.
  const auto match = [&](const std::function<void()>& atTheEnd) {
    auto ra = std::make_shared<Recorder>(), rb = std::make_shared<Recorder>();
    ana->CreateQuickMatch({2, 2, 7, 0}, ra);
    EXPECT_TRUE(world_->RunUntil([&] { return ra->progress > 0; }));
    ben->CreateQuickMatch({2, 2, 7, 0}, rb);
    EXPECT_TRUE(world_->RunUntil([&] { return ra->Saw("connected") && rb->Saw("connected"); }));
    atTheEnd();
    ana->LeaveRoom();
    ben->LeaveRoom();
    EXPECT_TRUE(world_->RunUntil([&] { return ra->Saw("left") && rb->Saw("left"); }));
  };
  match([&] {
    ben->ReportScore(10, "Scoreboard");
    ana->ReportScore(5, "Scoreboard");
  });
  EXPECT_EQ(load(*ben), 10);
  match([&] {
    ben->ReportScore(20, "Scoreboard");
    ana->ReportScore(3, "Scoreboard");
  });
  EXPECT_EQ(load(*ben), 20);
  EXPECT_EQ(load(*ana), 5) << "a lower report never lowers the best";
  engine::Node root("Canvas");
  LeaderboardOverlay overlay(root);
  ana->SetLeaderboardView(&overlay);
  ana->ShowLeaderboard();
  ASSERT_TRUE(world_->RunUntil([&] { return overlay.IsShown(); }));
  const engine::Node* content = overlay.Root()->Find("Panel/Content");
  ASSERT_TRUE(content);
  EXPECT_EQ(TextAt(*content, "Row_0/Name"), "Ben");
  EXPECT_EQ(TextAt(*content, "Row_1/Score"), "5");
  EXPECT_EQ(TextAt(*content, "Self/Rank"), "#2");
  EXPECT_FALSE(content->Find("Row_2"));
  overlay.Root()->Find("Backdrop")->button()->onClick();
  EXPECT_FALSE(overlay.IsShown());
}

INSTANTIATE_TEST_SUITE_P(Clients, GameServicesBehaviour, testing::Values("loopback", "network", "cluster"),
                         [](const auto& info) { return info.param; });

}  // namespace
