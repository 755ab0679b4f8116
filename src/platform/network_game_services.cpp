#include "platform/network_game_services.h"

#include <nlohmann/json.hpp>

#include "platform/game_services_protocol.h"

namespace platform {

namespace protocol = services_protocol;
using json = nlohmann::json;

namespace {

constexpr int kLeaderboardRows = 10;
// Relay frames kept for a resend after a rejoin (as many as the server keeps the other way).
constexpr size_t kSentLogFrames = 256;
// How long past the room's grace this device goes on trying: the server's clock decides.
constexpr auto kRejoinSlack = std::chrono::seconds(5);
using Clock = std::chrono::steady_clock;

std::string Dump(const json& message) { return message.dump(-1, ' ', false, json::error_handler_t::replace); }

ParticipantStatus StatusFromName(const std::string& name) {
  if (name == "joined") return ParticipantStatus::Joined;
  if (name == "left") return ParticipantStatus::Left;
  if (name == "invited") return ParticipantStatus::Invited;
  if (name == "declined") return ParticipantStatus::Declined;
  return ParticipantStatus::Unknown;
}

std::string StringOf(const json& m, const char* key) {
  const auto found = m.find(key);
  return found != m.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// What the server says of the request and its room (left_room aside).
bool IsRoomEvent(const std::string& type) {
  return type == "room_setup_progress" || type == "room_connected" || type == "participant_left" ||
         type == "peers_disconnected" || type == "peer_away" || type == "peer_back";
}

int64_t IntOf(const json& m, const char* key, int64_t fallback = 0) {
  const auto found = m.find(key);
  return found != m.end() && found->is_number_integer() ? found->get<int64_t>() : fallback;
}

}  // namespace

std::chrono::milliseconds RejoinBackoff(int attempt) {
  return std::chrono::milliseconds(250 << std::clamp(attempt, 0, 4));
}

std::optional<ServerAddress> ParseServerUrl(const std::string& url) {
  ServerAddress address;
  std::string rest;
  if (url.rfind("wss://", 0) == 0) {
    address.tls = true;
    rest = url.substr(6);
  } else if (url.rfind("ws://", 0) == 0) {
    rest = url.substr(5);
  } else {
    return std::nullopt;
  }
  const size_t slash = rest.find('/');
  const std::string authority = rest.substr(0, slash);
  address.path = slash == std::string::npos ? "/" : rest.substr(slash);
  size_t colon = authority.rfind(':');
  if (!authority.empty() && authority.front() == '[') {
    const size_t close = authority.find(']');
    if (close == std::string::npos) return std::nullopt;
    address.host = authority.substr(1, close - 1);
    colon = authority.size() > close + 1 && authority[close + 1] == ':' ? close + 1 : std::string::npos;
  } else {
    address.host = authority.substr(0, colon);
  }
  address.port = colon == std::string::npos ? (address.tls ? "443" : "80") : authority.substr(colon + 1);
  if (address.host.empty() || address.port.empty() || address.port.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  return address;
}

NetworkGameServices::NetworkGameServices(NetworkGameServicesConfig config, engine::MainThreadQueue& mainThread,
                                         std::unique_ptr<ServicesTransport> transport)
    : RoomClient(mainThread), config_(std::move(config)), transport_(std::move(transport)) {
  // The setting, cleaned; the system user name when the setting is empty.
  config_.displayName = DisplayName(config_.displayName);
}

NetworkGameServices::~NetworkGameServices() { transport_.reset(); }

void NetworkGameServices::InitializeServices() {
  if (!transport_) transport_ = MakeServicesTransport(config_);
}

void NetworkGameServices::Initialize() {
  InitializeServices();
  if (signedIn_) {
    PostToMain([this] { RaiseLogin(true); });
    return;
  }
  if (connecting_) return;
  closing_ = false;
  if (reconnecting_) return;  // the next try is on its way
  connecting_ = true;
  signInOver_ = false;
  Log("connecting to " + config_.url);
  transport_->Open(config_.url, LinkEvents());
}

ServicesTransport::Events NetworkGameServices::LinkEvents() {
  // The transport may report on any thread: everything it says is handled on the main
  // thread, in the order it said it.
  ServicesTransport::Events events;
  events.opened = [this] { PostToMain([this] { OnOpened(); }); };
  events.received = [this](std::string data, bool binary) {
    PostToMain([this, data = std::move(data), binary] { OnReceived(data, binary); });
  };
  events.closed = [this](std::string reason) { PostToMain([this, reason] { OnLinkLost(reason); }); };
  return events;
}

void NetworkGameServices::OnOpened() {
  SendJson(Dump({{"type", "hello"}, {"version", protocol::kMaxVersion}, {"min_version", protocol::kMinVersion}}));
}

void NetworkGameServices::OnReceived(const std::string& data, bool binary) {
  if (droppingUntilClosed_) return;
  if (binary) {
    const auto frame = protocol::DecodeRelayFrame(data);
    if (!frame) {
      // Nothing after a broken frame can be trusted to be in step: the connection ends.
      Log("the server sent a broken relay frame");
      droppingUntilClosed_ = true;
      return transport_->Close();
    }
    if (!RoomEventCurrent() || !room_.InRoom()) return;
    ++relayReceived_;
    room_.Message(std::string(frame->participantId), std::vector<uint8_t>(frame->payload.begin(), frame->payload.end()));
    return;
  }
  if (!signInOver_) return SignInStep(data);
  if (ToldToRegisterAgain(data)) {
    // The server lost this device's account (a store reset under it): a new one, as after
    // `unknown_account` at sign-in; the login event then comes again.
    signInOver_ = false;
    Log("the server no longer knows this account: registering again");
    return SendJson(Dump({{"type", "register"}, {"name", config_.displayName}}));
  }
  HandleServerMessage(data);
}

bool NetworkGameServices::ToldToRegisterAgain(const std::string& text) {
  if (text.find("unknown_account") == std::string::npos) return false;
  const json m = json::parse(text, nullptr, false);
  return m.is_object() && StringOf(m, "type") == "error" && StringOf(m, "code") == "unknown_account";
}

// The exchange from the welcome to signed_in.
void NetworkGameServices::SignInStep(const std::string& text) {
  const json m = json::parse(text, nullptr, false);
  const std::string type = m.is_object() ? StringOf(m, "type") : "";
  const std::string server = config_.url;
  CredentialsFile credentials(config_.credentialsPath);
  if (type == "welcome") {
    if (const auto stored = credentials.Load(server)) {
      SendJson(Dump({{"type", "sign_in"},
                     {"account", stored->account},
                     {"secret", stored->secret},
                     {"name", config_.displayName}}));
    } else {
      SendJson(Dump({{"type", "register"}, {"name", config_.displayName}}));
    }
  } else if (type == "sign_in_failed" && StringOf(m, "reason") == "unknown_account") {
    // The server no longer knows this device (a new server, a reset): start afresh.
    SendJson(Dump({{"type", "register"}, {"name", config_.displayName}}));
  } else if (type == "signed_in") {
    const std::string secret = StringOf(m, "secret");
    bool stored = true;
    if (!secret.empty()) {
      stored = credentials.Save(server, {StringOf(m, "account"), secret});
      if (stored && config_.afterCredentialsSaved) config_.afterCredentialsSaved();
    }
    signInOver_ = true;
    if (!stored) Log("could not store the device's account in " + credentials.Path().string() +
                     "; the next sign-in makes another");
    OnSignedIn(StringOf(m, "name"));
  } else {
    Log(type == "sign_in_failed"    ? "sign-in refused: " + StringOf(m, "reason")
        : type == "version_refused" ? std::string("the server speaks another protocol version")
                                    : "unexpected answer to sign-in: " + type);
    transport_->Close();
  }
}

void NetworkGameServices::OnSignedIn(const std::string& name) {
  connecting_ = false;
  name_ = name;
  if (reconnecting_) {
    // Not signed in for the game until the room is back: a refusal then ends it as the
    // lost connection it is.
    Log("signed in again as " + name_ + ": rejoining the room");
    return SendRejoin();
  }
  signedIn_ = true;
  Log("signed in as " + name_);
  RaiseLogin(true);
}

void NetworkGameServices::OnLinkLost(const std::string& reason) {
  if (reconnecting_ || (room_.InRoom() && !rejoinToken_.empty() && !closing_)) {
    // The server keeps the room for a while: get back into it.
    Log(reason.empty() ? "disconnected from the game services" : "game services: " + reason);
    connecting_ = signedIn_ = false;
    signInOver_ = droppingUntilClosed_ = false;
    pendingScores_.clear();
    leavesPending_ = staleLeaves_ = 0;
    if (!reconnecting_) {
      reconnecting_ = true;
      reconnectAttempt_ = 0;
      reconnectUntil_ = Clock::now() + rejoinGrace_ + kRejoinSlack;
      Log("connection lost in the room: reconnecting");
      room_.Reconnecting(true);
    }
    return TryReconnect();
  }
  const bool wasSignedIn = signedIn_;
  const bool wasConnecting = connecting_;
  connecting_ = false;
  signedIn_ = false;
  signInOver_ = droppingUntilClosed_ = false;
  pendingScores_.clear();
  Log(reason.empty() ? "disconnected from the game services" : "game services: " + reason);
  const bool hadRoom = room_.InRoom() || room_.RequestPending();
  room_.ConnectionLost();
  if (!hadRoom && leavesPending_ > 0) room_.Left();
  leavesPending_ = staleLeaves_ = 0;
  if (wasConnecting && !wasSignedIn) RaiseLogin(false);
}

void NetworkGameServices::SendJson(const std::string& text) { transport_->Send(text, false); }

void NetworkGameServices::SignOut() {
  if (!transport_ || (!signedIn_ && !connecting_)) return;
  closing_ = true;
  transport_->Close();
}

void NetworkGameServices::CutConnection(std::chrono::milliseconds offline) {
  if (!transport_) return;
  Log("cutting the connection for " + std::to_string(offline.count()) + " ms");
  transport_->Cut(offline);
}

void NetworkGameServices::TryReconnect() {
  if (Clock::now() >= reconnectUntil_) return GiveUpRejoin("the room's grace is over", false);
  const auto delay = RejoinBackoff(reconnectAttempt_++);
  Log("reconnecting in " + std::to_string(delay.count()) + " ms (attempt " + std::to_string(reconnectAttempt_) + ")");
  connecting_ = true;
  transport_->OpenAfter(delay, config_.url, LinkEvents());
}

void NetworkGameServices::SendRejoin() {
  SendJson(Dump({{"type", "rejoin"},
                 {"room", roomId_},
                 {"participant", selfId_},
                 {"token", rejoinToken_},
                 {"received", relayReceived_}}));
}

void NetworkGameServices::Rejoined(const json& m) {
  if (!reconnecting_) return;
  if (!m.value("success", false))
    return GiveUpRejoin("the server kept no room for it (" + StringOf(m, "reason") + ")", true);
  const auto got = static_cast<uint64_t>(std::max<int64_t>(0, IntOf(m, "received")));
  const uint64_t first = relaySent_ - sentLog_.size();
  if (got < first || got > relaySent_) {
    // More was sent while away than is kept: the two devices cannot be brought in step.
    ++leavesPending_;
    ++staleLeaves_;
    SendJson(Dump({{"type", "leave"}}));
    return GiveUpRejoin("more was sent while away than is kept", true);
  }
  for (size_t i = static_cast<size_t>(got - first); i < sentLog_.size(); ++i) transport_->Send(sentLog_[i], true);
  reconnecting_ = false;
  signedIn_ = true;
  Log("rejoined the room; " + std::to_string(relaySent_ - got) + " messages sent again");
  room_.Reconnecting(false);
}

void NetworkGameServices::GiveUpRejoin(const std::string& why, bool signedInAgain) {
  Log("could not rejoin the room: " + why);
  reconnecting_ = false;
  connecting_ = false;
  ForgetRejoin();
  // Signed out as far as the game knows: the room ends as a lost connection.
  signedIn_ = false;
  room_.ConnectionLost();
  if (signedInAgain) {
    signedIn_ = true;
    RaiseLogin(true);
  }
}

void NetworkGameServices::ForgetRejoin() {
  rejoinToken_.clear();
  sentLog_.clear();
  relaySent_ = relayReceived_ = 0;
}

void NetworkGameServices::LoadLocalUserScore(const std::string& leaderboard, ScoreLoaded done) {
  if (!signedIn_) return Log("cannot load the score: not signed in");
  const int64_t id = nextRequestId_++;
  pendingScores_[id] = std::move(done);
  SendJson(Dump({{"type", "load_score"}, {"id", id}, {"leaderboard", leaderboard}}));
}

void NetworkGameServices::ReportScore(int64_t score, const std::string& leaderboard) {
  if (!signedIn_) return Log("cannot report the score: not signed in");
  SendJson(Dump({{"type", "report_score"}, {"leaderboard", leaderboard}, {"score", score}}));
}

void NetworkGameServices::ShowLeaderboard() {
  if (!signedIn_) return Log("cannot show the leaderboard: not signed in");
  SendJson(Dump({{"type", "top_scores"},
                 {"id", nextRequestId_++},
                 {"leaderboard", protocol::kScoreboard},
                 {"count", kLeaderboardRows}}));
}

void NetworkGameServices::CreateQuickMatch(const QuickMatchRequest& request, Listener listener) {
  const bool earlier = room_.RequestPending() || room_.InRoom();
  if (reconnecting_) {
    reconnecting_ = false;
    ForgetRejoin();
  }
  room_.Begin(std::move(listener));
  if (!signedIn_) return FailRequestSoon();
  if (earlier) {
    // The earlier request (still waiting, or its room) is left first; the server answers
    // in order, so everything it says of rooms until that leave's answer is about it.
    ++leavesPending_;
    SendJson(Dump({{"type", "leave"}}));
  }
  // A leave the game asked for and not yet answered belongs to the earlier request too.
  staleLeaves_ = leavesPending_;
  SendJson(Dump({{"type", "quick_match"},
                 {"variant", request.variant},
                 {"min_players", request.minimumPlayers},
                 {"max_players", request.maximumPlayers},
                 {"exclusive_bitmask", request.exclusiveBitmask}}));
}

void NetworkGameServices::LeaveRoom() {
  if (reconnecting_) {
    // Leaving while away: the room is given up here; the server ends it when its grace does.
    Log("left the room while reconnecting");
    reconnecting_ = false;
    ForgetRejoin();
  }
  if (!signedIn_) {
    // No server to ask: the request (if any) fails and the room is left all the same.
    PostRoomEvent([this] {
      if (room_.RequestPending()) room_.Connected(false, "", {});
      room_.Left();
    });
    return;
  }
  ++leavesPending_;
  SendJson(Dump({{"type", "leave"}}));
}

void NetworkGameServices::SendMessage(bool, const std::string& participantId, const std::vector<uint8_t>& data) {
  if ((!signedIn_ && !reconnecting_) || !room_.InRoom()) return Log("message not sent: not in a room");
  if (data.empty() || data.size() > protocol::kMaxPayload)
    return Log("message not sent: " + std::to_string(data.size()) + " bytes");
  if (participantId.empty() || participantId.size() > protocol::kMaxParticipantIdLength)
    return Log("message not sent: no such participant");
  std::string frame = protocol::EncodeRelayFrame(
      participantId, std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
  if (!rejoinToken_.empty()) {
    // Kept until it can no longer be owed: a rejoin resends what the server did not get.
    ++relaySent_;
    sentLog_.push_back(frame);
    while (sentLog_.size() > kSentLogFrames) sentLog_.pop_front();
  }
  // While reconnecting it waits in the log for the rejoin.
  if (!reconnecting_) transport_->Send(std::move(frame), true);
}

void NetworkGameServices::HandleServerMessage(const std::string& text) {
  const json m = json::parse(text, nullptr, false);
  if (!m.is_object()) return Log("the server sent something that is not a message");
  const std::string type = StringOf(m, "type");
  if (type == "score") {
    const auto found = pendingScores_.find(IntOf(m, "id", -1));
    if (found == pendingScores_.end()) return;
    auto done = std::move(found->second);
    pendingScores_.erase(found);
    if (done) done(StringOf(m, "leaderboard"), IntOf(m, "score"));
  } else if (type == "top_scores") {
    LeaderboardPage page{StringOf(m, "leaderboard"), {}, std::nullopt};
    if (const auto entries = m.find("entries"); entries != m.end() && entries->is_array())
      for (const auto& e : *entries)
        if (e.is_object())
          page.top.push_back({IntOf(e, "rank"), StringOf(e, "name"), IntOf(e, "score"), e.value("self", false)});
    if (const auto self = m.find("self"); self != m.end() && self->is_object())
      page.self = LeaderboardEntry{IntOf(*self, "rank"), name_, IntOf(*self, "score"), true};
    if (leaderboardView_) leaderboardView_->Show(page);
  } else if (type == "left_room") {
    if (leavesPending_ > 0) --leavesPending_;
    if (staleLeaves_ > 0) {
      --staleLeaves_;
      return;
    }
    ForgetRejoin();
    room_.Left();
  } else if (!RoomEventCurrent() && IsRoomEvent(type)) {
    return;  // about a withdrawn request
  } else if (type == "room_setup_progress") {
    room_.Progress(static_cast<float>(IntOf(m, "percent")));
  } else if (type == "room_connected") {
    std::vector<Participant> participants;
    if (const auto list = m.find("participants"); list != m.end() && list->is_array())
      for (const auto& p : *list)
        if (p.is_object())
          participants.push_back({StringOf(p, "id"), StringOf(p, "name"), StatusFromName(StringOf(p, "status"))});
    const bool success = m.value("success", false);
    if (!success) Log("no room: " + StringOf(m, "reason"));
    ForgetRejoin();
    if (success && room_.RequestPending()) {
      roomId_ = StringOf(m, "room");
      selfId_ = StringOf(m, "self");
      rejoinToken_ = StringOf(m, "rejoin_token");
      rejoinGrace_ = std::chrono::milliseconds(IntOf(m, "rejoin_grace_ms"));
    }
    room_.Connected(success, StringOf(m, "self"), std::move(participants));
  } else if (type == "rejoined") {
    Rejoined(m);
  } else if (type == "peer_away") {
    room_.PeerAway(StringOf(m, "participant"), IntOf(m, "grace_ms"));
  } else if (type == "peer_back") {
    room_.PeerBack(StringOf(m, "participant"));
  } else if (type == "participant_left") {
    // The room is over: a lost connection from now on has nothing to rejoin.
    ForgetRejoin();
    if (const auto p = m.find("participant"); p != m.end() && p->is_object()) room_.ParticipantLeft(StringOf(*p, "id"));
  } else if (type == "peers_disconnected") {
    ForgetRejoin();
    std::vector<std::string> ids;
    if (const auto list = m.find("participants"); list != m.end() && list->is_array())
      for (const auto& id : *list)
        if (id.is_string()) ids.push_back(id.get<std::string>());
    room_.PeersDisconnected(ids);
  } else if (type == "relay_refused") {
    Log("message refused by the server: " + StringOf(m, "reason"));
  } else if (type == "error") {
    pendingScores_.erase(IntOf(m, "id", -1));
    const std::string code = StringOf(m, "code");
    if (code == "replaced") {
      Log("signed in again elsewhere: the server closes this connection");
    } else if (code == "no_finished_match" || code == "score_too_high") {
      // The game's running total is ahead of the server's (a match the server did not
      // see end, such as one against a stand-in rival): the login event again makes the
      // game load the server's total, so the next report starts from it.
      Log("the server refused a score (" + code + "): loading its total again");
      RaiseLogin(true);
    } else {
      Log("the server refused a request: " + code);
    }
  } else if (type == "shutdown") {
    Log("the game services are shutting down");
  }
  // score_reported, signed_out and kinds added later need nothing here.
}

}  // namespace platform
