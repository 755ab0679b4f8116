// The network client speaks its protocol over whichever transport a build has: here over a
// scripted one that reports on the main thread between drains, as the browser's WebSocket
// does, and stands in for the server. What the real server does is the behaviour suite's.

#include <gtest/gtest.h>

#include <deque>
#include <nlohmann/json.hpp>

#include "platform/network_game_services.h"
#include "support/temp_dir.h"

namespace {

using namespace platform;

struct Sent {
  std::string data;
  bool binary;
};

// The test's side of a scripted transport: what the client sent, and the server's part.
struct Wire {
  // Filled in by Open, and replaced by a later Open, so the test can speak as the server only once
  // the client has opened its transport.
  ServicesTransport::Events events;
  std::string url;
  std::deque<Sent> sent;
  int opens = 0, closes = 0;

  // The next text message the client sent, parsed; a null value when there is none.
  nlohmann::json NextJson() {
    // Binary frames met on the way are taken off and dropped, so a test that wants to see a relay
    // frame must look at sent before calling this.
    while (!sent.empty()) {
      const Sent s = sent.front();
      sent.pop_front();
      if (!s.binary) return nlohmann::json::parse(s.data);
    }
    return nullptr;
  }
};

// Answers nothing by itself: it records what the client does in the Wire, and the test plays every
// reply. The client owns the transport while the test keeps the Wire, so the Wire must outlive the
// client.
class ScriptedTransport final : public ServicesTransport {
 public:
  explicit ScriptedTransport(Wire& wire) : wire_(wire) {}
  void Open(const std::string& url, Events events) override {
    ++wire_.opens;
    wire_.url = url;
    wire_.events = std::move(events);
  }
  void Send(std::string data, bool binary) override { wire_.sent.push_back({std::move(data), binary}); }
  // Only counted; no closed event follows, so the test has to report the end of the connection
  // itself.
  void Close() override { ++wire_.closes; }

 private:
  Wire& wire_;
};

struct Room final : RealTimeMultiplayerListener {
  std::vector<std::string> events;
  std::vector<std::pair<std::string, std::vector<uint8_t>>> messages;
  void OnRoomSetupProgress(float) override {}
  void OnRoomConnected(bool ok) override { events.push_back(ok ? "connected" : "failed"); }
  void OnLeftRoom() override { events.push_back("left"); }
  void OnParticipantLeft(const Participant&) override {}
  void OnPeersConnected(const std::vector<std::string>&) override {}
  void OnPeersDisconnected(const std::vector<std::string>&) override {}
  void OnRealTimeMessageReceived(const std::string& sender, const std::vector<uint8_t>& data) override {
    messages.emplace_back(sender, data);
  }
  bool ShouldReinviteDisconnectedPlayer(const Participant&) override { return false; }
};

// One client on a scripted transport, with its own queue. Each helper that plays the server raises
// one event and then drains the queue, so the effects can be checked as soon as it returns.
class Device {
 public:
  Device(const std::filesystem::path& credentials, int* saves = nullptr) {
    NetworkGameServicesConfig config;
    config.url = "ws://example.test:7480/";
    config.credentialsPath = credentials;
    // Untidy on purpose: outer spaces and a tab inside, which must reach the server as "Ana
    // Maria".
    config.displayName = "  Ana\tMaria ";
    if (saves) config.afterCredentialsSaved = [saves] { ++*saves; };
    client = std::make_unique<NetworkGameServices>(config, queue, std::make_unique<ScriptedTransport>(wire));
    client->SubscribeLogin([this] { ++logins; }, [this] { ++failures; });
    client->log = [this](const std::string& line) { log.push_back(line); };
  }
  // The server's part, handed over the way the browser hands it: between drains.
  void Server(const nlohmann::json& message) {
    wire.events.received(message.dump(), false);
    queue.Drain();
  }
  void ServerBinary(const std::string& frame) {
    wire.events.received(frame, true);
    queue.Drain();
  }
  void Opened() {
    wire.events.opened();
    queue.Drain();
  }
  void Closed(const std::string& reason) {
    wire.events.closed(reason);
    queue.Drain();
  }
  // Goes as far as the welcome and no further. The client's next request, register or sign_in, is
  // left unread in the wire for the test to check or throw away.
  void SignIn() {
    client->Initialize();
    queue.Drain();
    Opened();
    // Takes the hello off the wire as well as checking it. With nothing sent, the null value has
    // no type and the comparison simply fails.
    ASSERT_EQ(wire.NextJson()["type"], "hello");
    Server({{"type", "welcome"}, {"version", 1}, {"heartbeat_ms", 20000}, {"max_payload", 1400}, {"max_frame", 4096}});
  }

  // The client is declared after the queue and the wire, so it is destroyed before them, along
  // with the transport that refers to the wire.
  engine::MainThreadQueue queue;
  Wire wire;
  std::unique_ptr<NetworkGameServices> client;
  std::vector<std::string> log;
  int logins = 0, failures = 0;
};

TEST(ServicesTransport, SignInRegistersOnceThenSignsInWithTheStoredAccount) {
  testing_support::TempDir dir("marivo-transport");
  const auto credentials = dir.Path() / "credentials";
  int saves = 0;
  {
    // This scope ends the first device before the second is built, so the account can pass between
    // them only through the credentials file.
    Device first(credentials, &saves);
    first.SignIn();
    EXPECT_EQ(first.wire.url, "ws://example.test:7480/");
    const auto request = first.wire.NextJson();
    EXPECT_EQ(request["type"], "register");
    EXPECT_EQ(request["name"], "Ana Maria");
    // Asking to register is not yet a login; only the server's signed_in makes it one.
    EXPECT_EQ(first.logins, 0);
    first.Server({{"type", "signed_in"}, {"account", "acc1"}, {"name", "Ana Maria"}, {"secret", "s3cr3t"}});
    EXPECT_EQ(first.logins, 1);
    EXPECT_TRUE(first.client->IsInitialized());
    EXPECT_EQ(first.client->LocalUserName(), "Ana Maria");
    EXPECT_EQ(saves, 1);
    // The secret has just passed through the client, so each line logged so far is searched for
    // it.
    for (const auto& line : first.log) EXPECT_EQ(line.find("s3cr3t"), std::string::npos) << line;
  }
  Device again(credentials);
  again.SignIn();
  const auto request = again.wire.NextJson();
  EXPECT_EQ(request["type"], "sign_in");
  EXPECT_EQ(request["account"], "acc1");
  EXPECT_EQ(request["secret"], "s3cr3t");
  // A server that lost the account: the device registers again and keeps the new one.
  again.Server({{"type", "sign_in_failed"}, {"reason", "unknown_account"}});
  EXPECT_EQ(again.wire.NextJson()["type"], "register");
  again.Server({{"type", "signed_in"}, {"account", "acc2"}, {"name", "Ana Maria"}, {"secret", "other"}});
  EXPECT_EQ(again.logins, 1);
  // Read back through a separate CredentialsFile, which shows that the new account replaced acc1
  // on disk and not just in the client's memory.
  EXPECT_EQ(CredentialsFile(credentials).Load("ws://example.test:7480/")->account, "acc2");
}

TEST(ServicesTransport, AConnectionThatEndsBeforeSignInIsAFailedLogin) {
  testing_support::TempDir dir("marivo-transport");
  // The connection ends once before it ever opened and once after opening but before any sign-in;
  // each must count as exactly one failed login. No account is saved in either pass, so sharing
  // the credentials path does not matter.
  for (const bool opened : {false, true}) {
    Device device(dir.Path() / "credentials");
    device.client->Initialize();
    device.queue.Drain();
    if (opened) device.Opened();
    device.Closed("refused");
    EXPECT_EQ(device.failures, 1) << "opened " << opened;
    EXPECT_FALSE(device.client->IsInitialized());
    // It can try again on a fresh connection.
    device.client->Initialize();
    // The count covers both Initialize calls: one open for the failed try and one for the new one.
    EXPECT_EQ(device.wire.opens, 2);
  }
}

TEST(ServicesTransport, RoomPayloadsTravelAsRelayFramesAndABrokenOneEndsTheConnection) {
  testing_support::TempDir dir("marivo-transport");
  Device device(dir.Path() / "credentials");
  device.SignIn();
  // Throws away the register request, so that the next message read is the quick_match.
  device.wire.NextJson();
  device.Server({{"type", "signed_in"}, {"account", "a"}, {"name", "Ana"}, {"secret", "s"}});
  auto room = std::make_shared<Room>();
  // The third number is the variant, which the request must carry as 7.
  device.client->CreateQuickMatch({2, 2, 7, 0}, room);
  const auto request = device.wire.NextJson();
  EXPECT_EQ(request["type"], "quick_match");
  EXPECT_EQ(request["variant"], 7);
  device.Server({{"type", "room_connected"},
                 {"success", true},
                 {"room", "r"},
                 {"self", "p1"},
                 {"participants",
                  {{{"id", "p1"}, {"name", "Ana"}, {"status", "joined"}},
                   {{"id", "p2"}, {"name", "Ben"}, {"status", "joined"}}}}});
  ASSERT_EQ(room->events, std::vector<std::string>{"connected"});

  device.client->SendMessage(true, "p2", {1, 2, 3});
  // Guards the calls to back() below, which are undefined on an empty deque.
  ASSERT_FALSE(device.wire.sent.empty());
  EXPECT_TRUE(device.wire.sent.back().binary);
  // One byte for the length of the id, the id, then the payload: 02, "p2", 01 02 03, six bytes in
  // all. The id here is the receiver's. The size is given explicitly so that the string does not
  // depend on where a zero byte might end it.
  EXPECT_EQ(device.wire.sent.back().data, std::string("\x02p2\x01\x02\x03", 6));

  // The same layout on the way in, but the id now names the sender: length 2, "p2", then a payload
  // of the single byte 9.
  device.ServerBinary(std::string("\x02p2\x09", 4));
  ASSERT_EQ(room->messages.size(), 1u);
  EXPECT_EQ(room->messages[0].first, "p2");
  EXPECT_EQ(room->messages[0].second, std::vector<uint8_t>{9});

  // A frame shorter than the id it announces: nothing after it counts, the link is closed.
  device.ServerBinary(std::string("\x05p2", 3));
  // The frame announces an id of five bytes but only two follow. The client must ask for the close
  // itself.
  EXPECT_EQ(device.wire.closes, 1);
  device.ServerBinary(std::string("\x02p2\x0a", 4));
  // The last frame was well formed, yet the count stays at 1: once the link is given up, later
  // frames are dropped even before the transport reports the end.
  EXPECT_EQ(room->messages.size(), 1u);
  // The scripted Close raises no event, so the end is reported here; only then must the client
  // give up its sign-in and its place in the room.
  device.Closed("closed");
  EXPECT_FALSE(device.client->IsInitialized());
  EXPECT_FALSE(device.client->GetSelf().has_value());
}

}  // namespace
