// Several marivo-server nodes on one Redis, spoken to with raw WebSocket clients: players
// on different nodes meet, relay and finish; one account signed in on two nodes; a score
// earned on a node that restarts; a node killed mid-match; Redis lost and back.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <atomic>
#include <future>
#include <optional>

#include "memory_stores.h"
#include "platform/game_services_protocol.h"
#include "redis/redis_stores.h"
#include "server/raw_client.h"
#include "server/server_process.h"
#include "server/test_server.h"
#include "support/child_process.h"
#include "support/redis_server.h"

namespace {

using namespace server_test;
using json = nlohmann::json;
using namespace std::chrono_literals;

// `a` waits first on its node, `b` joins from its own.
struct Match {
  json roomA, roomB;
  std::string idA, idB;
};
Match Meet(RawClient& a, RawClient& b, uint32_t variant) {
  a.QuickMatch(variant);
  EXPECT_TRUE(a.Expect("room_setup_progress"));
  b.QuickMatch(variant);
  Match m{a.Expect("room_connected", 10s).value_or(json()), b.Expect("room_connected", 10s).value_or(json()), "", ""};
  m.idA = m.roomA.value("self", "");
  m.idB = m.roomB.value("self", "");
  return m;
}

class TwoNodes : public ::testing::Test {
 protected:
  testing_support::RedisServer redis_;
  TestServer one_{TestServer::TestLimits(), "", "", redis_.Url()};
  TestServer two_{TestServer::TestLimits(), "", "", redis_.Url()};
};

TEST_F(TwoNodes, PlayersOnDifferentNodesMeetRelayInOrderFinishAndBothScoresShow) {
  RawClient ana(one_.Port()), ben(two_.Port());
  ana.Register("Ana");
  ben.Register("Ben");
  const Match m = Meet(ana, ben, 42);
  ASSERT_EQ(m.roomA["success"], true) << m.roomA.dump();
  ASSERT_EQ(m.roomB["success"], true) << m.roomB.dump();
  EXPECT_EQ(m.roomA["participants"], m.roomB["participants"]) << "the same order on both nodes";
  EXPECT_EQ(m.roomA["participants"][0]["id"], m.idA) << "the one who waited comes first";
  EXPECT_EQ(m.roomA["room"], m.roomB["room"]);

  constexpr int kCount = 300;
  for (int i = 0; i < kCount; ++i) {
    ana.Relay(m.idB, "a" + std::to_string(i));
    ben.Relay(m.idA, "b" + std::to_string(i));
  }
  for (int i = 0; i < kCount; ++i) {
    ASSERT_EQ(ben.NextPayload(), "a" + std::to_string(i));
    ASSERT_EQ(ana.NextPayload(), "b" + std::to_string(i));
  }
  ana.Relay(m.idB, std::string(services_protocol::kMaxPayload, 'x'));
  EXPECT_EQ(ben.NextPayload().size(), services_protocol::kMaxPayload);
  ana.Relay(m.idB, std::string(services_protocol::kMaxPayload + 1, 'x'));
  EXPECT_EQ(ana.Expect("relay_refused").value_or(json())["reason"], "too_large");

  // The match ends: both report in the room; one leaves, and the match is over for both:
  // each report is taken then.
  ana.Send({{"type", "report_score"}, {"leaderboard", "Scoreboard"}, {"score", 5}, {"id", 1}});
  ben.Send({{"type", "report_score"}, {"leaderboard", "Scoreboard"}, {"score", 10}, {"id", 2}});
  ben.Send({{"type", "leave"}});
  EXPECT_TRUE(ben.Expect("left_room"));
  EXPECT_EQ(ben.Expect("score_reported").value_or(json())["best"], 10);
  EXPECT_EQ(ana.Expect("participant_left").value_or(json())["participant"]["id"], m.idB);
  EXPECT_EQ(ana.Expect("score_reported").value_or(json())["best"], 5);
  ana.Send({{"type", "leave"}});
  EXPECT_TRUE(ana.Expect("left_room"));

  for (RawClient* c : {&ana, &ben}) {
    c->Send({{"type", "top_scores"}, {"leaderboard", "Scoreboard"}, {"count", 10}});
    const json top = c->Expect("top_scores").value_or(json());
    ASSERT_EQ(top["entries"].size(), 2u) << top.dump();
    EXPECT_EQ(top["entries"][0]["name"], "Ben");
    EXPECT_EQ(top["entries"][0]["score"], 10);
    EXPECT_EQ(top["entries"][0]["rank"], 1);
    EXPECT_EQ(top["entries"][1]["name"], "Ana");
    EXPECT_EQ(top["entries"][1]["rank"], 2);
    EXPECT_EQ(top["self"]["rank"], c == &ana ? 2 : 1);
  }
}

TEST_F(TwoNodes, AnAccountMadeOnOneNodeSignsInOnTheOther) {
  RawClient first(one_.Port());
  const json account = first.Register("Ana");
  RawClient again(two_.Port());
  again.Hello();
  again.Send({{"type", "sign_in"}, {"account", account["account"]}, {"secret", account["secret"]}});
  EXPECT_EQ(again.Expect("signed_in").value_or(json())["account"], account["account"]);
  RawClient wrong(two_.Port());
  wrong.Hello();
  wrong.Send({{"type", "sign_in"}, {"account", account["account"]}, {"secret", "00"}});
  EXPECT_EQ(wrong.Expect("sign_in_failed").value_or(json())["reason"], "bad_secret");
}

json SignIn(RawClient& c, const json& account) {
  c.Hello();
  c.Send({{"type", "sign_in"}, {"account", account["account"]}, {"secret", account["secret"]}, {"name", "Ana"}});
  return c.Expect("signed_in").value_or(json());
}

TEST_F(TwoNodes, ASecondSignInOnAnotherNodeReplacesTheFirst) {
  RawClient first(one_.Port()), rival(one_.Port());
  const json account = first.Register("Ana");
  rival.Register("Ben");
  ASSERT_EQ(Meet(first, rival, 7).roomA["success"], true);

  RawClient second(two_.Port());
  ASSERT_EQ(SignIn(second, account)["account"], account["account"]);
  EXPECT_EQ(first.Expect("error").value_or(json())["code"], "replaced") << "the older connection is told";
  EXPECT_EQ(first.WaitClosed(), 1008) << "and closed";
  EXPECT_TRUE(rival.Expect("peers_disconnected")) << "its room hears that it is gone";

  // And back: the newest sign-in wins whichever node it reaches.
  RawClient third(one_.Port());
  ASSERT_EQ(SignIn(third, account)["account"], account["account"]);
  EXPECT_EQ(second.Expect("error").value_or(json())["code"], "replaced");
  EXPECT_EQ(second.WaitClosed(), 1008);
  third.Send({{"type", "load_score"}, {"id", 1}, {"leaderboard", "Scoreboard"}});
  EXPECT_TRUE(third.Expect("score")) << "the newest stays signed in";
}

// The answer to a report: "best=N" or "error=<code>".
std::string Report(RawClient& c, int64_t score) {
  c.Send({{"type", "report_score"}, {"leaderboard", "Scoreboard"}, {"score", score}});
  return ScoreReportAnswer(c);
}

// A room of two players on one node keeps a lost player's place; that node gives it
// back. A player who comes back on the other node ends the room there and then, not at
// the end of the grace.
TEST_F(TwoNodes, ALostPlayerRejoinsOnItsNodeAndComingBackOnAnotherEndsTheRoomAtOnce) {
  constexpr int kRejoining = 2;
  RawClient ana(one_.Port());
  auto ben = std::make_unique<RawClient>(one_.Port());
  ana.Register("Ana", kRejoining);
  const json benAccount = ben->Register("Ben", kRejoining);
  Match m = Meet(ana, *ben, 43);
  ASSERT_TRUE(m.roomB.contains("rejoin_token")) << m.roomB.dump();
  const auto rejoin = [&](const Match& at) {
    return json{{"type", "rejoin"},        {"room", at.roomB["room"]},
                {"participant", at.idB},   {"token", at.roomB["rejoin_token"]},
                {"received", 0}};
  };
  ben->DropTcp();
  ASSERT_TRUE(ana.Expect("peer_away"));
  ana.Relay(m.idB, "kept");
  RawClient back(one_.Port());
  back.SignIn(benAccount, kRejoining);
  back.Send(rejoin(m));
  ASSERT_EQ(back.Expect("rejoined").value_or(json())["success"], true);
  EXPECT_EQ(back.NextPayload(), "kept");
  ASSERT_TRUE(ana.Expect("peer_back"));
  back.Send({{"type", "leave"}});
  ASSERT_TRUE(ana.Expect("participant_left"));
  ana.Send({{"type", "leave"}});
  ASSERT_TRUE(ana.Expect("left_room"));

  // Again, and this time the device comes back through the other node.
  const Match again = Meet(ana, back, 44);
  ASSERT_TRUE(again.roomB.contains("rejoin_token"));
  back.DropTcp();
  ASSERT_TRUE(ana.Expect("peer_away"));
  RawClient elsewhere(two_.Port());
  elsewhere.SignIn(benAccount, kRejoining);
  const auto gone = ana.Expect("peers_disconnected", 5s);
  ASSERT_TRUE(gone) << "the room waited for the grace (30 s)";
  EXPECT_EQ((*gone)["participants"], json::array({again.idB}));
  elsewhere.Send(rejoin(again));
  EXPECT_EQ(elsewhere.Expect("rejoined").value_or(json())["reason"], "not_held");
}

TEST(ClusterScores, ARoomPlayedOnANodeThatRestartedCountsOnceOnAnyNode) {
  testing_support::RedisServer redis;
  TestServer two(TestServer::TestLimits(), "", "", redis.Url());
  std::optional<TestServer> one(std::in_place, TestServer::TestLimits(), "", "", redis.Url());
  json account;
  {
    RawClient ana(one->Port()), ben(one->Port());
    account = ana.Register("Ana");
    ben.Register("Ben");
    ASSERT_EQ(Meet(ana, ben, 5).roomA["success"], true);
    ben.Send({{"type", "leave"}});
    ASSERT_TRUE(ana.Expect("participant_left")) << "the match is over for Ana";
  }
  one.reset();
  one.emplace(TestServer::TestLimits(), "", "", redis.Url());

  RawClient back(one->Port());
  SignIn(back, account);
  EXPECT_EQ(Report(back, 10), "best=10") << "the restarted node knows the room Ana finished";
  RawClient elsewhere(two.Port());
  SignIn(elsewhere, account);
  EXPECT_EQ(Report(elsewhere, 20), "error=no_finished_match") << "once per room, whichever node";
}

// Rooms whose Remove waits, once armed, until the test lets it go: a departure on an I/O
// thread then holds the hub's control lock.
class StallingRooms final : public marivo_server::RoomDirectory {
 public:
  explicit StallingRooms(std::shared_future<void> go) : go_(std::move(go)) {}
  void Create(const std::string& room, std::vector<marivo_server::RoomMember> members) override {
    inner_.Create(room, std::move(members));
  }
  std::vector<marivo_server::RoomMember> Members(const std::string& room) override { return inner_.Members(room); }
  std::optional<marivo_server::RoomMember> Route(const std::string& room, const std::string& participant) override {
    return inner_.Route(room, participant);
  }
  void Remove(const std::string& room, const std::string& participant) override {
    if (armed.exchange(false)) {
      stalled = true;
      go_.wait();
    }
    inner_.Remove(room, participant);
  }
  void Rehome(const std::string& room, const std::string& participant, uint64_t connection) override {
    inner_.Rehome(room, participant, connection);
  }
  size_t RoomCount() override { return inner_.RoomCount(); }
  std::atomic<bool> armed{false}, stalled{false};

 private:
  marivo_server::MemoryRoomDirectory inner_;
  std::shared_future<void> go_;
};

TEST(ClusterRelay, ARelayFromAnotherNodeDoesNotWaitForTheControlLock) {
  testing_support::RedisServer redis;
  TestServer one(TestServer::TestLimits(), "", "", redis.Url());
  std::promise<void> go;
  auto stores = marivo_server::redis::RedisStores(redis.Url(), "test", std::chrono::seconds(10));
  auto stalling = std::make_unique<StallingRooms>(go.get_future().share());
  StallingRooms& rooms = *stalling;
  stores.rooms = std::move(stalling);
  TestServer two(TestServer::TestLimits(), std::move(stores));
  // The node's two I/O threads take connections in turn: Ben and Dee on one, Cid on the other.
  RawClient ana(one.Port()), ben(two.Port()), cid(two.Port()), dee(two.Port());
  for (RawClient* c : {&ana, &ben, &cid, &dee}) c->Register("P");
  const Match across = Meet(ana, ben, 1);
  ASSERT_EQ(across.roomB["success"], true);
  ASSERT_EQ(Meet(cid, dee, 2).roomB["success"], true);
  rooms.armed = true;
  cid.Send({{"type", "leave"}});
  while (!rooms.stalled) std::this_thread::sleep_for(1ms);
  ana.Relay(across.idB, "through");
  EXPECT_EQ(ben.NextPayload(5s), "through") << "a relay from the other node waits for no departure";
  go.set_value();
  EXPECT_TRUE(cid.Expect("left_room"));
}

TEST_F(TwoNodes, LosingRedisPausesMatchmakingEndsCrossNodeRoomsAndRecovers) {
  RawClient ana(one_.Port()), ben(two_.Port()), cid(one_.Port());
  ana.Register("Ana");
  ben.Register("Ben");
  cid.Register("Cid");
  const Match m = Meet(ana, ben, 1);
  ASSERT_EQ(m.roomA["success"], true);
  cid.QuickMatch(2);
  ASSERT_TRUE(cid.Expect("room_setup_progress"));

  redis_.Kill();
  EXPECT_EQ(cid.Expect("room_connected", 10s).value_or(json())["reason"], "unavailable");
  EXPECT_EQ(cid.Expect("matchmaking").value_or(json())["available"], false);
  cid.QuickMatch(2);
  EXPECT_EQ(cid.Expect("room_connected").value_or(json())["reason"], "unavailable") << "no new searches";
  // The room across nodes cannot keep its promise while Redis is away: it ends on both sides.
  EXPECT_EQ(ana.Expect("peers_disconnected", 15s).value_or(json())["participants"][0], m.idB);
  EXPECT_EQ(ben.Expect("peers_disconnected", 15s).value_or(json())["participants"][0], m.idA);

  redis_.Restart();
  EXPECT_EQ(cid.Expect("matchmaking", 15s).value_or(json())["available"], true);
  EXPECT_EQ(ben.Expect("matchmaking", 15s).value_or(json())["available"], true) << "both nodes are back";
  RawClient dee(two_.Port());
  dee.Register("Dee");
  const Match again = Meet(cid, dee, 2);
  EXPECT_EQ(again.roomA["success"], true) << again.roomA.dump();
  EXPECT_EQ(again.roomB["success"], true) << again.roomB.dump();
}

TEST(ClusterNodeProcess, AKilledNodesRivalsHearTheDisconnectAndItsRequestsNeverPair) {
  testing_support::RedisServer redis;
  ServerProcess one({"--redis", redis.Url()}), two({"--redis", redis.Url()});
  ASSERT_NE(one.Port(), 0) << one.Log();
  ASSERT_NE(two.Port(), 0) << two.Log();
  RawClient ana(one.Port()), ben(two.Port()), ghost(two.Port());
  ana.Register("Ana");
  ben.Register("Ben");
  ghost.Register("Ghost");
  const Match m = Meet(ana, ben, 3);
  ASSERT_EQ(m.roomA["success"], true) << m.roomA.dump();
  ana.Relay(m.idB, "before");
  ASSERT_EQ(ben.NextPayload(), "before");
  ghost.QuickMatch(9);
  ASSERT_TRUE(ghost.Expect("room_setup_progress"));

  two.Signal(SIGKILL);
  two.Wait();
  const auto lost = ana.Expect("peers_disconnected", 15s);
  ASSERT_TRUE(lost) << "the rival on the surviving node hears of the killed node";
  EXPECT_EQ((*lost)["participants"][0], m.idB);

  // The killed node's waiting request is never a rival: two players here meet each other.
  RawClient dee(one.Port()), eve(one.Port());
  dee.Register("Dee");
  eve.Register("Eve");
  const Match fresh = Meet(dee, eve, 9);
  EXPECT_EQ(fresh.roomA["success"], true) << fresh.roomA.dump();
  ASSERT_EQ(fresh.roomA["participants"].size(), 2u);
  EXPECT_EQ(fresh.roomA["participants"][0]["name"], "Dee");
  EXPECT_EQ(fresh.roomA["participants"][1]["name"], "Eve");
}

TEST(ClusterNodeProcess, UnreachableRedisAtStartIsAClearErrorAndExit) {
  const testing_support::ClosedLoopbackPort closed;
  const uint16_t port = closed.Port();
  ServerProcess node({"--redis", "redis://:hunter2@127.0.0.1:" + std::to_string(port), "--redis-wait-ms", "300"});
  EXPECT_EQ(node.Port(), 0);
  const int status = node.Wait();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
  const std::string log = node.Log();
  EXPECT_NE(log.find("cannot start: Redis unreachable"), std::string::npos) << log;
  EXPECT_NE(log.find("redis://:***@127.0.0.1:" + std::to_string(port)), std::string::npos) << log;
  EXPECT_EQ(log.find("hunter2"), std::string::npos) << "the password is never logged";
}

}  // namespace
