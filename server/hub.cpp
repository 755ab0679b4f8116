#include "hub.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "log.h"
#include "platform/game_services_protocol.h"

namespace marivo_server {

namespace protocol = services_protocol;
using json = nlohmann::json;

namespace {

constexpr size_t kSecretBytes = 32;
constexpr size_t kAccountBytes = 12;
constexpr size_t kMaxSignInBuckets = 10000;

std::string Dump(const json& message) { return message.dump(-1, ' ', false, json::error_handler_t::replace); }

// A field of the expected type, or nothing; the caller decides whether it was required.
const json* Field(const json& m, const char* key) {
  const auto found = m.find(key);
  return found == m.end() ? nullptr : &*found;
}
std::optional<std::string> StringField(const json& m, const char* key, size_t maxBytes) {
  const json* f = Field(m, key);
  if (!f || !f->is_string()) return std::nullopt;
  const auto& s = f->get_ref<const std::string&>();
  if (s.size() > maxBytes) return std::nullopt;
  return s;
}
std::optional<int64_t> IntField(const json& m, const char* key) {
  const json* f = Field(m, key);
  if (!f || !f->is_number_integer()) return std::nullopt;
  if (f->is_number_unsigned() && f->get<uint64_t>() > static_cast<uint64_t>(INT64_MAX)) return std::nullopt;
  return f->get<int64_t>();
}
bool IsHex(const std::string& s) { return !s.empty() && s.find_first_not_of("0123456789abcdef") == std::string::npos; }

// Copies the request's id into its answer, so a client can match them.
json Answer(const char* type, const json& request) {
  json answer = {{"type", type}};
  if (const json* id = Field(request, "id"); id && id->is_number_integer()) answer["id"] = *id;
  return answer;
}

Verdict Malformed(const std::string& what) { return Verdict::Close(CloseCode::InvalidData, what); }

}  // namespace

std::string HashSecret(std::string_view secret) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(secret.data(), secret.size(), digest, &length, EVP_sha256(), nullptr) != 1)
    throw std::runtime_error("SHA-256 failed");
  return std::string(reinterpret_cast<char*>(digest), length);
}

std::string RandomHex(size_t bytes) {
  std::string raw(bytes, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(raw.data()), static_cast<int>(bytes)) != 1)
    throw std::runtime_error("the random generator failed");
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned char c : raw) hex += {kDigits[c >> 4], kDigits[c & 15]};
  return hex;
}

struct Hub::Connection {
  enum class State { Idle, Queued, InRoom };
  uint64_t id = 0;
  std::shared_ptr<Peer> peer;
  int version = 0;  // 0 until the hello
  TokenBucket messages;
  std::string account;  // empty until signed in
  std::string name;
  State state = State::Idle;
  std::string room;
  std::string participantId;
  bool signingIn = false;
  uint32_t variant = 0;  // of the search, while queued  // a sign-in or registration waits for the account store

  void Send(const json& message) const { peer->SendText(Dump(message)); }
};

Hub::Hub(Stores stores, Limits limits) : stores_(std::move(stores)), limits_(limits) {
  if (stores_.cluster) stores_.cluster->Attach(*this);
  handlers_ = {
      {"hello", &Hub::Hello},          {"register", &Hub::Register},      {"sign_in", &Hub::SignIn},
      {"sign_out", &Hub::SignOut},     {"load_score", &Hub::LoadScore},   {"report_score", &Hub::ReportScore},
      {"top_scores", &Hub::TopScores}, {"quick_match", &Hub::QuickMatch}, {"leave", &Hub::Leave},
  };
}

Hub::~Hub() {
  if (stores_.cluster) stores_.cluster->Detach();
}

void Hub::Resume(uint64_t id, const std::function<void(Connection&)>& then) {
  std::lock_guard lock(mutex_);
  if (Connection* c = Find(id)) then(*c);
}

void Hub::StorageFailed(Connection& c, const json& request, const std::string& error) {
  LogLine("storage failure: " + error);
  json answer = Answer("error", request);
  answer["code"] = "storage";
  answer["message"] = "the server could not reach its storage";
  c.Send(answer);
}

bool Hub::Local(const RoomMember& m) const {
  return m.node.empty() || (stores_.cluster && m.node == stores_.cluster->NodeId());
}

uint64_t Hub::Connect(std::shared_ptr<Peer> peer, SteadyTime now) {
  std::lock_guard lock(mutex_);
  auto c = std::make_unique<Connection>();
  c->id = nextId_++;
  c->peer = std::move(peer);
  c->messages = TokenBucket(limits_.messagesPerSecond, limits_.messageBurst, now);
  const uint64_t id = c->id;
  connections_[id] = std::move(c);
  if (draining_) {
    connections_[id]->Send({{"type", "shutdown"}, {"reason", "draining"}});
    connections_[id]->peer->Close(CloseCode::GoingAway, "draining");
  }
  return id;
}

Hub::Connection* Hub::Find(uint64_t id) {
  const auto found = connections_.find(id);
  return found == connections_.end() ? nullptr : found->second.get();
}

std::optional<Verdict> Hub::Admit(Connection* c, SteadyTime now) {
  if (!c) return Verdict::Close(CloseCode::Normal, "gone");
  if (!c->messages.Take(now)) {
    LogLine("closed " + c->peer->Address() + ": message rate limit");
    return Verdict::Close(CloseCode::Policy, "message rate limit");
  }
  return std::nullopt;
}

Verdict Hub::OnText(uint64_t id, std::string_view text, SteadyTime now) {
  std::lock_guard lock(mutex_);
  Connection* c = Find(id);
  if (auto refused = Admit(c, now)) return *refused;
  if (draining_) return Verdict::Keep();
  const json message = json::parse(text, nullptr, false);
  if (message.is_discarded() || !message.is_object()) return Malformed("not a JSON object");
  const auto type = StringField(message, "type", 32);
  if (!type) return Malformed("no message type");
  const auto handler = handlers_.find(*type);
  if (handler == handlers_.end()) return Malformed("unknown message type");
  if (c->version == 0 && *type != "hello") return Verdict::Close(CloseCode::Policy, "hello first");
  try {
    return (this->*(handler->second))(*c, message, now);
  } catch (const StorageError& e) {
    StorageFailed(*c, message, e.what());
    return Verdict::Keep();
  }
}

Verdict Hub::OnBinary(uint64_t id, std::string_view frame, SteadyTime now) {
  std::lock_guard lock(mutex_);
  Connection* c = Find(id);
  if (auto refused = Admit(c, now)) return *refused;
  if (c->version == 0) return Verdict::Close(CloseCode::Policy, "hello first");
  const auto relay = protocol::DecodeRelayFrame(frame);
  if (!relay) return Malformed("bad relay frame");
  const std::string target(relay->participantId);
  const auto refuse = [&](const char* reason) {
    c->Send({{"type", "relay_refused"}, {"reason", reason}, {"participant", target}, {"size", relay->payload.size()}});
    return Verdict::Keep();
  };
  if (draining_ || c->state != Connection::State::InRoom) return refuse("no_room");
  if (relay->payload.empty()) return refuse("empty");
  if (relay->payload.size() > protocol::kMaxPayload) return refuse("too_large");
  if (target == c->participantId) return refuse("unknown_participant");
  const auto member = stores_.rooms->Route(c->room, target);
  if (member && !Local(*member)) {
    stores_.cluster->Relay(c->room, c->participantId, target, std::string(relay->payload));
    return Verdict::Keep();
  }
  Connection* receiver = member ? Find(member->connection) : nullptr;
  if (!receiver) return refuse("unknown_participant");
  receiver->peer->SendBinary(protocol::EncodeRelayFrame(c->participantId, relay->payload));
  return Verdict::Keep();
}

Verdict Hub::Hello(Connection& c, const json& m, SteadyTime) {
  if (c.version != 0) return Verdict::Close(CloseCode::Policy, "second hello");
  const auto highest = IntField(m, "version");
  const auto lowest = IntField(m, "min_version").value_or(highest.value_or(0));
  if (!highest) return Malformed("hello without a version");
  const int64_t chosen = std::min<int64_t>(*highest, protocol::kMaxVersion);
  if (chosen < protocol::kMinVersion || chosen < lowest) {
    c.Send({{"type", "version_refused"}, {"min_version", protocol::kMinVersion}, {"version", protocol::kMaxVersion}});
    return Verdict::Close(CloseCode::Policy, "no common protocol version");
  }
  c.version = static_cast<int>(chosen);
  c.Send({{"type", "welcome"},
          {"version", c.version},
          {"heartbeat_ms", limits_.heartbeatTimeout.count()},
          {"max_payload", protocol::kMaxPayload},
          {"max_frame", limits_.maxFrameBytes}});
  return Verdict::Keep();
}

bool Hub::SignInAllowed(Connection& c, SteadyTime now) {
  if (signInBuckets_.size() > kMaxSignInBuckets) {
    for (auto it = signInBuckets_.begin(); it != signInBuckets_.end();)
      it = it->second.Full(now) ? signInBuckets_.erase(it) : std::next(it);
  }
  auto [bucket, added] = signInBuckets_.try_emplace(c.peer->Address());
  if (added) bucket->second = TokenBucket(limits_.signInsPerMinute / 60.0, limits_.signInBurst, now);
  if (bucket->second.Take(now)) return true;
  LogLine("sign-in refused for " + c.peer->Address() + ": too many attempts");
  c.Send({{"type", "sign_in_failed"}, {"reason", "rate_limited"}});
  return false;
}

void Hub::FinishSignIn(Connection& c, const std::string& account, const std::string& name, const std::string& secret) {
  c.account = account;
  c.name = name;
  json answer = {{"type", "signed_in"}, {"account", account}, {"name", name}};
  if (!secret.empty()) answer["secret"] = secret;
  c.Send(answer);
}

Verdict Hub::Register(Connection& c, const json& m, SteadyTime now) {
  const auto name = StringField(m, "name", 4 * protocol::kMaxNameLength * 4);
  if (!name) return Malformed("register without a name");
  if (!c.account.empty() || c.signingIn) {
    c.Send({{"type", "error"}, {"code", "already_signed_in"}});
    return Verdict::Keep();
  }
  if (!SignInAllowed(c, now)) return Verdict::Keep();
  c.signingIn = true;
  TryRegister(c.id, m, protocol::CleanDisplayName(*name), RandomHex(kSecretBytes), 4);
  return Verdict::Keep();
}

// A fresh id is refused only when another device drew the same one: a few tries.
void Hub::TryRegister(uint64_t id, const json& m, const std::string& name, const std::string& secret, int tries) {
  const std::string account = RandomHex(kAccountBytes);
  stores_.accounts->Create({account, HashSecret(secret), name}, [=, this](Stored<bool> created) {
    Resume(id, [&](Connection& c) {
      if (created.Ok() && !created.value && tries > 1) return TryRegister(id, m, name, secret, tries - 1);
      c.signingIn = false;
      if (!created.Ok() || !created.value)
        return StorageFailed(c, m, created.Ok() ? "no free account id" : created.error);
      FinishSignIn(c, account, name, secret);
    });
  });
}

Verdict Hub::SignIn(Connection& c, const json& m, SteadyTime now) {
  const auto account = StringField(m, "account", 64);
  const auto secret = StringField(m, "secret", 256);
  const auto name = StringField(m, "name", 4 * protocol::kMaxNameLength * 4);
  if (!account || !secret) return Malformed("sign_in without account and secret");
  if (!c.account.empty() || c.signingIn) {
    c.Send({{"type", "error"}, {"code", "already_signed_in"}});
    return Verdict::Keep();
  }
  if (!SignInAllowed(c, now)) return Verdict::Keep();
  if (!IsHex(*account)) {
    c.Send({{"type", "sign_in_failed"}, {"reason", "unknown_account"}});
    return Verdict::Keep();
  }
  c.signingIn = true;
  const std::string hash = HashSecret(*secret);
  const std::optional<std::string> wanted = name ? std::optional(protocol::CleanDisplayName(*name)) : std::nullopt;
  stores_.accounts->Find(
      *account, [this, id = c.id, m, account = *account, hash, wanted](Stored<std::optional<AccountRecord>> found) {
        Resume(id, [&](Connection& c) {
          c.signingIn = false;
          if (!found.Ok()) return StorageFailed(c, m, found.error);
          const auto& record = found.value;
          if (!record) return c.Send({{"type", "sign_in_failed"}, {"reason", "unknown_account"}});
          if (hash.size() != record->secretHash.size() ||
              CRYPTO_memcmp(hash.data(), record->secretHash.data(), hash.size()) != 0) {
            LogLine("sign-in refused for account " + account + " from " + c.peer->Address() + ": wrong secret");
            return c.Send({{"type", "sign_in_failed"}, {"reason", "bad_secret"}});
          }
          const std::string cleaned = wanted.value_or(record->name);
          if (cleaned != record->name)
            stores_.accounts->Rename(account, cleaned, [account](Stored<bool> renamed) {
              if (!renamed.Ok()) LogLine("storage failure: renaming account " + account + ": " + renamed.error);
            });
          FinishSignIn(c, account, cleaned, "");
        });
      });
  return Verdict::Keep();
}

Verdict Hub::SignOut(Connection& c, const json&, SteadyTime) {
  if (c.state != Connection::State::Idle) {
    Withdraw(c, false);
    c.Send({{"type", "left_room"}});
  }
  c.account.clear();
  c.name.clear();
  c.Send({{"type", "signed_out"}});
  return Verdict::Keep();
}

template <class T>
Then<T> Hub::SendWhenStored(uint64_t id, json request, json answer, std::function<void(json&, const T&)> complete) {
  return [this, id, request = std::move(request), answer = std::move(answer),
          complete = std::move(complete)](Stored<T> stored) mutable {
    Resume(id, [&](Connection& c) {
      if (!stored.Ok()) return StorageFailed(c, request, stored.error);
      complete(answer, stored.value);
      c.Send(answer);
    });
  };
}

std::optional<json> Hub::LeaderboardAnswer(Connection& c, const json& request, const char* type,
                                           const std::string& board, const char* refusal) {
  json answer = Answer(type, request);
  answer["leaderboard"] = board;
  const char* code = c.account.empty()                ? "not_signed_in"
                     : board != protocol::kScoreboard ? "unknown_leaderboard"
                                                      : refusal;
  if (!code) return answer;
  answer["type"] = "error";
  answer["code"] = code;
  c.Send(answer);
  return std::nullopt;
}

Verdict Hub::LoadScore(Connection& c, const json& m, SteadyTime) {
  const auto board = StringField(m, "leaderboard", 64);
  if (!board) return Malformed("load_score without a leaderboard");
  auto answer = LeaderboardAnswer(c, m, "score", *board);
  if (!answer) return Verdict::Keep();
  stores_.leaderboard->Load(*board, c.account,
                            SendWhenStored<Standing>(c.id, m, std::move(*answer), [](json& a, const Standing& s) {
                              a["score"] = s.score.value_or(0);
                              a["rank"] = s.rank ? json(*s.rank) : json(nullptr);
                            }));
  return Verdict::Keep();
}

Verdict Hub::ReportScore(Connection& c, const json& m, SteadyTime) {
  const auto board = StringField(m, "leaderboard", 64);
  const auto score = IntField(m, "score");
  if (!board || !score) return Malformed("report_score without leaderboard and score");
  auto answer = LeaderboardAnswer(c, m, "score_reported", *board, *score < 0 ? "bad_score" : nullptr);
  if (!answer) return Verdict::Keep();
  stores_.leaderboard->Report(
      *board, c.account, *score,
      SendWhenStored<int64_t>(c.id, m, std::move(*answer), [](json& a, const int64_t& best) { a["best"] = best; }));
  return Verdict::Keep();
}

Verdict Hub::TopScores(Connection& c, const json& m, SteadyTime) {
  const auto board = StringField(m, "leaderboard", 64);
  const auto count = IntField(m, "count");
  if (!board || !count) return Malformed("top_scores without leaderboard and count");
  auto opened = LeaderboardAnswer(c, m, "top_scores", *board);
  if (!opened) return Verdict::Keep();
  json answer = std::move(*opened);
  const int n = static_cast<int>(std::clamp<int64_t>(*count, 1, protocol::kMaxTopEntries));
  const std::string account = c.account, name = c.name;
  stores_.leaderboard->Top(
      *board, n,
      [this, id = c.id, m, answer, board = *board, account, name](Stored<std::vector<ScoreEntry>> top) mutable {
        if (!top.Ok()) return Resume(id, [&](Connection& c) { StorageFailed(c, m, top.error); });
        json entries = json::array();
        for (const auto& e : top.value)
          entries.push_back({{"rank", e.rank}, {"name", e.name}, {"score", e.score}, {"self", e.account == account}});
        answer["entries"] = std::move(entries);
        stores_.leaderboard->Load(
            board, account, SendWhenStored<Standing>(id, m, answer, [name](json& a, const Standing& self) {
              a["self"] =
                  self.rank ? json{{"rank", *self.rank}, {"score", *self.score}, {"name", name}} : json(nullptr);
            }));
      });
  return Verdict::Keep();
}

Verdict Hub::QuickMatch(Connection& c, const json& m, SteadyTime) {
  const auto variant = IntField(m, "variant");
  const auto minPlayers = IntField(m, "min_players").value_or(2);
  const auto maxPlayers = IntField(m, "max_players").value_or(2);
  const auto bitmask = IntField(m, "exclusive_bitmask").value_or(0);
  if (!variant) return Malformed("quick_match without a variant");
  const auto fail = [&](const char* reason) {
    c.Send({{"type", "room_connected"}, {"success", false}, {"reason", reason}});
    return Verdict::Keep();
  };
  if (c.account.empty()) return fail("not_signed_in");
  if (c.state != Connection::State::Idle) return fail("busy");
  if (*variant < 0 || *variant > static_cast<int64_t>(protocol::kMaxVariant)) return fail("bad_variant");
  // Rooms hold exactly two players, and the exclusive roles are not offered.
  if (minPlayers != 2 || maxPlayers != 2 || bitmask != 0) return fail("unsupported_request");
  if (stores_.cluster) {
    // The rival may sit on any node: the answer comes through Matched or SearchFailed.
    if (!stores_.cluster->Available()) return fail("unavailable");
    // Progress is sent once Redis has queued the request (Queued), so that, as on one
    // node, a request asked after it is listed after it.
    c.state = Connection::State::Queued;
    c.variant = static_cast<uint32_t>(*variant);
    stores_.cluster->Search(static_cast<uint32_t>(*variant), c.id, c.name);
    return Verdict::Keep();
  }
  const auto other = stores_.matchQueue->Join(static_cast<uint32_t>(*variant), c.id);
  if (!other) {
    c.state = Connection::State::Queued;
    c.Send({{"type", "room_setup_progress"}, {"percent", 20}});
    return Verdict::Keep();
  }
  Connection* first = Find(*other);
  if (!first) {
    // The waiting request's connection is gone without withdrawing it: take its place.
    stores_.matchQueue->Cancel(*other);
    stores_.matchQueue->Join(static_cast<uint32_t>(*variant), c.id);
    c.state = Connection::State::Queued;
    return Verdict::Keep();
  }
  OpenRoom(*first, c);
  return Verdict::Keep();
}

void Hub::OpenRoom(Connection& first, Connection& second) {
  const std::string room = RandomHex(8);
  const std::vector<RoomMember> members = {{"p" + RandomHex(6), first.id, first.name, ""},
                                           {"p" + RandomHex(6), second.id, second.name, ""}};
  EnterRoom(first, room, members);
  EnterRoom(second, room, members);
}

void Hub::EnterRoom(Connection& c, const std::string& room, const std::vector<RoomMember>& members) {
  json participants = json::array();
  for (const auto& m : members) {
    participants.push_back({{"id", m.participantId}, {"name", m.name}, {"status", "joined"}});
    if (m.connection == c.id && Local(m)) c.participantId = m.participantId;
  }
  c.state = Connection::State::InRoom;
  c.room = room;
  if (stores_.rooms->Members(room).empty()) stores_.rooms->Create(room, members);
  c.Send({{"type", "room_connected"},
          {"success", true},
          {"room", room},
          {"self", c.participantId},
          {"participants", participants}});
}

Verdict Hub::Leave(Connection& c, const json&, SteadyTime) {
  if (c.state == Connection::State::Queued)
    c.Send({{"type", "room_connected"}, {"success", false}, {"reason", "left"}});
  Withdraw(c, false);
  c.Send({{"type", "left_room"}});
  return Verdict::Keep();
}

void Hub::Withdraw(Connection& c, bool disconnected) {
  if (c.state == Connection::State::Queued) {
    if (stores_.cluster)
      stores_.cluster->Cancel(c.id);
    else
      stores_.matchQueue->Cancel(c.id);
  }
  if (c.state == Connection::State::InRoom) {
    stores_.rooms->Remove(c.room, c.participantId);
    bool remote = false;
    for (const auto& member : stores_.rooms->Members(c.room)) {
      if (!Local(member)) {
        remote = true;
        continue;
      }
      Connection* other = Find(member.connection);
      if (!other) continue;
      if (disconnected)
        other->Send({{"type", "peers_disconnected"}, {"participants", json::array({c.participantId})}});
      else
        other->Send({{"type", "participant_left"},
                     {"participant", {{"id", c.participantId}, {"name", c.name}, {"status", "left"}}}});
    }
    if (remote) {
      stores_.cluster->Depart(c.room, c.participantId, disconnected);
      ForgetIfNoneHere(c.room);
    }
  }
  c.state = Connection::State::Idle;
  c.room.clear();
  c.participantId.clear();
}

void Hub::ForgetIfNoneHere(const std::string& room) {
  const auto members = stores_.rooms->Members(room);
  if (std::any_of(members.begin(), members.end(), [&](const RoomMember& m) { return Local(m); })) return;
  for (const auto& m : members) stores_.rooms->Remove(room, m.participantId);
}

void Hub::Matched(uint64_t connection, const std::string& room, const std::vector<RoomMember>& members) {
  std::lock_guard lock(mutex_);
  Connection* c = Find(connection);
  if (c && c->state == Connection::State::Queued && !draining_) {
    if (abandoned_.erase(room)) {
      // The rival on this node went away before it heard of the room: search again.
      stores_.cluster->Search(c->variant, c->id, c->name);
      return;
    }
    EnterRoom(*c, room, members);
    return;
  }
  // Its player went away while the room was being made: the rest of the room hears so.
  const auto self = std::find_if(members.begin(), members.end(),
                                 [&](const RoomMember& m) { return m.connection == connection && Local(m); });
  if (self == members.end()) return;
  bool localRival = false, remoteRival = false;
  for (const auto& m : members)
    if (m.participantId != self->participantId) (Local(m) ? localRival : remoteRival) = true;
  if (remoteRival) stores_.cluster->Depart(room, self->participantId, true);
  if (!localRival) return;
  if (stores_.rooms->Members(room).empty()) {
    abandoned_.insert(room);
    return;
  }
  stores_.rooms->Remove(room, self->participantId);
  for (const auto& m : stores_.rooms->Members(room))
    if (Connection* other = Local(m) ? Find(m.connection) : nullptr)
      other->Send({{"type", "peers_disconnected"}, {"participants", json::array({self->participantId})}});
}

void Hub::Queued(uint64_t connection) {
  std::lock_guard lock(mutex_);
  Connection* c = Find(connection);
  if (c && c->state == Connection::State::Queued) c->Send({{"type", "room_setup_progress"}, {"percent", 20}});
}

void Hub::SearchFailed(uint64_t connection, const std::string& reason) {
  std::lock_guard lock(mutex_);
  Connection* c = Find(connection);
  if (!c || c->state != Connection::State::Queued) return;
  c->state = Connection::State::Idle;
  c->Send({{"type", "room_connected"}, {"success", false}, {"reason", reason}});
}

void Hub::RelayArrived(const std::string& room, const std::string& from, const std::string& to,
                       const std::string& payload) {
  std::lock_guard lock(mutex_);
  const auto sender = stores_.rooms->Route(room, from);
  const auto member = stores_.rooms->Route(room, to);
  if (!sender || Local(*sender) || !member || !Local(*member)) return;
  Connection* receiver = Find(member->connection);
  if (!receiver || receiver->state != Connection::State::InRoom || receiver->room != room) return;
  receiver->peer->SendBinary(protocol::EncodeRelayFrame(from, payload));
}

void Hub::MemberGone(const std::string& room, const std::string& participant, bool disconnected) {
  std::lock_guard lock(mutex_);
  const auto gone = stores_.rooms->Route(room, participant);
  if (!gone || Local(*gone)) return;
  stores_.rooms->Remove(room, participant);
  for (const auto& m : stores_.rooms->Members(room)) {
    Connection* other = Local(m) ? Find(m.connection) : nullptr;
    if (!other) continue;
    if (disconnected)
      other->Send({{"type", "peers_disconnected"}, {"participants", json::array({participant})}});
    else
      other->Send({{"type", "participant_left"},
                   {"participant", {{"id", participant}, {"name", gone->name}, {"status", "left"}}}});
  }
  ForgetIfNoneHere(room);
}

void Hub::Availability(bool up) {
  std::lock_guard lock(mutex_);
  if (!up) LogLine("matchmaking paused: the shared store cannot be reached");
  for (auto& [id, c] : connections_)
    if (c->version != 0) c->Send({{"type", "matchmaking"}, {"available", up}});
}

void Hub::Disconnect(uint64_t id, DisconnectCause cause) {
  std::lock_guard lock(mutex_);
  Connection* c = Find(id);
  if (!c) return;
  if (cause == DisconnectCause::TimedOut) LogLine("heartbeat timeout: " + c->peer->Address());
  Withdraw(*c, true);
  connections_.erase(id);
}

void Hub::Drain() {
  std::lock_guard lock(mutex_);
  if (draining_) return;
  draining_ = true;
  LogLine("draining: " + std::to_string(connections_.size()) + " connections, " +
          std::to_string(stores_.rooms->RoomCount()) + " rooms");
  for (auto& [id, c] : connections_) {
    if (c->state == Connection::State::Queued) {
      if (stores_.cluster)
        stores_.cluster->Cancel(c->id);
      else
        stores_.matchQueue->Cancel(c->id);
      c->Send({{"type", "room_connected"}, {"success", false}, {"reason", "shutting_down"}});
    }
    if (c->state == Connection::State::InRoom) {
      const auto members = stores_.rooms->Members(c->room);
      if (std::any_of(members.begin(), members.end(), [&](const RoomMember& m) { return !Local(m); }))
        stores_.cluster->Depart(c->room, c->participantId, false);
    }
    if (c->state != Connection::State::Idle) {
      stores_.rooms->Remove(c->room, c->participantId);
      ForgetIfNoneHere(c->room);
      c->Send({{"type", "left_room"}, {"reason", "shutting_down"}});
    }
    c->state = Connection::State::Idle;
    c->Send({{"type", "shutdown"}, {"reason", "draining"}});
    c->peer->Close(CloseCode::GoingAway, "draining");
  }
}

void Hub::AbortAll() {
  std::lock_guard lock(mutex_);
  for (auto& [id, c] : connections_) c->peer->Abort();
}

size_t Hub::ConnectionCount() {
  std::lock_guard lock(mutex_);
  return connections_.size();
}

size_t Hub::RoomCount() {
  std::lock_guard lock(mutex_);
  return stores_.rooms->RoomCount();
}

}  // namespace marivo_server
