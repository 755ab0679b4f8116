// marivo-server against clients that try to hurt everyone else: connections that never
// sign in, floods of pings and of wrong secrets, readers that never read, a leaderboard
// report it cannot trust, two sign-ins of one account, an account its storage has lost,
// a store that stalls, and what it keeps on disk and accepts over TLS.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <atomic>
#include <future>

#include <boost/asio/ssl.hpp>

#include "default_stores.h"
#include "platform/game_services_protocol.h"
#include "server/raw_client.h"
#include "server/test_server.h"
#include "support/temp_dir.h"

namespace {

using namespace server_test;
using json = nlohmann::json;
using namespace std::chrono_literals;

// Two signed-in clients meet in a room (`a` asked first); their participant ids.
std::pair<std::string, std::string> Meet(RawClient& a, RawClient& b, uint32_t variant = 0) {
  a.QuickMatch(variant);
  EXPECT_TRUE(a.Expect("room_setup_progress"));
  b.QuickMatch(variant);
  const json roomA = a.Expect("room_connected").value_or(json()), roomB = b.Expect("room_connected").value_or(json());
  return {roomA.value("self", ""), roomB.value("self", "")};
}

void LeaveRoom(RawClient& c) {
  c.Send({{"type", "leave"}});
  ASSERT_TRUE(c.Expect("left_room"));
}

json Report(int64_t score) { return {{"type", "report_score"}, {"leaderboard", "Scoreboard"}, {"score", score}}; }

std::string ReportAnswer(RawClient& c) { return ScoreReportAnswer(c); }

TEST(ServerLeaderboard, AReportCountsOnlyAfterARoomOnceAndByAtMostAWin) {
  TestServer server;
  RawClient a(server.Port()), b(server.Port());
  a.Register("Ana");
  b.Register("Ben");
  const auto report = [&](int64_t score) {
    a.Send(Report(score));
    return ReportAnswer(a);
  };
  EXPECT_EQ(report(5), "error=no_finished_match") << "no room played yet";

  // Made at the end of a match, still in the room: taken once the match's room is over
  // (here the rival leaves it).
  Meet(a, b);
  a.Send(Report(10));
  LeaveRoom(b);
  EXPECT_EQ(ReportAnswer(a), "best=10");
  LeaveRoom(a);

  const std::pair<int64_t, const char*> refused[] = {
      {15, "error=no_finished_match"},  // once per room
      {-1, "error=bad_score"},
      {services_protocol::kMaxScore + 1, "error=bad_score"},  // past 2^53, whatever the store
      {INT64_MAX, "error=bad_score"},
  };
  for (const auto& [score, answer] : refused) EXPECT_EQ(report(score), answer) << score;

  // More than a win adds is refused, and the room still counts for the right total.
  Meet(a, b);
  LeaveRoom(a);
  LeaveRoom(b);
  EXPECT_EQ(report(10 + services_protocol::kMaxPointsPerMatch + 1), "error=score_too_high");
  EXPECT_EQ(report(10 + services_protocol::kMaxPointsPerMatch), "best=20");
  EXPECT_EQ(report(20), "error=no_finished_match");

  // The rival leaves first: the match is over, and a report made in the room is taken at
  // once (the game then goes back to the menu without a leave of its own).
  Meet(a, b);
  LeaveRoom(b);
  ASSERT_TRUE(a.Expect("participant_left"));
  EXPECT_EQ(report(30), "best=30");
}

// A search waited out ends on the player's device in a match against the computer under a
// human name; its result counts once, like a room's. One given up at once earns nothing.
TEST(ServerLeaderboard, ASearchWaitedOutMayReportOnceAndOneGivenUpAtOnceMayNot) {
  auto limits = TestServer::TestLimits();
  limits.searchCredit = 300ms;
  TestServer server(limits);
  RawClient a(server.Port());
  a.Register("Ana");
  const auto search = [&](std::chrono::milliseconds wait) {
    a.QuickMatch(0);
    ASSERT_TRUE(a.Expect("room_setup_progress"));
    std::this_thread::sleep_for(wait);
    LeaveRoom(a);
  };
  search(0ms);
  a.Send(Report(5));
  EXPECT_EQ(ReportAnswer(a), "error=no_finished_match");
  search(400ms);
  a.Send(Report(10));
  EXPECT_EQ(ReportAnswer(a), "best=10");
  a.Send(Report(20));
  EXPECT_EQ(ReportAnswer(a), "error=no_finished_match") << "once per search";
}

TEST(ServerLeaderboard, AnAccountItsStorageLostIsToldToRegisterAgain) {
  TestServer server;
  RawClient a(server.Port()), b(server.Port());
  const std::string account = a.Register("Ana")["account"];
  b.Register("Ben");
  Meet(a, b);
  LeaveRoom(a);
  // The store loses the account behind the server's back (as Redis without its log does).
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(server.DatabasePath().c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, ("DELETE FROM accounts WHERE id = '" + account + "'").c_str(), nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  a.Send(Report(10));
  EXPECT_EQ(ReportAnswer(a), "error=unknown_account");
  // Signed out on that connection: it may register again there.
  a.Send({{"type", "register"}, {"name", "Ana"}});
  const auto again = a.Expect("signed_in");
  ASSERT_TRUE(again);
  EXPECT_NE((*again)["account"], account);
}

TEST(ServerSignIn, ASecondSignInReplacesTheFirstAndAnAccountNeverMeetsItself) {
  TestServer server;
  RawClient first(server.Port()), rival(server.Port());
  const json account = first.Register("Ana");
  rival.Register("Ben");
  Meet(first, rival);

  RawClient second(server.Port());
  second.Hello();
  second.Send({{"type", "sign_in"}, {"account", account["account"]}, {"secret", account["secret"]}, {"name", "Ana"}});
  ASSERT_TRUE(second.Expect("signed_in"));
  EXPECT_EQ(first.Expect("error").value_or(json())["code"], "replaced") << "the older connection is told";
  EXPECT_EQ(first.WaitClosed(), 1008) << "and closed";
  EXPECT_TRUE(rival.Expect("peers_disconnected")) << "its room hears that it is gone";

  // The two connections of one account can never be paired: only one is left.
  RawClient third(server.Port());
  third.Hello();
  third.Send({{"type", "sign_in"}, {"account", account["account"]}, {"secret", account["secret"]}, {"name", "Ana"}});
  ASSERT_TRUE(third.Expect("signed_in"));
  EXPECT_EQ(second.WaitClosed(), 1008);
  third.QuickMatch(4);
  EXPECT_TRUE(third.Expect("room_setup_progress")) << "waits alone";
}

TEST(ServerSignIn, FailuresAreLimitedPerAddressAndAccountButTheRightSecretAlwaysPasses) {
  auto limits = TestServer::TestLimits();
  limits.signInBurst = 3;
  limits.signInsPerMinute = 1;
  TestServer server(limits);
  RawClient owner(server.Port(), "127.0.0.9");
  const json account = owner.Register("Ana");
  const auto signIn = [&](RawClient& c, const std::string& secret) {
    c.Send({{"type", "sign_in"}, {"account", account["account"]}, {"secret", secret}, {"name", "Ana"}});
  };
  struct Attempt {
    const char* from;
    bool right;
    const char* answer;  // the sign_in_failed reason, or "signed_in"
    bool closed;
  };
  const Attempt attempts[] = {
      // Failures from one address: past the limit that connection is told and closed...
      {"127.0.0.2", false, "bad_secret", false},
      {"127.0.0.2", false, "bad_secret", false},
      {"127.0.0.2", false, "bad_secret", false},
      {"127.0.0.2", false, "rate_limited", true},
      // ...but the right secret from that address passes: another's failures never count.
      {"127.0.0.2", true, "signed_in", false},
      // The account's failures from other addresses count against the account...
      {"127.0.0.3", false, "rate_limited", true},
      // ...and still the right secret passes from anywhere.
      {"127.0.0.4", true, "signed_in", false},
  };
  for (const auto& t : attempts) {
    RawClient c(server.Port(), t.from);
    c.Hello();
    signIn(c, t.right ? account["secret"].get<std::string>() : std::string(64, 'f'));
    const auto frame = c.Next();
    ASSERT_TRUE(frame) << t.from;
    const json m = frame->Json();
    EXPECT_EQ(frame->Type() == "signed_in" ? "signed_in" : m.value("reason", ""), t.answer) << t.from;
    if (t.closed) {
      EXPECT_EQ(c.WaitClosed(), 1008) << t.from;
    }
  }
}

TEST(ServerLimits, WronglyTypedOptionalFieldsAndLongNames) {
  TestServer server;
  struct Case {
    const char* name;
    bool signedIn;  // sent after a sign-in, else as the first message
    json message;
  };
  const Case cases[] = {
      {"min_players", true, {{"type", "quick_match"}, {"variant", 1}, {"min_players", "x"}}},
      {"exclusive_bitmask", true, {{"type", "quick_match"}, {"variant", 1}, {"exclusive_bitmask", 0.5}}},
      {"min_version", false, {{"type", "hello"}, {"version", 1}, {"min_version", "1"}}},
      {"name of a sign-in", false, {{"type", "hello"}, {"version", 1}, {"name", 7}}},
      {"id", true, {{"type", "load_score"}, {"id", "7"}, {"leaderboard", "Scoreboard"}}},
      {"count", true, {{"type", "top_scores"}, {"leaderboard", "Scoreboard"}, {"count", "3"}}},
  };
  for (const auto& c : cases) {
    RawClient client(server.Port());
    if (c.signedIn) client.Register("T");
    client.Send(c.message);
    EXPECT_EQ(client.WaitClosed(), 1007) << c.name;
  }
  // Names of any length are cleaned and cut, never a reason to close.
  for (size_t length : {25u, 385u, 1000u, 3000u}) {
    RawClient client(server.Port());
    const json in = client.Register(std::string(length, 'n'));
    EXPECT_EQ(in.value("name", ""), std::string(services_protocol::kMaxNameLength, 'n')) << length;
  }
}

TEST(ServerLimits, ConnectionsThatNeverSignInAreClosedAtTheDeadline) {
  auto limits = TestServer::TestLimits();
  limits.signInDeadline = 1s;
  TestServer server(limits);
  RawClient player(server.Port());
  player.Register("Ana");
  struct Case {
    const char* name;
    std::function<void(RawClient&)> act;
  };
  const Case cases[] = {
      {"silent", [](RawClient&) {}},
      {"hello only", [](RawClient& c) { c.Hello(); }},
      {"a failed sign-in",
       [](RawClient& c) {
         c.Hello();
         c.Send({{"type", "sign_in"}, {"account", "abc"}, {"secret", "x"}});
       }},
      {"signed out",
       [](RawClient& c) {
         c.Register("Out");
         c.Send({{"type", "sign_out"}});
         ASSERT_TRUE(c.Expect("signed_out"));
       }},
  };
  std::vector<std::unique_ptr<RawClient>> idle;
  for (const auto& c : cases) {
    idle.push_back(std::make_unique<RawClient>(server.Port()));
    c.act(*idle.back());
  }
  for (size_t i = 0; i < idle.size(); ++i) EXPECT_EQ(idle[i]->WaitClosed(), 1008) << cases[i].name;
  // The signed-in player, connected before all of them, is still served.
  player.Send({{"type", "load_score"}, {"id", 1}, {"leaderboard", "Scoreboard"}});
  EXPECT_TRUE(player.Expect("score"));
}

// True when a WebSocket handshake from `from` succeeds.
bool Connects(uint16_t port, const char* from) {
  try {
    RawClient c(port, from);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

TEST(ServerLimits, UnsignedConnectionsAreCappedPerAddressAndInAllLeavingSlotsForPlayers) {
  auto limits = TestServer::TestLimits();
  limits.unsignedPerAddress = 3;
  limits.unsignedConnections = 5;
  limits.maxConnections = 9;
  TestServer server(limits);
  std::vector<std::unique_ptr<RawClient>> held;
  for (int i = 0; i < 3; ++i) held.push_back(std::make_unique<RawClient>(server.Port(), "127.0.0.2"));
  EXPECT_FALSE(Connects(server.Port(), "127.0.0.2")) << "a fourth from one address";
  for (int i = 0; i < 2; ++i) held.push_back(std::make_unique<RawClient>(server.Port(), "127.0.0.3"));
  EXPECT_FALSE(Connects(server.Port(), "127.0.0.4")) << "a sixth in all";
  // One signs in: its place among the unsigned is free again, from its address too.
  held[0]->Register("Ana");
  held.push_back(std::make_unique<RawClient>(server.Port(), "127.0.0.2"));
  // Players who sign in fill the rest: the unsigned can never take those slots.
  for (size_t i = 1; i < held.size(); ++i) held[i]->Register("P");
  for (int i = 0; i < 3; ++i) {
    held.push_back(std::make_unique<RawClient>(server.Port(), "127.0.0.5"));
    held.back()->Register("Q");
  }
  EXPECT_EQ(held.size(), 9u);
  EXPECT_FALSE(Connects(server.Port(), "127.0.0.6")) << "the connection limit";
}

TEST(ServerLimits, PingFloodsCountAgainstTheMessageRate) {
  auto limits = TestServer::TestLimits();
  limits.messagesPerSecond = 20;
  limits.messageBurst = 40;
  TestServer server(limits);
  RawClient pinger(server.Port());
  pinger.Register("P");
  RawClient bystander(server.Port());
  bystander.Register("B");
  pinger.Ping(500);
  EXPECT_EQ(pinger.WaitClosed(), 1008);
  bystander.Send({{"type", "load_score"}, {"id", 1}, {"leaderboard", "Scoreboard"}});
  EXPECT_TRUE(bystander.Expect("score"));
}

TEST(ServerLimits, TheSlowestReadersGoFirstWhenTheWholeSendBudgetIsSpent) {
  auto limits = TestServer::TestLimits();
  // Each connection alone could queue far more than the whole budget.
  limits.sendQueueBytes = size_t{1} << 30;
  limits.sendBudgetBytes = 4 << 20;
  TestServer server(limits);
  RawClient a(server.Port()), slow(server.Port()), b(server.Port()), slower(server.Port());
  for (RawClient* c : {&a, &slow, &b, &slower}) c->Register("P");
  const std::string slowId = Meet(a, slow, 1).second, slowerId = Meet(b, slower, 2).second;
  slow.Vanish();
  slower.Vanish();
  const std::string payload(1400, 'z');
  for (int i = 0; i < 200; ++i) a.Relay(slowId, payload);
  // Far more for the other, which becomes the slowest reader.
  std::optional<json> gone;
  for (int i = 0; i < 48000 && !gone; ++i) {
    b.Relay(slowerId, payload);
    if (i % 200 == 199) gone = b.Expect("peers_disconnected", 1ms);
  }
  if (!gone) gone = b.Expect("peers_disconnected");
  ASSERT_TRUE(gone) << "the slowest reader is dropped once the whole budget is spent";
  // The other slow reader, with far less waiting, is still in its room.
  a.Send({{"type", "leave"}});
  std::string next;
  while (next != "left_room" && next != "peers_disconnected") {
    const auto frame = a.Next();
    if (!frame) break;
    next = frame->Type();
  }
  EXPECT_EQ(next, "left_room");
}

// Scores whose Load waits until the test lets it go; the rest is the real store.
class StallingScores final : public marivo_server::ScoreService {
 public:
  StallingScores(std::unique_ptr<marivo_server::ScoreService> inner, std::shared_future<void> go)
      : inner_(std::move(inner)), go_(std::move(go)) {}
  void Report(const std::string& board, const std::string& account, int64_t score, int64_t maxRaise,
              marivo_server::Then<marivo_server::Reported> then) override {
    inner_->Report(board, account, score, maxRaise, std::move(then));
  }
  void Load(const std::string& board, const std::string& account,
            marivo_server::Then<marivo_server::Standing> then) override {
    stalled = true;
    go_.wait();
    inner_->Load(board, account, std::move(then));
  }
  void Top(const std::string& board, int count,
           marivo_server::Then<std::vector<marivo_server::ScoreEntry>> then) override {
    inner_->Top(board, count, std::move(then));
  }
  std::atomic<bool> stalled{false};

 private:
  std::unique_ptr<marivo_server::ScoreService> inner_;
  std::shared_future<void> go_;
};

TEST(ServerHub, AStalledStoreHoldsUpNoRelayOnAnotherThread) {
  testing_support::TempDir dir("marivo-stall");
  std::promise<void> go;
  auto stores = marivo_server::DefaultStores((dir.Path() / "stall.db").string());
  auto stalling = std::make_unique<StallingScores>(std::move(stores.leaderboard), go.get_future().share());
  StallingScores& scores = *stalling;
  stores.leaderboard = std::move(stalling);
  TestServer server(TestServer::TestLimits(), std::move(stores));
  // The server's two I/O threads take connections in turn: the asker and the spacer on
  // one, the room's two players on the other.
  RawClient asker(server.Port()), a(server.Port()), spacer(server.Port()), b(server.Port());
  for (RawClient* c : {&asker, &a, &spacer, &b}) c->Register("P");
  const std::string idB = Meet(a, b).second;
  asker.Send({{"type", "load_score"}, {"id", 1}, {"leaderboard", "Scoreboard"}});
  while (!scores.stalled) std::this_thread::sleep_for(1ms);
  a.Relay(idB, "through");
  EXPECT_EQ(b.NextPayload(), "through") << "a relay does not wait for the stalled store";
  go.set_value();
  EXPECT_TRUE(asker.Expect("score"));
}

TEST(ServerStorage, TheDatabaseAndItsLogFilesAreTheOwnersAlone) {
  TestServer server;
  RawClient a(server.Port());
  a.Register("Ana");
  for (const char* suffix : {"", "-wal", "-shm"}) {
    struct stat st{};
    const std::string file = server.DatabasePath().string() + suffix;
    ASSERT_EQ(::stat(file.c_str(), &st), 0) << file;
    EXPECT_EQ(st.st_mode & 0777, 0600u) << file;
  }
}

TEST(ServerTls, Tls12OffersOnlyForwardSecretSuites) {
  testing_support::TempDir dir("marivo-tls-suites");
  const auto files = MakeSelfSignedCertificate(dir.Path(), true);
  TestServer server(TestServer::TestLimits(), files.certificate.string(), files.key.string());
  namespace ssl = boost::asio::ssl;
  const std::pair<const char*, bool> suites[] = {
      {"AES128-SHA", false},
      {"AES256-SHA", false},
      {"AES128-GCM-SHA256", false},
      {"ECDHE-RSA-AES128-GCM-SHA256", true},
      {"ECDHE-RSA-AES256-GCM-SHA384", true},
  };
  for (const auto& [suite, accepted] : suites) {
    boost::asio::io_context io;
    ssl::context context(ssl::context::tls_client);
    SSL_CTX_set_max_proto_version(context.native_handle(), TLS1_2_VERSION);
    ASSERT_EQ(SSL_CTX_set_cipher_list(context.native_handle(), suite), 1) << suite;
    ssl::stream<boost::asio::ip::tcp::socket> stream(io, context);
    stream.next_layer().connect({boost::asio::ip::make_address("127.0.0.1"), server.Port()});
    boost::system::error_code ec;
    stream.handshake(ssl::stream_base::client, ec);
    EXPECT_EQ(!ec, accepted) << suite << ": " << ec.message();
  }
}

}  // namespace
