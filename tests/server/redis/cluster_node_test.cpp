#include "redis/cluster_node.h"

#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <set>

#include "redis/keys.h"
#include "server/redis/redis_test_loop.h"
#include "support/child_process.h"
#include "support/redis_server.h"

namespace marivo_server::redis {
namespace {

using testing_support::Await;
using testing_support::RedisServer;
using testing_support::RedisTestLoop;
using testing_support::WaitFor;
using namespace std::chrono_literals;

// Everything a node told its hub, in order.
struct Recorder : ClusterHooks {
  struct Match {
    std::string room;
    std::vector<RoomMember> members;
  };
  void Matched(uint64_t connection, const std::string& room, const std::vector<RoomMember>& members) override {
    std::lock_guard lock(mutex);
    matches[connection].push_back({room, members});
  }
  void Queued(uint64_t connection) override {
    std::lock_guard lock(mutex);
    queued.push_back(connection);
  }
  void SearchFailed(uint64_t connection, const std::string& reason) override {
    std::lock_guard lock(mutex);
    failures[connection] = reason;
  }
  void RelayArrived(const std::string& room, const std::string& from, const std::string& to, uint64_t,
                    const std::string& payload) override {
    std::lock_guard lock(mutex);
    relays.push_back(room + "|" + from + "|" + to + "|" + payload);
  }
  void Replaced(uint64_t connection, const std::string& account) override {
    std::lock_guard lock(mutex);
    replaced.push_back(std::to_string(connection) + "|" + account);
  }
  void MemberGone(const std::string& room, const std::string& participant, bool disconnected) override {
    std::lock_guard lock(mutex);
    gone.push_back(room + "|" + participant + (disconnected ? "|lost" : "|left"));
  }
  void Availability(bool up) override {
    std::lock_guard lock(mutex);
    availability.push_back(up);
  }
  template <class F>
  auto With(F&& f) {
    std::lock_guard lock(mutex);
    return f(*this);
  }
  size_t MatchCount() {
    return With([](Recorder& r) {
      size_t n = 0;
      for (const auto& [c, m] : r.matches) n += m.size();
      return n;
    });
  }

  std::mutex mutex;
  std::map<uint64_t, std::vector<Match>> matches;
  std::vector<uint64_t> queued;
  std::map<uint64_t, std::string> failures;
  std::vector<std::string> replaced;
  std::vector<std::string> relays;
  std::vector<std::string> gone;
  std::vector<bool> availability;
};

class ClusterNodeTest : public ::testing::Test {
 protected:
  struct Node {
    ~Node() {
      if (node) node->Stop();
    }
    Recorder hooks;
    std::shared_ptr<ClusterNode> node;
    std::vector<std::string> log;
    std::mutex logMutex;
  };

  // A quick heartbeat, so a stopped node is noticed soon; an expiry and a pairing wait
  // far longer than any stall of a loaded machine, so a node that runs is never given up
  // by mistake. A test of the expiry itself passes a short `nodeTtl`.
  std::unique_ptr<Node> Start(std::chrono::milliseconds nodeTtl = 30s) {
    auto n = std::make_unique<Node>();
    std::string error;
    ClusterNode::Options options;
    options.heartbeat = 200ms;
    options.nodeTtl = nodeTtl;
    options.pairTimeout = 30s;
    options.log = [raw = n.get()](const std::string& line) {
      std::lock_guard lock(raw->logMutex);
      raw->log.push_back(line);
    };
    n->node = ClusterNode::Create(loop_.Io(), *ParseRedisUrl(redis_.Url(), error), options);
    EXPECT_TRUE(n->node->Start(10s, error)) << error;
    n->node->Attach(n->hooks);
    return n;
  }
  std::shared_ptr<Client> Raw() {
    std::string error;
    auto client = Client::Create(loop_.Io(), *ParseRedisUrl(redis_.Url(), error), {});
    client->Start();
    EXPECT_TRUE(WaitFor([&] { return client->Connected(); }));
    return client;
  }
  // Pairs connection 1 of `a` with connection 2 of `b`; returns the room as `a` heard it.
  Recorder::Match Pair(Node& a, Node& b) {
    a.node->Search(7, 1, "Ann");
    EXPECT_TRUE(WaitFor([&] { return a.hooks.With([](Recorder& r) { return r.queued.size(); }) == 1; }));
    EXPECT_EQ(QueueLength(7), 1);
    b.node->Search(7, 2, "Bob");
    EXPECT_TRUE(WaitFor([&] { return a.hooks.MatchCount() == 1 && b.hooks.MatchCount() == 1; }));
    return a.hooks.With([](Recorder& r) { return r.matches[1].at(0); });
  }
  int64_t QueueLength(uint32_t variant) {
    if (!raw_) raw_ = Raw();
    return Await(*raw_, {"LLEN", keys::Queue(variant)}).integer;
  }
  void TearDown() override {
    if (raw_) raw_->Stop();
  }

  RedisServer redis_;
  RedisTestLoop loop_;
  std::shared_ptr<Client> raw_;
};

TEST_F(ClusterNodeTest, UnreachableRedisAtStartIsAClearError) {
  const testing_support::ClosedLoopbackPort closed;
  const uint16_t port = closed.Port();
  std::string error;
  auto node = ClusterNode::Create(loop_.Io(), *ParseRedisUrl("redis://127.0.0.1:" + std::to_string(port), error), {});
  EXPECT_FALSE(node->Start(500ms, error));
  EXPECT_NE(error.find("Redis unreachable"), std::string::npos) << error;
  EXPECT_NE(error.find("refused"), std::string::npos) << error;
}

TEST_F(ClusterNodeTest, PlayersOnTwoNodesMeetInOneRoomWithTheSameOrder) {
  auto a = Start(), b = Start();
  const auto room = Pair(*a, *b);
  const auto other = b->hooks.With([](Recorder& r) { return r.matches[2].at(0); });
  EXPECT_EQ(room.room, other.room);
  ASSERT_EQ(room.members.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(room.members[i].participantId, other.members[i].participantId);
    EXPECT_EQ(room.members[i].node, other.members[i].node);
  }
  EXPECT_EQ(room.members[0].node, a->node->Id()) << "the one who waited comes first";
  EXPECT_EQ(room.members[0].name, "Ann");
  EXPECT_EQ(room.members[1].node, b->node->Id());
  EXPECT_EQ(room.members[1].connection, 2u);
  EXPECT_EQ(QueueLength(7), 0);
  // The routing of the room is kept where every node can read it.
  auto raw = Raw();
  const Reply route = Await(*raw, {"HGETALL", keys::Room(room.room)});
  EXPECT_EQ(route.elements.size(), 4u);
  raw->Stop();
}

TEST_F(ClusterNodeTest, VariantsNeverMeetAndWithdrawnSearchesNeverPair) {
  auto a = Start(), b = Start();
  a->node->Search(1, 10, "Ann");
  b->node->Search(2, 20, "Bob");
  a->node->Search(3, 30, "Cid");
  ASSERT_TRUE(WaitFor([&] { return QueueLength(1) == 1 && QueueLength(2) == 1 && QueueLength(3) == 1; }));
  a->node->Cancel(30);
  ASSERT_TRUE(WaitFor([&] { return QueueLength(3) == 0; }));
  b->node->Search(3, 31, "Dee");
  ASSERT_TRUE(WaitFor([&] { return QueueLength(3) == 1; }));
  EXPECT_EQ(a->hooks.MatchCount() + b->hooks.MatchCount(), 0u);
  b->node->Search(1, 11, "Eve");
  ASSERT_TRUE(WaitFor([&] { return a->hooks.MatchCount() == 1 && b->hooks.MatchCount() == 1; }));
  EXPECT_EQ(a->hooks.With([](Recorder& r) { return r.matches.count(10); }), 1u);
  EXPECT_EQ(b->hooks.With([](Recorder& r) { return r.matches.count(11); }), 1u);
}

TEST_F(ClusterNodeTest, ManySearchesOnThreeNodesEachGetExactlyOneRival) {
  std::vector<std::unique_ptr<Node>> nodes;
  for (int i = 0; i < 3; ++i) nodes.push_back(Start());
  constexpr uint64_t kPerNode = 60;
  // Connection ids tell node and variant apart: id = 10 * c + node, variant = c % 2.
  for (uint64_t c = 0; c < kPerNode; ++c)
    for (size_t n = 0; n < nodes.size(); ++n) nodes[n]->node->Search(c % 2, c * 10 + n, "p");
  const size_t total = kPerNode * nodes.size();
  ASSERT_TRUE(WaitFor([&] {
    size_t matched = 0;
    for (auto& n : nodes) matched += n->hooks.MatchCount();
    return matched == total;
  })) << "every one of the "
      << total << " searches ends in a room (an even number per variant)";
  std::map<std::string, std::set<std::string>> rooms;  // room -> "node/connection"
  for (size_t n = 0; n < nodes.size(); ++n)
    nodes[n]->hooks.With([&](Recorder& r) {
      for (const auto& [connection, matches] : r.matches) {
        EXPECT_EQ(matches.size(), 1u) << "connection " << connection << " heard of a room twice";
        const auto& members = matches[0].members;
        rooms[matches[0].room].insert(nodes[n]->node->Id() + "/" + std::to_string(connection));
        EXPECT_EQ(members[0].connection / 10 % 2, members[1].connection / 10 % 2) << "variants met";
      }
      return 0;
    });
  EXPECT_EQ(rooms.size(), total / 2);
  for (const auto& [room, members] : rooms) EXPECT_EQ(members.size(), 2u) << room;
}

TEST_F(ClusterNodeTest, RelayCrossesNodesInOrderAndForgedMessagesAreDropped) {
  auto a = Start(), b = Start();
  const auto room = Pair(*a, *b);
  const std::string ann = room.members[0].participantId, bob = room.members[1].participantId;
  constexpr int kCount = 500;
  for (int i = 0; i < kCount; ++i) b->node->Relay(room.room, bob, ann, "m" + std::to_string(i));
  a->node->Relay(room.room, ann, bob, std::string(1400, 'x'));
  ASSERT_TRUE(WaitFor([&] { return a->hooks.With([](Recorder& r) { return r.relays.size(); }) == kCount; }));
  a->hooks.With([&](Recorder& r) {
    for (int i = 0; i < kCount; ++i)
      EXPECT_EQ(r.relays[i], room.room + "|" + bob + "|" + ann + "|m" + std::to_string(i));
    return 0;
  });
  ASSERT_TRUE(WaitFor([&] { return b->hooks.With([](Recorder& r) { return r.relays.size(); }) == 1; }));

  // Messages that do not fit what node a knows of the room never reach its player.
  auto raw = Raw();
  const std::string inbox = keys::Inbox(a->node->Id());
  const std::vector<std::vector<std::string>> forged = {
      {"t", "relay", "r", room.room, "f", bob, "p", ann, "d", std::string(1401, 'y')},  // too big
      {"t", "relay", "r", room.room, "f", ann, "p", ann, "d", "self"},                  // not from b's member
      {"t", "relay", "r", "no-such-room", "f", bob, "p", ann, "d", "lost"},             // unknown room
      {"t", "left", "r", room.room, "f", ann, "x", "1"},                                // b cannot remove a's member
      {"t", "pair", "r", "r2", "k", "x", "m", "[[\"p\",\"zz\",1,\"n\"],[\"q\",\"zz\",2,\"m\"]]"},  // not for a
      {"t", "unknown", "r", room.room},
  };
  for (const auto& fields : forged) {
    std::vector<std::string> args = {"XADD", inbox, "*", "n", b->node->Id()};
    args.insert(args.end(), fields.begin(), fields.end());
    Await(*raw, args);
  }
  b->node->Relay(room.room, bob, ann, "after");
  ASSERT_TRUE(WaitFor([&] { return a->hooks.With([](Recorder& r) { return r.relays.size(); }) == kCount + 1; }));
  EXPECT_EQ(a->hooks.With([](Recorder& r) { return r.relays.back(); }), room.room + "|" + bob + "|" + ann + "|after");
  EXPECT_TRUE(a->hooks.With([](Recorder& r) { return r.gone.empty(); }));
  raw->Stop();
}

TEST_F(ClusterNodeTest, DepartureReachesTheOtherNode) {
  auto a = Start(), b = Start();
  const auto room = Pair(*a, *b);
  b->node->Depart(room.room, room.members[1].participantId, false);
  ASSERT_TRUE(WaitFor([&] { return a->hooks.With([](Recorder& r) { return r.gone.size(); }) == 1; }));
  EXPECT_EQ(a->hooks.With([](Recorder& r) { return r.gone[0]; }),
            room.room + "|" + room.members[1].participantId + "|left");
}

TEST_F(ClusterNodeTest, ANodeThatStopsBeatingIsGoneForItsRivalsAndItsRequestsNeverPair) {
  auto a = Start(), b = Start();
  const auto room = Pair(*a, *b);
  // A request left behind by a node that died without a word.
  auto raw = Raw();
  Await(*raw, {"RPUSH", keys::Queue(7), "deadbeef 99 Ghost"});
  // Node b's heartbeat stops, as when its process is killed.
  b->node->Stop();
  Await(*raw, {"SET", keys::Node(b->node->Id()), "x", "PX", "1"});  // Stop cleared it; a kill leaves it to lapse
  ASSERT_TRUE(WaitFor([&] { return a->hooks.With([](Recorder& r) { return r.gone.size(); }) == 1; }));
  EXPECT_EQ(a->hooks.With([](Recorder& r) { return r.gone[0]; }),
            room.room + "|" + room.members[1].participantId + "|lost");

  auto c = Start();
  c->node->Search(7, 5, "Cid");
  ASSERT_TRUE(WaitFor([&] { return QueueLength(7) == 1; }));
  EXPECT_EQ(Await(*raw, {"LINDEX", keys::Queue(7), "0"}).text.substr(0, c->node->Id().size()), c->node->Id())
      << "the ghost's request was dropped, not paired";
  EXPECT_EQ(c->hooks.MatchCount(), 0u);
  raw->Stop();
}

TEST_F(ClusterNodeTest, LostRedisFailsSearchesEndsCrossNodeRoomsAndRecovers) {
  auto a = Start(2s), b = Start(2s);
  const auto room = Pair(*a, *b);
  a->node->Search(9, 3, "Waiting");
  ASSERT_TRUE(WaitFor([&] { return QueueLength(9) == 1; }));
  raw_->Stop();
  raw_.reset();
  redis_.Kill();
  ASSERT_TRUE(WaitFor([&] { return !a->node->Available() && !b->node->Available(); }));
  ASSERT_TRUE(WaitFor([&] { return a->hooks.With([](Recorder& r) { return r.failures.count(3); }) == 1; }));
  EXPECT_EQ(a->hooks.With([](Recorder& r) { return r.failures[3]; }), "unavailable");
  // Past the heartbeat expiry the other node has given this one up: the room ends on both sides.
  ASSERT_TRUE(WaitFor([&] { return a->hooks.With([](Recorder& r) { return r.gone.size(); }) == 1; }));
  ASSERT_TRUE(WaitFor([&] { return b->hooks.With([](Recorder& r) { return r.gone.size(); }) == 1; }));

  redis_.Restart();
  ASSERT_TRUE(WaitFor([&] { return a->node->Available() && b->node->Available(); }));
  // (A first "up" may come after the hooks were attached, or before.)
  auto seen = a->hooks.With([](Recorder& r) { return r.availability; });
  if (!seen.empty() && seen.front()) seen.erase(seen.begin());
  EXPECT_EQ(seen, (std::vector<bool>{false, true}));
  a->node->Search(9, 4, "Again");
  b->node->Search(9, 5, "Back");
  ASSERT_TRUE(WaitFor([&] { return a->hooks.With([](Recorder& r) { return r.matches.count(4); }) == 1; }));
  (void)room;
}

}  // namespace
}  // namespace marivo_server::redis
