// A second chance after a lost connection: the room keeps the place of a player whose
// connection ends for the rejoin grace, holds what is relayed to it, and gives it back in
// order to the same account holding the room's token; past the grace the rival hears the
// disconnect as before; a client of the first protocol version sees nothing of it.

#include <gtest/gtest.h>

#include "server/raw_client.h"
#include "server/test_server.h"

namespace {

using namespace server_test;
using json = nlohmann::json;
using namespace std::chrono_literals;

constexpr int kRejoining = 2;

// Two signed-in clients of `version` in one room; `a` asked first.
struct Room {
  std::unique_ptr<RawClient> a, b;
  json accountA, accountB, roomA, roomB;
  std::string idA, idB;
};

Room OpenRoom(uint16_t port, int versionA = kRejoining, int versionB = kRejoining) {
  Room room{std::make_unique<RawClient>(port), std::make_unique<RawClient>(port), {}, {}, {}, {}, {}, {}};
  room.accountA = room.a->Register("Ana", versionA);
  room.accountB = room.b->Register("Ben", versionB);
  room.a->QuickMatch(0);
  EXPECT_TRUE(room.a->Expect("room_setup_progress"));
  room.b->QuickMatch(0);
  room.roomA = room.a->Expect("room_connected").value_or(json());
  room.roomB = room.b->Expect("room_connected").value_or(json());
  room.idA = room.roomA.value("self", "");
  room.idB = room.roomB.value("self", "");
  return room;
}

json RejoinRequest(const Room& room, int64_t received, std::string token = "") {
  return {{"type", "rejoin"},
          {"room", room.roomB["room"]},
          {"participant", room.idB},
          {"token", token.empty() ? room.roomB.value("rejoin_token", "") : token},
          {"received", received}};
}

TEST(ServerRejoin, HeldRelayIsReplayedInOrderToTheSameAccountOnly) {
  TestServer server;
  Room room = OpenRoom(server.Port());
  ASSERT_TRUE(room.roomB.contains("rejoin_token"));
  EXPECT_EQ(room.roomB["rejoin_grace_ms"], 30000);
  room.a->Relay(room.idB, "one");
  ASSERT_EQ(room.b->NextPayload(), "one");
  room.b->Relay(room.idA, "from b");
  ASSERT_EQ(room.a->NextPayload(), "from b");

  room.b->DropTcp();
  const auto away = room.a->Expect("peer_away");
  ASSERT_TRUE(away);
  EXPECT_EQ((*away)["participant"], room.idB);
  EXPECT_EQ((*away)["grace_ms"], 30000);
  for (const char* payload : {"two", "three"}) room.a->Relay(room.idB, payload);

  // Another account, even holding the token, and the right account with a wrong token,
  // are told the same: nothing is held for them.
  RawClient stranger(server.Port());
  stranger.Register("Eve", kRejoining);
  stranger.Send(RejoinRequest(room, 1));
  EXPECT_EQ(stranger.Expect("rejoined").value_or(json())["reason"], "not_held");
  RawClient back(server.Port());
  back.SignIn(room.accountB, kRejoining);
  back.Send(RejoinRequest(room, 1, std::string(32, '0')));
  EXPECT_EQ(back.Expect("rejoined").value_or(json())["reason"], "not_held");

  // "one" came before the drop, but the client says it never got it (lost in flight):
  // everything from there comes again, in order, and nothing twice.
  back.Send(RejoinRequest(room, 0));
  const auto rejoined = back.Expect("rejoined");
  ASSERT_TRUE(rejoined);
  EXPECT_TRUE((*rejoined)["success"].get<bool>());
  EXPECT_EQ((*rejoined)["self"], room.idB);
  EXPECT_EQ((*rejoined)["participants"], room.roomB["participants"]);
  EXPECT_EQ((*rejoined)["received"], 1) << "the server got one frame from b";
  for (const char* payload : {"one", "two", "three"}) EXPECT_EQ(back.NextPayload(), payload);
  const auto returned = room.a->Expect("peer_back");
  ASSERT_TRUE(returned);
  EXPECT_EQ((*returned)["participant"], room.idB);

  // The room goes on both ways; a leave now is a departure as ever.
  back.Relay(room.idA, "after");
  EXPECT_EQ(room.a->NextPayload(), "after");
  room.a->Relay(room.idB, "four");
  EXPECT_EQ(back.NextPayload(), "four");
  back.Send({{"type", "leave"}});
  EXPECT_TRUE(room.a->Expect("participant_left"));
}

TEST(ServerRejoin, PastTheGraceTheRivalHearsTheDisconnect) {
  auto limits = TestServer::TestLimits();
  limits.rejoinGrace = 1500ms;
  TestServer server(limits);
  Room room = OpenRoom(server.Port());
  const auto dropped = std::chrono::steady_clock::now();
  room.b->DropTcp();
  ASSERT_TRUE(room.a->Expect("peer_away"));
  const auto gone = room.a->Expect("peers_disconnected");
  ASSERT_TRUE(gone);
  EXPECT_EQ((*gone)["participants"], json::array({room.idB}));
  EXPECT_GE(std::chrono::steady_clock::now() - dropped, limits.rejoinGrace) << "not before the grace ran out";
  RawClient late(server.Port());
  late.SignIn(room.accountB, kRejoining);
  late.Send(RejoinRequest(room, 0));
  EXPECT_EQ(late.Expect("rejoined").value_or(json())["reason"], "not_held");

  // A rival that leaves while the other is away: the one who comes back hears it after
  // what was relayed to it.
  Room other = OpenRoom(server.Port());
  other.b->DropTcp();
  ASSERT_TRUE(other.a->Expect("peer_away"));
  other.a->Relay(other.idB, "last");
  other.a->Send({{"type", "leave"}});
  ASSERT_TRUE(other.a->Expect("left_room"));
  RawClient back(server.Port());
  back.SignIn(other.accountB, kRejoining);
  back.Send(RejoinRequest(other, 0));
  const auto rejoined = back.Expect("rejoined");
  ASSERT_TRUE(rejoined);
  EXPECT_TRUE((*rejoined)["success"].get<bool>());
  EXPECT_EQ(back.NextPayload(), "last");
  const auto left = back.Expect("participant_left");
  ASSERT_TRUE(left);
  EXPECT_EQ((*left)["participant"]["id"], other.idA);
}

TEST(ServerRejoin, ASignInOverAConnectionNotYetSeenLostRejoins) {
  TestServer server;
  Room room = OpenRoom(server.Port());
  // b's device lost its network without the server noticing (no close, no heartbeat
  // timeout yet) and comes back on a new connection: the older one is replaced, and its
  // place held, not ended.
  room.b->Vanish();
  room.a->Relay(room.idB, "while away");
  RawClient back(server.Port());
  back.SignIn(room.accountB, kRejoining);
  ASSERT_TRUE(room.a->Expect("peer_away"));
  back.Send(RejoinRequest(room, 0));
  const auto rejoined = back.Expect("rejoined");
  ASSERT_TRUE(rejoined);
  EXPECT_TRUE((*rejoined)["success"].get<bool>());
  EXPECT_EQ(back.NextPayload(), "while away");
  const auto next = room.a->Next(5s);
  ASSERT_TRUE(next);
  EXPECT_EQ(next->Type(), "peer_back") << "no disconnect in between";
}

TEST(ServerRejoin, AClientOfTheFirstVersionWorksAsBefore) {
  TestServer server;
  // Both of the first version: no token, no hold, the disconnect at once, and no rejoin
  // message in that version.
  Room old = OpenRoom(server.Port(), 1, 1);
  EXPECT_FALSE(old.roomA.contains("rejoin_token"));
  old.b->DropTcp();
  const auto first = old.a->Next(5s);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->Type(), "peers_disconnected");
  old.a->Send({{"type", "rejoin"}, {"room", "r"}, {"participant", "p"}, {"token", "t"}, {"received", 0}});
  EXPECT_EQ(old.a->WaitClosed(), 1007);

  // A newer client whose rival is of the first version: the rival hears nothing of the
  // absence (no message it does not know) and gets what the newer one sends after it
  // came back.
  Room mixed = OpenRoom(server.Port(), 1, kRejoining);
  mixed.b->DropTcp();
  RawClient back(server.Port());
  back.SignIn(mixed.accountB, kRejoining);
  back.Send(RejoinRequest(mixed, 0));
  ASSERT_TRUE(back.Expect("rejoined"));
  back.Relay(mixed.idA, "hello again");
  const auto next = mixed.a->Next(5s);
  ASSERT_TRUE(next);
  EXPECT_TRUE(next->binary) << next->data;
}

}  // namespace
