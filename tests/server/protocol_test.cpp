// marivo-server on a real loopback socket, spoken to with a raw WebSocket client: sign-in,
// quick match, rooms, relay, limits, malformed input, heartbeats and the drain.

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "platform/game_services_protocol.h"
#include "server/raw_client.h"
#include "server/server_process.h"
#include "server/test_server.h"

namespace {

using namespace server_test;
using json = nlohmann::json;
using namespace std::chrono_literals;

// Two signed-in clients in one room; `a` asked first, so it is the first participant.
struct Room {
  std::unique_ptr<RawClient> a, b;
  json roomA, roomB;
  std::string idA, idB;
};

Room OpenRoom(uint16_t port, uint32_t variant = 0) {
  Room room{std::make_unique<RawClient>(port), std::make_unique<RawClient>(port), {}, {}, {}, {}};
  room.a->Register("Ana");
  room.b->Register("Ben");
  room.a->QuickMatch(variant);
  EXPECT_TRUE(room.a->Expect("room_setup_progress"));
  room.b->QuickMatch(variant);
  room.roomA = room.a->Expect("room_connected").value_or(json());
  room.roomB = room.b->Expect("room_connected").value_or(json());
  room.idA = room.roomA.value("self", "");
  room.idB = room.roomB.value("self", "");
  return room;
}

TEST(ServerSignIn, NewDeviceReturningDeviceAndWrongSecret) {
  TestServer server;
  RawClient first(server.Port());
  const json account = first.Register("  Ana\tMaria\x07  ");
  ASSERT_TRUE(account["secret"].is_string());
  const std::string id = account["account"], secret = account["secret"];
  EXPECT_GE(secret.size(), 64u);
  EXPECT_EQ(account["name"], "Ana Maria");

  RawClient returning(server.Port());
  returning.Hello();
  returning.Send({{"type", "sign_in"}, {"account", id}, {"secret", secret}, {"name", "Ana"}});
  const auto back = returning.Expect("signed_in");
  ASSERT_TRUE(back);
  EXPECT_EQ((*back)["account"], id);
  EXPECT_EQ((*back)["name"], "Ana");
  EXPECT_FALSE(back->contains("secret")) << "a secret is only ever sent once";

  RawClient impostor(server.Port());
  impostor.Hello();
  impostor.Send({{"type", "sign_in"}, {"account", id}, {"secret", secret + "0"}, {"name", "Eve"}});
  const auto refused = impostor.Expect("sign_in_failed");
  ASSERT_TRUE(refused);
  EXPECT_EQ((*refused)["reason"], "bad_secret");
  impostor.Send({{"type", "quick_match"}, {"variant", 0}});
  EXPECT_EQ(impostor.Expect("room_connected").value_or(json())["reason"], "not_signed_in");

  impostor.Send({{"type", "sign_in"}, {"account", "abcdef"}, {"secret", secret}, {"name", "Eve"}});
  EXPECT_EQ(impostor.Expect("sign_in_failed").value_or(json())["reason"], "unknown_account");

  // Only the secret's hash is kept.
  std::ifstream db(server.DatabasePath(), std::ios::binary);
  std::stringstream bytes;
  bytes << db.rdbuf();
  std::ifstream wal(server.DatabasePath().string() + "-wal", std::ios::binary);
  bytes << wal.rdbuf();
  EXPECT_EQ(bytes.str().find(secret), std::string::npos);
}

TEST(ServerSignIn, RegistrationsAreRateLimitedPerAddress) {
  auto limits = TestServer::TestLimits();
  limits.signInBurst = 3;
  limits.signInsPerMinute = 1;
  TestServer server(limits);
  for (int i = 0; i < 3; ++i) RawClient(server.Port()).Register("New");
  // Another connection from the same address shares the limit; another address does not.
  RawClient other(server.Port());
  other.Hello();
  other.Send({{"type", "register"}, {"name", "Eve"}});
  EXPECT_EQ(other.Expect("sign_in_failed").value_or(json())["reason"], "rate_limited");
  RawClient elsewhere(server.Port(), "127.0.0.2");
  EXPECT_TRUE(elsewhere.Register("Fay").contains("secret"));
}

TEST(ServerHello, VersionIsNegotiatedAndComesFirst) {
  TestServer server;
  RawClient newer(server.Port());
  newer.Send({{"type", "hello"}, {"version", 7}, {"min_version", 1}});
  EXPECT_EQ(newer.Expect("welcome").value_or(json())["version"], services_protocol::kMaxVersion);

  RawClient tooNew(server.Port());
  tooNew.Send({{"type", "hello"}, {"version", 9}, {"min_version", 8}});
  EXPECT_TRUE(tooNew.Expect("version_refused"));
  EXPECT_EQ(tooNew.WaitClosed(), 1008);

  RawClient rude(server.Port());
  rude.Send({{"type", "register"}, {"name", "Eve"}});
  EXPECT_EQ(rude.WaitClosed(), 1008);
}

TEST(ServerQuickMatch, PairsSameVariantInTheSameOrderForBoth) {
  TestServer server;
  RawClient a(server.Port()), b(server.Port()), c(server.Port()), d(server.Port());
  for (auto* client : {&a, &b, &c, &d}) client->Register("P");
  a.QuickMatch(5);
  b.QuickMatch(6);
  ASSERT_TRUE(a.Expect("room_setup_progress"));
  ASSERT_TRUE(b.Expect("room_setup_progress"));
  c.QuickMatch(5);
  const auto roomA = a.Expect("room_connected"), roomC = c.Expect("room_connected");
  ASSERT_TRUE(roomA && roomC);
  EXPECT_TRUE((*roomA)["success"].get<bool>());
  EXPECT_EQ((*roomA)["room"], (*roomC)["room"]);
  EXPECT_EQ((*roomA)["participants"], (*roomC)["participants"]);
  ASSERT_EQ((*roomA)["participants"].size(), 2u);
  EXPECT_EQ((*roomA)["participants"][0]["id"], (*roomA)["self"]) << "the first to ask is the first participant";
  EXPECT_EQ((*roomA)["participants"][1]["id"], (*roomC)["self"]);

  // b (variant 6) was not taken by variant 5; d of variant 6 joins it.
  d.QuickMatch(6);
  const auto roomB = b.Expect("room_connected"), roomD = d.Expect("room_connected");
  ASSERT_TRUE(roomB && roomD);
  EXPECT_EQ((*roomB)["room"], (*roomD)["room"]);
  EXPECT_NE((*roomB)["room"], (*roomA)["room"]);

  // One answer per request: asking again from inside a room is refused, not queued.
  a.QuickMatch(5);
  const auto busy = a.Expect("room_connected");
  ASSERT_TRUE(busy);
  EXPECT_FALSE((*busy)["success"].get<bool>());
  EXPECT_EQ((*busy)["reason"], "busy");
}

TEST(ServerQuickMatch, RefusesVariantsOutsideTheRangeAndOtherRoomSizes) {
  TestServer server;
  RawClient a(server.Port());
  a.Register("A");
  const std::pair<json, const char*> cases[] = {
      {{{"type", "quick_match"}, {"variant", 512}}, "bad_variant"},
      {{{"type", "quick_match"}, {"variant", -1}}, "bad_variant"},
      {{{"type", "quick_match"}, {"variant", 3}, {"max_players", 4}}, "unsupported_request"},
      {{{"type", "quick_match"}, {"variant", 3}, {"exclusive_bitmask", 1}}, "unsupported_request"},
  };
  for (const auto& [request, reason] : cases) {
    a.Send(request);
    EXPECT_EQ(a.Expect("room_connected").value_or(json())["reason"], reason) << request.dump();
  }
  a.Send({{"type", "quick_match"}, {"variant", 511}});
  EXPECT_TRUE(a.Expect("room_setup_progress"));
}

TEST(ServerLeave, AnsweredInEveryState) {
  TestServer server;
  RawClient alone(server.Port());
  alone.Register("A");
  alone.Send({{"type", "leave"}});
  EXPECT_TRUE(alone.Expect("left_room")) << "a leave with no room is still answered";

  alone.QuickMatch(9);
  ASSERT_TRUE(alone.Expect("room_setup_progress"));
  alone.Send({{"type", "leave"}});
  const auto failed = alone.Next();
  ASSERT_TRUE(failed);
  EXPECT_EQ(failed->Type(), "room_connected") << "the cancelled request gets its one answer first";
  EXPECT_FALSE(failed->Json()["success"].get<bool>());
  EXPECT_EQ(alone.Next().value_or(Frame{}).Type(), "left_room");

  // The cancelled request is gone: the next one of that variant waits.
  RawClient later(server.Port());
  later.Register("L");
  later.QuickMatch(9);
  EXPECT_TRUE(later.Expect("room_setup_progress"));

  Room room = OpenRoom(server.Port());
  room.b->Send({{"type", "leave"}});
  EXPECT_TRUE(room.b->Expect("left_room"));
  const auto left = room.a->Expect("participant_left");
  ASSERT_TRUE(left);
  EXPECT_EQ((*left)["participant"]["id"], room.idB);
}

TEST(ServerRelay, InOrderAndOnlyWithinTheRoom) {
  TestServer server;
  Room one = OpenRoom(server.Port(), 1);
  Room two = OpenRoom(server.Port(), 1);
  ASSERT_FALSE(one.idB.empty());
  for (int i = 0; i < 200; ++i) one.a->Relay(one.idB, "message " + std::to_string(i));
  for (int i = 0; i < 200; ++i) {
    const auto frame = one.b->Next();
    ASSERT_TRUE(frame && frame->binary) << "message " << i;
    const auto relay = services_protocol::DecodeRelayFrame(frame->data);
    ASSERT_TRUE(relay);
    EXPECT_EQ(relay->participantId, one.idA) << "the receiver learns who sent it";
    EXPECT_EQ(relay->payload, "message " + std::to_string(i));
  }
  // A participant of another room, and oneself, are out of reach.
  one.a->Relay(two.idB, "stray");
  EXPECT_EQ(one.a->Expect("relay_refused").value_or(json())["reason"], "unknown_participant");
  one.a->Relay(one.idA, "echo");
  EXPECT_EQ(one.a->Expect("relay_refused").value_or(json())["reason"], "unknown_participant");
  two.b->Relay(two.idA, "probe");
  EXPECT_EQ(two.a->NextPayload(), "probe");
  EXPECT_FALSE(two.b->Next(200ms)) << "nothing of room one leaked into room two";
}

TEST(ServerRelay, FourteenHundredBytesPassAndOneMoreIsRefused) {
  TestServer server;
  Room room = OpenRoom(server.Port());
  const std::string largest(1400, 'x'), tooLarge(1401, 'y');
  room.a->Relay(room.idB, largest);
  EXPECT_EQ(room.b->NextPayload(), largest);
  room.a->Relay(room.idB, tooLarge);
  const auto refused = room.a->Expect("relay_refused");
  ASSERT_TRUE(refused);
  EXPECT_EQ((*refused)["reason"], "too_large");
  room.a->Relay(room.idB, "after");
  EXPECT_EQ(room.b->NextPayload(), "after") << "the refusal keeps the connection and drops only that message";
}

// A reader that stops reading gathers thousands of frames on the server, which go out
// together; the pongs to its pings and the close frame join the same queue. Every frame
// must come out whole and in order: the client's parser fails on any interleaving.
TEST(ServerRelay, AQueueOfManyFramesArrivesWholeInOrderBesidePongsAndBeforeTheClose) {
  auto limits = TestServer::TestLimits();
  limits.sendQueueBytes = 64 << 20;
  TestServer server(limits);
  Room room{std::make_unique<RawClient>(server.Port()), std::make_unique<RawClient>(server.Port(), "127.0.0.1", 4096),
            {}, {}, {}, {}};
  room.a->Register("Ana");
  room.b->Register("Ben");
  room.a->QuickMatch(0);
  ASSERT_TRUE(room.a->Expect("room_setup_progress"));
  room.b->QuickMatch(0);
  room.idB = room.b->Expect("room_connected").value_or(json()).value("self", "");
  room.b->PauseReading();
  // Sizes on both sides of the one-byte and two-byte length forms.
  const auto payload = [](int i) {
    const size_t sizes[] = {1, 125, 126, 127, 1400, 700, 64};
    std::string p = std::to_string(i) + ":";
    p.resize(std::max(p.size(), sizes[i % 7]), static_cast<char>('a' + i % 26));
    return p;
  };
  constexpr int kMessages = 8000, kPings = 100;
  for (int i = 0; i < kMessages; ++i) {
    room.a->Relay(room.idB, payload(i));
    if (i % (kMessages / 20) == 0) room.b->Ping(kPings / 20);
  }
  // The server has handed every relay to the receiver once it answers this.
  room.a->Send({{"type", "load_score"}, {"id", 1}, {"leaderboard", "Scoreboard"}});
  ASSERT_TRUE(room.a->Expect("score"));
  room.b->SendText("not json");  // closed with 1007, behind all that is queued
  room.b->ResumeReading();
  for (int i = 0; i < kMessages; ++i) ASSERT_EQ(room.b->NextPayload(), payload(i)) << "message " << i;
  EXPECT_EQ(room.b->WaitClosed(), 1007) << "the close frame came after every frame queued before it";
  EXPECT_EQ(room.b->Pongs(), kPings);
}

TEST(ServerLimits, AFloodClosesOnlyTheFlooder) {
  auto limits = TestServer::TestLimits();
  limits.messagesPerSecond = 20;
  limits.messageBurst = 40;
  TestServer server(limits);
  Room room = OpenRoom(server.Port());
  Room bystanders = OpenRoom(server.Port());
  for (int i = 0; i < 200 && !room.a->Closed(); ++i) room.a->Relay(room.idB, "flood");
  EXPECT_EQ(room.a->WaitClosed(), 1008);
  // What the flooder got through comes before the notice that it is gone.
  int delivered = 0;
  bool partnerTold = false;
  while (!partnerTold) {
    const auto frame = room.b->Next();
    if (!frame) break;
    if (frame->binary) ++delivered;
    partnerTold = frame->Type() == "peers_disconnected";
  }
  EXPECT_LT(delivered, 200);
  EXPECT_GT(delivered, 0);
  EXPECT_TRUE(partnerTold);
  bystanders.a->Relay(bystanders.idB, "still here");
  EXPECT_EQ(bystanders.b->NextPayload(), "still here");
}

TEST(ServerLimits, MalformedFramesCloseOnlyTheirConnection) {
  auto limits = TestServer::TestLimits();
  limits.maxFrameBytes = 2048;
  TestServer server(limits);
  Room room = OpenRoom(server.Port());
  struct Case {
    const char* name;
    std::function<void(RawClient&)> send;
    uint16_t code;
  };
  const Case cases[] = {
      {"not JSON", [](RawClient& c) { c.SendText("{\"type\":"); }, 1007},
      {"not an object", [](RawClient& c) { c.SendText("[1,2,3]"); }, 1007},
      {"unknown type",
       [](RawClient& c) {
         c.Send({{"type", "teleport"}});
       },
       1007},
      {"field of the wrong type",
       [](RawClient& c) {
         c.Send({{"type", "quick_match"}, {"variant", "five"}});
       },
       1007},
      {"relay frame shorter than its id", [](RawClient& c) { c.SendBinary(std::string("\x10pp", 3)); }, 1007},
      {"frame over the size limit", [](RawClient& c) { c.SendText(std::string(4096, ' ')); }, 1009},
  };
  for (const auto& test : cases) {
    RawClient bad(server.Port());
    bad.Register("Bad");
    test.send(bad);
    EXPECT_EQ(bad.WaitClosed(), test.code) << test.name;
  }
  room.a->Relay(room.idB, "unaffected");
  EXPECT_EQ(room.b->NextPayload(), "unaffected");
}

TEST(ServerLimits, ASlowReaderIsDroppedInsteadOfQueuedWithoutBound) {
  auto limits = TestServer::TestLimits();
  limits.sendQueueBytes = 64 * 1024;
  TestServer server(limits);
  Room room = OpenRoom(server.Port());
  room.b->Vanish();
  const std::string payload(1400, 'z');
  // Far more than the socket buffers and the queue hold together.
  std::optional<json> gone;
  for (int i = 0; i < 20000 && !gone; ++i) {
    room.a->Relay(room.idB, payload);
    if (i % 200 == 199) gone = room.a->Expect("peers_disconnected", 1ms);
  }
  if (!gone) gone = room.a->Expect("peers_disconnected");
  ASSERT_TRUE(gone);
  EXPECT_EQ((*gone)["participants"][0], room.idB);
}

TEST(ServerHeartbeat, AVanishedClientIsReportedAfterTheTimeout) {
  auto limits = TestServer::TestLimits();
  // Short, so the test is quick; the clients that stay answer every ping from their own
  // threads, so only the one that vanishes misses them.
  limits.heartbeatTimeout = 2s;
  TestServer server(limits);
  Room room = OpenRoom(server.Port());
  room.b->Vanish();
  // The server heard from b no earlier than b's last frame: the timeout counts from there.
  const auto silentSince = room.b->LastSent();
  const auto gone = room.a->Expect("peers_disconnected");
  ASSERT_TRUE(gone);
  EXPECT_EQ((*gone)["participants"], json::array({room.idB}));
  EXPECT_GE(std::chrono::steady_clock::now() - silentSince, limits.heartbeatTimeout)
      << "not before the heartbeat timeout";

  // Dropping the TCP connection without a close frame is noticed without a heartbeat.
  Room other = OpenRoom(server.Port());
  other.a->DropTcp();
  EXPECT_TRUE(other.b->Expect("peers_disconnected"));
}

// Both play a room to its end and leave it: each may then report once.
void FinishMatch(RawClient& x, RawClient& y) {
  x.QuickMatch(3);
  ASSERT_TRUE(x.Expect("room_setup_progress"));
  y.QuickMatch(3);
  ASSERT_TRUE(x.Expect("room_connected"));
  ASSERT_TRUE(y.Expect("room_connected"));
  for (RawClient* c : {&x, &y}) {
    c->Send({{"type", "leave"}});
    ASSERT_TRUE(c->Expect("left_room"));
  }
}

TEST(ServerLeaderboard, BestScoreTopAndRank) {
  TestServer server;
  RawClient a(server.Port()), b(server.Port()), c(server.Port());
  a.Register("Ana");
  b.Register("Ben");
  c.Register("Cid");
  const auto report = [](RawClient& client, int64_t score) {
    client.Send({{"type", "report_score"}, {"leaderboard", "Scoreboard"}, {"score", score}});
    return client.Expect("score_reported").value_or(json())["best"];
  };
  FinishMatch(a, b);
  EXPECT_EQ(report(a, 10), 10);
  EXPECT_EQ(report(b, 10), 10);
  FinishMatch(a, b);
  EXPECT_EQ(report(a, 5), 10) << "a late, lower total never lowers the best";
  EXPECT_EQ(report(b, 20), 20);
  FinishMatch(a, c);
  EXPECT_EQ(report(c, 10), 10);

  a.Send({{"type", "load_score"}, {"id", 7}, {"leaderboard", "Scoreboard"}});
  const auto loaded = a.Expect("score");
  ASSERT_TRUE(loaded);
  EXPECT_EQ((*loaded)["id"], 7);
  EXPECT_EQ((*loaded)["score"], 10);
  EXPECT_EQ((*loaded)["rank"], 2);

  c.Send({{"type", "top_scores"}, {"id", 1}, {"leaderboard", "Scoreboard"}, {"count", 10}});
  const auto top = c.Expect("top_scores");
  ASSERT_TRUE(top);
  const json& entries = (*top)["entries"];
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0]["name"], "Ben");
  EXPECT_EQ(entries[1]["name"], "Ana") << "equal scores: the one reached first comes first";
  EXPECT_EQ(entries[2]["rank"], 2) << "and they share the rank";
  EXPECT_TRUE(entries[2]["self"].get<bool>());
  EXPECT_EQ((*top)["self"]["rank"], 2);

  // Every leaderboard request is refused the same way, its id and board echoed back.
  RawClient stranger(server.Port());
  stranger.Hello();
  struct Refusal {
    RawClient* client;
    json request;
    const char* code;
  };
  const Refusal refusals[] = {
      {&a, {{"type", "report_score"}, {"id", 1}, {"leaderboard", "Other"}, {"score", 5}}, "unknown_leaderboard"},
      {&a, {{"type", "report_score"}, {"id", 2}, {"leaderboard", "Scoreboard"}, {"score", -5}}, "bad_score"},
      {&a, {{"type", "load_score"}, {"id", 3}, {"leaderboard", "Other"}}, "unknown_leaderboard"},
      {&a, {{"type", "top_scores"}, {"id", 4}, {"leaderboard", "Other"}, {"count", 3}}, "unknown_leaderboard"},
      {&stranger, {{"type", "report_score"}, {"id", 5}, {"leaderboard", "Scoreboard"}, {"score", -5}}, "not_signed_in"},
      {&stranger, {{"type", "load_score"}, {"id", 6}, {"leaderboard", "Scoreboard"}}, "not_signed_in"},
      {&stranger, {{"type", "top_scores"}, {"id", 7}, {"leaderboard", "Scoreboard"}, {"count", 3}}, "not_signed_in"},
  };
  for (const auto& [client, request, code] : refusals) {
    client->Send(request);
    const json error = client->Expect("error").value_or(json());
    EXPECT_EQ(error["code"], code) << request.dump();
    EXPECT_EQ(error["id"], request["id"]) << request.dump();
    EXPECT_EQ(error["leaderboard"], request["leaderboard"]) << request.dump();
  }
}

// The real program, stopped by SIGTERM with a room open and a request waiting.
TEST(ServerDrain, SigtermTellsClientsClosesRoomsAndExits) {
  testing_support::TempDir dir("marivo-drain");
  ServerProcess server({"--db", (dir.Path() / "drain.db").string(), "--drain-ms", "3000"});
  const uint16_t port = server.Port();
  ASSERT_NE(port, 0) << server.Log();

  Room room = OpenRoom(port);
  RawClient waiting(port);
  waiting.Register("W");
  waiting.QuickMatch(77);
  ASSERT_TRUE(waiting.Expect("room_setup_progress"));

  server.Signal(SIGTERM);
  EXPECT_EQ(waiting.Expect("room_connected").value_or(json())["reason"], "shutting_down");
  EXPECT_EQ(room.a->Expect("left_room").value_or(json())["reason"], "shutting_down");
  EXPECT_TRUE(room.b->Expect("shutdown"));
  for (auto* client : {room.a.get(), room.b.get(), &waiting}) EXPECT_EQ(client->WaitClosed(), 1001);

  const int status = server.Wait();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  const std::string logText = server.Log();
  EXPECT_NE(logText.find("draining: 3 connections, 1 rooms"), std::string::npos) << logText;
  EXPECT_NE(logText.find("stopped"), std::string::npos) << logText;
}

}  // namespace
