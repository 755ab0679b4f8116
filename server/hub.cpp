#include "hub.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <nlohmann/json.hpp>
#include <deque>
#include <stdexcept>
#include <vector>

#include "log.h"
#include "memory_stores.h"
#include "platform/game_services_protocol.h"

namespace marivo_server {

namespace protocol = services_protocol;
using json = nlohmann::json;

namespace {

constexpr size_t kSecretBytes = 32;
constexpr size_t kAccountBytes = 12;
// Buckets kept per address or account before full ones are forgotten.
constexpr size_t kMaxBuckets = 10000;
using protocol::kRejoinVersion;
constexpr size_t kRejoinTokenBytes = 16;
// Relay frames kept for a player that can rejoin, the newest first to stay: what may have
// been lost with its connection, and what is sent to it while it is away.
constexpr size_t kReplayFrames = 256;
constexpr size_t kReplayBytes = 64 * 1024;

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

// Every field a request may carry and its JSON type: a field present with another type
// breaks the schema (closed with 1007), optional or not.
enum class Kind { Integer, String };
constexpr std::pair<const char*, Kind> kFieldKinds[] = {
    {"id", Kind::Integer},
    {"version", Kind::Integer},
    {"min_version", Kind::Integer},
    {"name", Kind::String},
    {"account", Kind::String},
    {"secret", Kind::String},
    {"leaderboard", Kind::String},
    {"score", Kind::Integer},
    {"count", Kind::Integer},
    {"variant", Kind::Integer},
    {"min_players", Kind::Integer},
    {"max_players", Kind::Integer},
    {"exclusive_bitmask", Kind::Integer},
    {"room", Kind::String},
    {"participant", Kind::String},
    {"token", Kind::String},
    {"received", Kind::Integer},
};
const char* WronglyTyped(const json& m) {
  for (const auto& [key, kind] : kFieldKinds) {
    const json* f = Field(m, key);
    if (f && !(kind == Kind::Integer ? f->is_number_integer() : f->is_string())) return key;
  }
  return nullptr;
}

// Takes a token from the bucket kept for `key`, making it when new; forgets full buckets
// once there are many.
bool TakeFrom(std::unordered_map<std::string, TokenBucket>& buckets, const std::string& key, double perMinute,
              double burst, SteadyTime now) {
  if (buckets.size() > kMaxBuckets) {
    for (auto it = buckets.begin(); it != buckets.end();) it = it->second.Full(now) ? buckets.erase(it) : std::next(it);
  }
  auto [bucket, added] = buckets.try_emplace(key);
  if (added) bucket->second = TokenBucket(perMinute / 60.0, burst, now);
  return bucket->second.Take(now);
}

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

// A participant's place in a room: what the relay path delivers to, whichever connection
// holds it (the one that entered the room, then the one that rejoined it). Under `mutex`.
struct Hub::Seat {
  std::mutex mutex;
  std::string room;
  bool open = true;        // until the participant leaves the room (or is gone for good)
  ConnectionPtr holder;    // null while the participant is away
  bool keepsReplay = false;  // a client that can rejoin
  // Its player has entered the room (a seat may be made first, for its rival's route, when
  // the cluster tells the two players of a room apart).
  bool entered = false;
  uint64_t delivered = 0;  // relay frames handed to this participant in the room
  std::deque<std::string> replay;  // the last of them, encoded, the newest at the back
  size_t replayBytes = 0;
  // Relay frames the participant's connections sent in the room (refused ones too): a
  // rejoining client resends what came after them.
  std::atomic<uint64_t> sent{0};
};

struct Hub::Connection {
  enum class State { Idle, Queued, InRoom };
  // Set once.
  uint64_t id = 0;
  std::shared_ptr<Peer> peer;
  std::string who;  // "connection <id> (<address>)", for the log

  // Under the hub's control lock.
  std::string account;  // empty until signed in
  std::string name;
  State state = State::Idle;
  std::string room;
  std::string participantId;
  bool signingIn = false;          // a sign-in or registration waits for the account store
  uint32_t variant = 0;            // of the search, while queued
  SteadyTime queuedSince{};        // when the search began
  std::optional<json> heldReport;  // a score report made in a room, taken when its match ends
  std::string endedRoom;           // the room whose match has ended for this account
  std::string rejoinToken;         // of the room, for a client that can rejoin

  // Under `relay`: what the relay path reads. `version` is written under both locks.
  struct Route {
    std::string participantId;
    SeatPtr local;  // null for a member on another node
  };
  std::mutex relay;
  TokenBucket messages;
  int version = 0;  // 0 until the hello
  std::string relayRoom;
  std::string relayParticipant;
  std::vector<Route> routes;  // the other members of the room
  SeatPtr seat;               // this connection's own place in the room

  void Send(const json& message) const { peer->SendText(Dump(message)); }
};

namespace {
// Storage work queued while this thread holds a hub's control lock.
struct PendingWork {
  const void* hub = nullptr;
  std::vector<std::function<void()>> work;
};
thread_local PendingWork* tPending = nullptr;
}  // namespace

// The control lock. The outermost guard of a thread, once it has let go of the lock, runs
// the storage work queued under it, so no store is asked while the lock is held.
class Hub::Guard {
 public:
  explicit Guard(Hub& hub) : lock_(hub.mutex_) {
    if (tPending && tPending->hub == &hub) return;
    outer_ = tPending;
    mine_.hub = &hub;
    tPending = &mine_;
    outermost_ = true;
  }
  ~Guard() {
    if (!outermost_) return;
    tPending = outer_;
    lock_.unlock();
    for (auto& work : mine_.work) {
      try {
        work();
      } catch (const std::exception& e) {
        LogEvent("storage failure", e.what());
      }
    }
  }
  Guard(const Guard&) = delete;
  Guard& operator=(const Guard&) = delete;

 private:
  std::unique_lock<std::recursive_mutex> lock_;
  PendingWork* outer_ = nullptr;
  PendingWork mine_;
  bool outermost_ = false;
};

void Hub::Later(std::function<void()> work) {
  if (tPending && tPending->hub == this) return tPending->work.push_back(std::move(work));
  work();  // not under the lock (a caller outside any guard)
}

Hub::Hub(Stores stores, Limits limits) : stores_(std::move(stores)), limits_(limits) {
  if (!stores_.credits) stores_.credits = std::make_unique<MemoryCredits>();
  if (stores_.cluster) stores_.cluster->Attach(*this);
  handlers_ = {
      {"hello", &Hub::Hello},          {"register", &Hub::Register},      {"sign_in", &Hub::SignIn},
      {"sign_out", &Hub::SignOut},     {"load_score", &Hub::LoadScore},   {"report_score", &Hub::ReportScore},
      {"top_scores", &Hub::TopScores}, {"quick_match", &Hub::QuickMatch}, {"leave", &Hub::Leave},
      {"rejoin", &Hub::Rejoin},
  };
}

Hub::~Hub() {
  if (stores_.cluster) stores_.cluster->Detach();
}

Hub::ConnectionPtr Hub::Lookup(uint64_t id) {
  Shard& shard = shards_[id % kShards];
  std::lock_guard lock(shard.mutex);
  const auto found = shard.connections.find(id);
  return found == shard.connections.end() ? nullptr : found->second;
}

Hub::Connection* Hub::Find(uint64_t id) { return Lookup(id).get(); }

template <class F>
void Hub::ForEachConnection(F&& f) {
  std::vector<ConnectionPtr> all;
  for (Shard& shard : shards_) {
    std::lock_guard lock(shard.mutex);
    for (auto& [id, c] : shard.connections) all.push_back(c);
  }
  for (auto& c : all) f(*c);
}

void Hub::Resume(uint64_t id, const std::function<void(Connection&)>& then) {
  Guard guard(*this);
  if (Connection* c = Find(id)) then(*c);
}

void Hub::StorageFailed(Connection& c, const json& request, const std::string& error) {
  LogEvent("storage failure", c.who + ": " + error);
  json answer = Answer("error", request);
  answer["code"] = "storage";
  answer["message"] = "the server could not reach its storage";
  c.Send(answer);
}

bool Hub::Local(const RoomMember& m) const {
  return m.node.empty() || (stores_.cluster && m.node == stores_.cluster->NodeId());
}

uint64_t Hub::Connect(std::shared_ptr<Peer> peer, SteadyTime now) {
  auto c = std::make_shared<Connection>();
  c->id = nextId_++;
  c->peer = std::move(peer);
  c->who = "connection " + std::to_string(c->id) + " (" + c->peer->Address() + ")";
  c->messages = TokenBucket(limits_.messagesPerSecond, limits_.messageBurst, now);
  const uint64_t id = c->id;
  {
    Shard& shard = shards_[id % kShards];
    std::lock_guard lock(shard.mutex);
    shard.connections[id] = c;
  }
  ++connectionCount_;
  if (draining_) {
    c->Send({{"type", "shutdown"}, {"reason", "draining"}});
    c->peer->Close(CloseCode::GoingAway, "draining");
  }
  return id;
}

namespace {
// Takes a message token under the connection's relay lock; the verdict when none is left.
template <class C>
std::optional<Verdict> TakeMessage(C& c, SteadyTime now) {
  if (c.messages.Take(now)) return std::nullopt;
  LogEvent("closed: message rate limit", c.who);
  return Verdict::Close(CloseCode::Policy, "message rate limit");
}
}  // namespace

Verdict Hub::OnPing(uint64_t id, SteadyTime now) {
  const ConnectionPtr c = Lookup(id);
  if (!c) return Verdict::Close(CloseCode::Normal, "gone");
  std::lock_guard lock(c->relay);
  return TakeMessage(*c, now).value_or(Verdict::Keep());
}

Verdict Hub::OnText(uint64_t id, std::string_view text, SteadyTime now) {
  const ConnectionPtr c = Lookup(id);
  if (!c) return Verdict::Close(CloseCode::Normal, "gone");
  {
    std::lock_guard lock(c->relay);
    if (auto refused = TakeMessage(*c, now)) return *refused;
  }
  if (draining_) return Verdict::Keep();
  const json message = json::parse(text, nullptr, false);
  if (message.is_discarded() || !message.is_object()) return Malformed("not a JSON object");
  const auto type = StringField(message, "type", 32);
  if (!type) return Malformed("no message type");
  const auto handler = handlers_.find(*type);
  if (handler == handlers_.end()) return Malformed("unknown message type");
  if (const char* field = WronglyTyped(message)) return Malformed(std::string("field ") + field + " of the wrong type");
  Guard guard(*this);
  if (c->version == 0 && *type != "hello") return Verdict::Close(CloseCode::Policy, "hello first");
  try {
    return (this->*(handler->second))(*c, message, now);
  } catch (const StorageError& e) {
    StorageFailed(*c, message, e.what());
    return Verdict::Keep();
  }
}

Verdict Hub::OnBinary(uint64_t id, std::string_view frame, SteadyTime now) {
  const ConnectionPtr c = Lookup(id);
  if (!c) return Verdict::Close(CloseCode::Normal, "gone");
  const auto relay = protocol::DecodeRelayFrame(frame);
  SeatPtr receiver;
  std::string room, from;
  const char* refusal = nullptr;
  {
    std::lock_guard lock(c->relay);
    if (auto refused = TakeMessage(*c, now)) return *refused;
    if (c->version == 0) return Verdict::Close(CloseCode::Policy, "hello first");
    if (!relay) return Malformed("bad relay frame");
    if (c->seat) ++c->seat->sent;
    const auto route = std::find_if(c->routes.begin(), c->routes.end(), [&](const Connection::Route& r) {
      return r.participantId == relay->participantId;
    });
    refusal = draining_ || c->relayRoom.empty()               ? "no_room"
              : relay->payload.empty()                        ? "empty"
              : relay->payload.size() > protocol::kMaxPayload ? "too_large"
              : route == c->routes.end()                      ? "unknown_participant"
                                                              : nullptr;
    if (!refusal) {
      receiver = route->local;
      room = c->relayRoom;
      from = c->relayParticipant;
    }
  }
  const auto refuse = [&](const char* reason) {
    c->Send({{"type", "relay_refused"},
             {"reason", reason},
             {"participant", std::string(relay->participantId)},
             {"size", relay->payload.size()}});
    return Verdict::Keep();
  };
  if (refusal) return refuse(refusal);
  if (!receiver) {
    stores_.cluster->Relay(room, from, std::string(relay->participantId), std::string(relay->payload));
    return Verdict::Keep();
  }
  std::string out = protocol::EncodeRelayFrame(from, relay->payload);
  {
    // Under the seat's lock, so nothing reaches it after it has left the room, and a
    // rejoin replays and takes over in one step.
    std::lock_guard lock(receiver->mutex);
    if (receiver->open && receiver->entered && receiver->room == room) {
      ++receiver->delivered;
      if (receiver->keepsReplay) {
        receiver->replayBytes += out.size();
        receiver->replay.push_back(out);
        while (receiver->replay.size() > kReplayFrames || receiver->replayBytes > kReplayBytes) {
          receiver->replayBytes -= receiver->replay.front().size();
          receiver->replay.pop_front();
        }
      }
      if (receiver->holder) receiver->holder->peer->SendBinary(std::move(out));
      return Verdict::Keep();
    }
  }
  return refuse("unknown_participant");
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
  {
    std::lock_guard lock(c.relay);
    c.version = static_cast<int>(chosen);
  }
  c.Send({{"type", "welcome"},
          {"version", c.version},
          {"heartbeat_ms", limits_.heartbeatTimeout.count()},
          {"max_payload", protocol::kMaxPayload},
          {"max_frame", limits_.maxFrameBytes}});
  return Verdict::Keep();
}

bool Hub::RegisterAllowed(Connection& c, SteadyTime now) {
  if (TakeFrom(registerBuckets_, c.peer->Address(), limits_.signInsPerMinute, limits_.signInBurst, now)) return true;
  LogEvent("registration refused: too many attempts", c.who);
  c.Send({{"type", "sign_in_failed"}, {"reason", "rate_limited"}});
  return false;
}

void Hub::SignInFailed(Connection& c, const std::string& account, const char* reason, SteadyTime now) {
  const bool byAddress =
      TakeFrom(failuresByAddress_, c.peer->Address(), limits_.signInsPerMinute, limits_.signInBurst, now);
  const bool byAccount =
      account.empty() || TakeFrom(failuresByAccount_, account, limits_.signInsPerMinute, limits_.signInBurst, now);
  if (byAddress && byAccount) {
    LogEvent("sign-in refused", c.who + (account.empty() ? "" : " for account " + account) + ": " + reason);
    return c.Send({{"type", "sign_in_failed"}, {"reason", reason}});
  }
  LogEvent("sign-in refused: too many failures", c.who + (byAddress ? " for account " + account : " from its address"));
  c.Send({{"type", "sign_in_failed"}, {"reason", "rate_limited"}});
  c.peer->Close(CloseCode::Policy, "too many failed sign-ins");
}

void Hub::FinishSignIn(Connection& c, const std::string& account, const std::string& name, const std::string& secret) {
  // One connection per account: a newer sign-in replaces the older (a device that lost
  // its connection without noticing, or a second device), which is told and closed. The
  // cluster replaces one on another node the same way (Replaced, there).
  if (const auto held = signedIn_.find(account); held != signedIn_.end() && held->second != c.id)
    if (Connection* older = Find(held->second)) Replace(*older, c.who, true);
  signedIn_[account] = c.id;
  if (stores_.cluster) stores_.cluster->SignedIn(account, c.id);
  c.account = account;
  c.name = name;
  c.peer->SignedIn();
  json answer = {{"type", "signed_in"}, {"account", account}, {"name", name}};
  if (!secret.empty()) answer["secret"] = secret;
  c.Send(answer);
}

void Hub::Replace(Connection& older, const std::string& by, bool mayRejoin) {
  LogEvent("sign-in replaced", older.who + " by " + by + " for account " + older.account);
  // A device that lost its connection without the server noticing yet signs in again
  // to rejoin: its place in the room is kept as for any lost connection. (Not for a
  // sign-in on another node: the way back to the room is on this one.)
  if (mayRejoin && Hold(older)) {
    Shard& shard = shards_[older.id % kShards];
    std::lock_guard lock(shard.mutex);
    if (shard.connections.erase(older.id)) --connectionCount_;
  } else {
    Withdraw(older, true);
    DropAccount(older);
  }
  older.Send({{"type", "error"}, {"code", "replaced"}, {"message", "signed in on another connection"}});
  older.peer->Close(CloseCode::Policy, "replaced by a newer sign-in");
}

void Hub::DropAccount(Connection& c) {
  if (const auto held = signedIn_.find(c.account); held != signedIn_.end() && held->second == c.id) {
    signedIn_.erase(held);
    if (stores_.cluster) stores_.cluster->SignedOut(c.account, c.id);
  }
  c.account.clear();
  c.name.clear();
  c.heldReport.reset();
}

Verdict Hub::Register(Connection& c, const json& m, SteadyTime now) {
  // Any length: the name is cleaned and cut to its longest (the frame limit bounds it).
  const auto name = StringField(m, "name", SIZE_MAX);
  if (!name) return Malformed("register without a name");
  if (!c.account.empty() || c.signingIn) {
    c.Send({{"type", "error"}, {"code", "already_signed_in"}});
    return Verdict::Keep();
  }
  if (!RegisterAllowed(c, now)) return Verdict::Keep();
  c.signingIn = true;
  TryRegister(c.id, m, protocol::CleanDisplayName(*name), RandomHex(kSecretBytes), 4);
  return Verdict::Keep();
}

// A fresh id is refused only when another device drew the same one: a few tries.
void Hub::TryRegister(uint64_t id, const json& m, const std::string& name, const std::string& secret, int tries) {
  const std::string account = RandomHex(kAccountBytes);
  Later([=, this] {
    stores_.accounts->Create({account, HashSecret(secret), name}, [=, this](Stored<bool> created) {
      Resume(id, [&](Connection& c) {
        if (created.Ok() && !created.value && tries > 1) return TryRegister(id, m, name, secret, tries - 1);
        c.signingIn = false;
        if (!created.Ok() || !created.value)
          return StorageFailed(c, m, created.Ok() ? "no free account id" : created.error);
        FinishSignIn(c, account, name, secret);
      });
    });
  });
}

Verdict Hub::SignIn(Connection& c, const json& m, SteadyTime now) {
  const auto account = StringField(m, "account", 64);
  const auto secret = StringField(m, "secret", 256);
  const auto name = StringField(m, "name", SIZE_MAX);
  if (!account || !secret) return Malformed("sign_in without account and secret");
  if (!c.account.empty() || c.signingIn) {
    c.Send({{"type", "error"}, {"code", "already_signed_in"}});
    return Verdict::Keep();
  }
  if (!IsHex(*account)) {
    SignInFailed(c, "", "unknown_account", now);
    return Verdict::Keep();
  }
  c.signingIn = true;
  const std::string hash = HashSecret(*secret);
  const std::optional<std::string> wanted = name ? std::optional(protocol::CleanDisplayName(*name)) : std::nullopt;
  Later([this, id = c.id, m, account = *account, hash, wanted] {
    stores_.accounts->Find(account, [this, id, m, account, hash, wanted](Stored<std::optional<AccountRecord>> found) {
      Resume(id, [&](Connection& c) {
        c.signingIn = false;
        if (!found.Ok()) return StorageFailed(c, m, found.error);
        const auto& record = found.value;
        const auto now = std::chrono::steady_clock::now();
        if (!record) return SignInFailed(c, "", "unknown_account", now);
        if (hash.size() != record->secretHash.size() ||
            CRYPTO_memcmp(hash.data(), record->secretHash.data(), hash.size()) != 0)
          return SignInFailed(c, account, "bad_secret", now);
        const std::string cleaned = wanted.value_or(record->name);
        if (cleaned != record->name)
          Later([this, account, cleaned] {
            stores_.accounts->Rename(account, cleaned, [account](Stored<bool> renamed) {
              if (!renamed.Ok()) LogEvent("storage failure", "renaming account " + account + ": " + renamed.error);
            });
          });
        FinishSignIn(c, account, cleaned, "");
      });
    });
  });
  return Verdict::Keep();
}

Verdict Hub::SignOut(Connection& c, const json&, SteadyTime) {
  if (c.state != Connection::State::Idle) {
    Withdraw(c, false);
    c.Send({{"type", "left_room"}});
  }
  DropAccount(c);
  c.peer->SignedOut();
  c.Send({{"type", "signed_out"}});
  return Verdict::Keep();
}

template <class T>
Then<T> Hub::SendWhenStored(uint64_t id, json request, json answer, std::function<void(json&, const T&)> complete) {
  return [this, id, request = std::move(request), answer = std::move(answer),
          complete = std::move(complete)](Stored<T> stored) mutable {
    if (!stored.Ok()) return Resume(id, [&](Connection& c) { StorageFailed(c, request, stored.error); });
    complete(answer, stored.value);
    // The answer is sent without the control lock: only the connection is needed.
    if (const ConnectionPtr c = Lookup(id)) c->Send(answer);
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
  Later([this, board = *board, account = c.account,
         then = SendWhenStored<Standing>(c.id, m, std::move(*answer), [](json& a, const Standing& s) {
           a["score"] = s.score.value_or(0);
           a["rank"] = s.rank ? json(*s.rank) : json(nullptr);
         })] { stores_.leaderboard->Load(board, account, then); });
  return Verdict::Keep();
}

Verdict Hub::ReportScore(Connection& c, const json& m, SteadyTime) {
  const auto board = StringField(m, "leaderboard", 64);
  const auto score = IntField(m, "score");
  if (!board || !score) return Malformed("report_score without leaderboard and score");
  const bool bad = *score < 0 || *score > protocol::kMaxScore;
  if (!LeaderboardAnswer(c, m, "score_reported", *board, bad ? "bad_score" : nullptr)) return Verdict::Keep();
  // A report made at the end of a match, in its room, is taken once the match is over for
  // the server: this player or its rival has left the room.
  if (c.state == Connection::State::InRoom && c.endedRoom != c.room) {
    c.heldReport = m;
    return Verdict::Keep();
  }
  ProcessReport(c, m);
  return Verdict::Keep();
}

void Hub::ProcessReport(Connection& c, const json& m) {
  const std::string board = m["leaderboard"], account = c.account;
  const int64_t score = m["score"];
  // A report that is not taken gives its room's credit back.
  const auto giveBack = [this, account] { stores_.credits->Grant(account); };
  json answer = Answer("score_reported", m);
  answer["leaderboard"] = board;
  Later([this, id = c.id, m, answer, board, account, score, giveBack] {
    stores_.credits->Take(account, [=, this](Stored<bool> taken) {
      if (!taken.Ok()) return Resume(id, [&](Connection& c) { StorageFailed(c, m, taken.error); });
      if (!taken.value) {
        return Resume(id, [&](Connection& c) {
          json refused = Answer("error", m);
          refused["leaderboard"] = board;
          refused["code"] = "no_finished_match";
          refused["message"] = "a score is reported after a match, once per match";
          c.Send(refused);
        });
      }
      CheckAndReport(id, m, answer, board, account, score, giveBack);
    });
  });
}

// The account is checked at each write: one that storage no longer knows (a store that
// lost its data) must register again instead of writing a nameless row.
void Hub::CheckAndReport(uint64_t id, const json& m, json answer, const std::string& board, const std::string& account,
                         int64_t score, const std::function<void()>& giveBack) {
  stores_.accounts->Find(account, [=, this](Stored<std::optional<AccountRecord>> found) {
    if (!found.Ok()) {
      giveBack();
      return Resume(id, [&](Connection& c) { StorageFailed(c, m, found.error); });
    }
    if (!found.value) {
      return Resume(id, [&](Connection& c) {
        LogEvent("account gone from storage", c.who + ": account " + account + " told to register again");
        if (c.account == account) {
          Withdraw(c, false);
          DropAccount(c);
          c.peer->SignedOut();
        }
        json gone = Answer("error", m);
        gone["code"] = "unknown_account";
        gone["message"] = "register again";
        c.Send(gone);
      });
    }
    stores_.leaderboard->Report(
        board, account, score, protocol::kMaxPointsPerMatch, [=, this](Stored<Reported> reported) mutable {
          if (!reported.Ok() || reported.value.tooHigh || reported.value.best != score) giveBack();
          if (!reported.Ok()) return Resume(id, [&](Connection& c) { StorageFailed(c, m, reported.error); });
          if (reported.value.tooHigh) {
            answer["type"] = "error";
            answer["code"] = "score_too_high";
            answer["message"] = "a match adds at most " + std::to_string(protocol::kMaxPointsPerMatch) + " points";
          } else {
            answer["best"] = reported.value.best;
          }
          if (const ConnectionPtr c = Lookup(id)) c->Send(answer);
        });
  });
}

Verdict Hub::TopScores(Connection& c, const json& m, SteadyTime) {
  const auto board = StringField(m, "leaderboard", 64);
  const auto count = IntField(m, "count");
  if (!board || !count) return Malformed("top_scores without leaderboard and count");
  auto opened = LeaderboardAnswer(c, m, "top_scores", *board);
  if (!opened) return Verdict::Keep();
  json answer = std::move(*opened);
  const int n = static_cast<int>(std::clamp<int64_t>(*count, 1, protocol::kMaxTopEntries));
  Later([this, id = c.id, m, answer, board = *board, account = c.account, name = c.name, n]() mutable {
    stores_.leaderboard->Top(
        board, n, [this, id, m, answer, board, account, name](Stored<std::vector<ScoreEntry>> top) mutable {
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
  });
  return Verdict::Keep();
}

Verdict Hub::QuickMatch(Connection& c, const json& m, SteadyTime now) {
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
    c.queuedSince = now;
    c.variant = static_cast<uint32_t>(*variant);
    stores_.cluster->Search(static_cast<uint32_t>(*variant), c.id, c.name);
    return Verdict::Keep();
  }
  const auto other = stores_.matchQueue->Join(static_cast<uint32_t>(*variant), c.id);
  if (!other) {
    c.state = Connection::State::Queued;
    c.queuedSince = now;
    c.Send({{"type", "room_setup_progress"}, {"percent", 20}});
    return Verdict::Keep();
  }
  Connection* first = Find(*other);
  if (!first) {
    // The waiting request's connection is gone without withdrawing it: take its place.
    stores_.matchQueue->Cancel(*other);
    stores_.matchQueue->Join(static_cast<uint32_t>(*variant), c.id);
    c.state = Connection::State::Queued;
    c.queuedSince = now;
    c.Send({{"type", "room_setup_progress"}, {"percent", 20}});
    return Verdict::Keep();
  }
  OpenRoom(*first, c);
  return Verdict::Keep();
}

void Hub::OpenRoom(Connection& first, Connection& second) {
  const std::string room = RandomHex(8);
  const std::vector<RoomMember> members = {{"p" + RandomHex(6), first.id, first.name, ""},
                                           {"p" + RandomHex(6), second.id, second.name, ""}};
  // Both seats first: each one's route reaches the other's.
  TakeSeat(first, room);
  TakeSeat(second, room);
  EnterRoom(first, room, members);
  EnterRoom(second, room, members);
}

void Hub::SetRelayRoute(Connection& c, const std::vector<RoomMember>& members) {
  std::vector<Connection::Route> routes;
  for (const auto& m : members) {
    if (m.participantId == c.participantId) continue;
    if (!Local(m)) {
      routes.push_back({m.participantId, nullptr});
    } else if (SeatPtr other = SeatOf(c.room, m)) {
      routes.push_back({m.participantId, std::move(other)});
    }
  }
  std::lock_guard lock(c.relay);
  c.relayRoom = c.room;
  c.relayParticipant = c.participantId;
  c.routes = std::move(routes);
}

void Hub::ClearRelayRoute(Connection& c) {
  SeatPtr seat;
  {
    std::lock_guard lock(c.relay);
    c.relayRoom.clear();
    c.relayParticipant.clear();
    c.routes.clear();
    seat = std::move(c.seat);
  }
  if (!seat) return;
  std::lock_guard lock(seat->mutex);
  seat->open = false;
  seat->holder.reset();
  seat->replay.clear();
  seat->replayBytes = 0;
}

Hub::SeatPtr Hub::SeatOf(const std::string& room, const RoomMember& member) {
  if (const ConnectionPtr holder = Lookup(member.connection)) {
    if (holder->state != Connection::State::InRoom || holder->room == room) {
      // Its own entry into the room may come later (the cluster tells each player of a
      // room apart): its seat is made now, for both routes to reach.
      {
        std::lock_guard lock(holder->relay);
        if (holder->seat && holder->seat->room == room) return holder->seat;
      }
      TakeSeat(*holder, room);
      std::lock_guard lock(holder->relay);
      return holder->seat;
    }
  }
  const auto held = holds_.find(room + " " + member.participantId);
  if (held == holds_.end()) return nullptr;
  std::lock_guard lock(held->second.connection->relay);
  return held->second.connection->seat;
}

void Hub::TakeSeat(Connection& c, const std::string& room) {
  auto seat = std::make_shared<Seat>();
  seat->room = room;
  seat->holder = Lookup(c.id);
  seat->keepsReplay = c.version >= kRejoinVersion && limits_.rejoinGrace.count() > 0;
  std::lock_guard lock(c.relay);
  c.seat = std::move(seat);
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
  SeatPtr seat;
  {
    std::lock_guard lock(c.relay);
    seat = c.seat;
  }
  if (!seat || seat->room != room) {
    TakeSeat(c, room);
    std::lock_guard lock(c.relay);
    seat = c.seat;
  }
  SetRelayRoute(c, members);
  json connected = {{"type", "room_connected"},
                    {"success", true},
                    {"room", room},
                    {"self", c.participantId},
                    {"participants", participants}};
  if (seat->keepsReplay) {
    c.rejoinToken = RandomHex(kRejoinTokenBytes);
    connected["rejoin_token"] = c.rejoinToken;
    connected["rejoin_grace_ms"] = limits_.rejoinGrace.count();
  }
  c.Send(connected);
  // Relay reaches it from now on: after the room's news, never before.
  std::lock_guard lock(seat->mutex);
  seat->entered = true;
}

Verdict Hub::Leave(Connection& c, const json&, SteadyTime now) {
  // A search the player waited out goes on as a match against the computer on the
  // player's device: its result may be reported once, as a room's may.
  const bool waitedOut = c.state == Connection::State::Queued && now - c.queuedSince >= limits_.searchCredit;
  if (c.state == Connection::State::Queued)
    c.Send({{"type", "room_connected"}, {"success", false}, {"reason", "left"}});
  Withdraw(c, false);
  if (waitedOut) GrantReport(c);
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
  const bool wasInRoom = c.state == Connection::State::InRoom;
  if (wasInRoom) {
    ClearRelayRoute(c);
    stores_.rooms->Remove(c.room, c.participantId);
    bool remote = false;
    for (const auto& member : stores_.rooms->Members(c.room)) {
      if (!Local(member)) {
        remote = true;
        continue;
      }
      const json event =
          disconnected ? json{{"type", "peers_disconnected"}, {"participants", json::array({c.participantId})}}
                       : json{{"type", "participant_left"},
                              {"participant", {{"id", c.participantId}, {"name", c.name}, {"status", "left"}}}};
      Connection* other = Find(member.connection);
      if (!other || other->room != c.room) {
        // A rival that is away hears of it when it rejoins.
        const auto held = holds_.find(c.room + " " + member.participantId);
        if (held == holds_.end()) continue;
        other = held->second.connection.get();
        held->second.events.push_back(event);
      } else {
        other->Send(event);
      }
      {
        std::lock_guard lock(other->relay);
        std::erase_if(other->routes, [&](const Connection::Route& r) { return r.participantId == c.participantId; });
      }
      MatchEnded(*other);
    }
    if (remote) {
      stores_.cluster->Depart(c.room, c.participantId, disconnected);
      ForgetIfNoneHere(c.room);
    }
  }
  if (wasInRoom) MatchEnded(c);
  c.state = Connection::State::Idle;
  c.room.clear();
  c.participantId.clear();
  c.rejoinToken.clear();
}

bool Hub::Hold(Connection& c) {
  if (c.state != Connection::State::InRoom || c.version < kRejoinVersion || limits_.rejoinGrace.count() <= 0 ||
      draining_ || c.account.empty())
    return false;
  const auto members = stores_.rooms->Members(c.room);
  // A rival on another node would not find the way back to this node's hold; a room whose
  // rival has gone already has nothing to come back to.
  if (members.size() < 2 || std::any_of(members.begin(), members.end(), [&](const RoomMember& m) { return !Local(m); }))
    return false;
  ConnectionPtr self = Lookup(c.id);
  SeatPtr seat;
  {
    std::lock_guard lock(c.relay);
    seat = c.seat;
  }
  if (!self || !seat) return false;
  {
    std::lock_guard lock(seat->mutex);
    seat->holder.reset();
  }
  holds_[c.room + " " + c.participantId] = {self, std::chrono::steady_clock::now() + limits_.rejoinGrace, {}};
  if (const auto held = signedIn_.find(c.account); held != signedIn_.end() && held->second == c.id)
    signedIn_.erase(held);
  LogEvent("connection lost in a room, held for a rejoin", c.who + " for account " + c.account);
  for (const auto& m : members)
    if (m.participantId != c.participantId)
      SendToMember(c.room, m,
                   {{"type", "peer_away"}, {"participant", c.participantId}, {"grace_ms", limits_.rejoinGrace.count()}},
                   true);
  return true;
}

void Hub::SendToMember(const std::string& room, const RoomMember& member, const json& message, bool onlyRejoining) {
  if (Connection* other = Find(member.connection); other && other->room == room) {
    if (!onlyRejoining || other->version >= kRejoinVersion) other->Send(message);
    return;
  }
  if (const auto held = holds_.find(room + " " + member.participantId); held != holds_.end())
    held->second.events.push_back(message);
}

void Hub::EndHold(const std::string& key) {
  const auto found = holds_.find(key);
  if (found == holds_.end()) return;
  const ConnectionPtr c = found->second.connection;
  holds_.erase(found);
  LogEvent("rejoin grace over", c->who + " for account " + c->account);
  Withdraw(*c, true);
  DropAccount(*c);
}

void Hub::ExpireHolds(SteadyTime now) {
  Guard guard(*this);
  std::vector<std::string> over;
  for (const auto& [key, held] : holds_)
    if (held.deadline <= now) over.push_back(key);
  for (const auto& key : over) EndHold(key);
}

Verdict Hub::Rejoin(Connection& c, const json& m, SteadyTime) {
  if (c.version < kRejoinVersion) return Malformed("unknown message type");
  const auto room = StringField(m, "room", 64);
  const auto participant = StringField(m, "participant", protocol::kMaxParticipantIdLength);
  const auto token = StringField(m, "token", 128);
  const auto received = IntField(m, "received");
  if (!room || !participant || !token || !received) return Malformed("rejoin without room, participant, token and received");
  const auto refuse = [&](const char* reason) {
    c.Send({{"type", "rejoined"}, {"success", false}, {"reason", reason}});
    return Verdict::Keep();
  };
  if (c.account.empty()) return refuse("not_signed_in");
  if (c.state != Connection::State::Idle) return refuse("busy");
  const std::string key = *room + " " + *participant;
  const auto held = holds_.find(key);
  // The same answer for a place that is not held and one held for someone else: the room
  // is only ever given back to the account that held it, holding its token.
  if (held == holds_.end()) return refuse("not_held");
  Connection& old = *held->second.connection;
  const std::string& expected = old.rejoinToken;
  if (old.account != c.account || token->size() != expected.size() ||
      CRYPTO_memcmp(token->data(), expected.data(), expected.size()) != 0) {
    LogEvent("rejoin refused", c.who + " for account " + c.account);
    return refuse("not_held");
  }
  SeatPtr seat;
  {
    std::lock_guard lock(old.relay);
    seat = old.seat;
  }
  uint64_t first = 0;
  bool covered = false;
  {
    std::lock_guard lock(seat->mutex);
    first = seat->delivered - seat->replay.size();
    covered = *received >= 0 && static_cast<uint64_t>(*received) >= first &&
              static_cast<uint64_t>(*received) <= seat->delivered;
  }
  if (!covered) {
    // More was sent to it than is kept: it cannot be brought back in step.
    LogEvent("rejoin refused", c.who + ": more relay missed than kept");
    EndHold(key);
    return refuse("lost");
  }
  Held back = std::move(held->second);
  holds_.erase(held);
  c.state = Connection::State::InRoom;
  c.room = *room;
  c.participantId = *participant;
  c.heldReport = std::move(old.heldReport);
  c.endedRoom = old.endedRoom;
  c.rejoinToken = old.rejoinToken;
  old.state = Connection::State::Idle;
  old.account.clear();
  {
    std::lock_guard lock(c.relay);
    c.seat = seat;
  }
  stores_.rooms->Rehome(*room, *participant, c.id);
  const auto members = stores_.rooms->Members(*room);
  SetRelayRoute(c, members);
  json participants = json::array();
  for (const auto& member : members)
    participants.push_back({{"id", member.participantId}, {"name", member.name}, {"status", "joined"}});
  c.Send({{"type", "rejoined"},
          {"success", true},
          {"room", *room},
          {"self", *participant},
          {"participants", participants},
          {"received", seat->sent.load()}});
  {
    // What it missed, in order, then the seat is its: nothing can come between.
    std::lock_guard lock(seat->mutex);
    for (size_t i = static_cast<size_t>(static_cast<uint64_t>(*received) - first); i < seat->replay.size(); ++i)
      c.peer->SendBinary(seat->replay[i]);
    seat->holder = Lookup(c.id);
  }
  for (const auto& event : back.events) c.Send(event);
  for (const auto& member : members)
    if (member.participantId != *participant)
      SendToMember(*room, member, {{"type", "peer_back"}, {"participant", *participant}}, true);
  LogEvent("rejoined a room", c.who + " for account " + c.account);
  return Verdict::Keep();
}

void Hub::MatchEnded(Connection& c) {
  if (c.account.empty() || c.endedRoom == c.room) return;
  c.endedRoom = c.room;
  GrantReport(c);
}

void Hub::GrantReport(Connection& c) {
  if (c.account.empty()) return;
  // The match is over for this account: it may report the score the match gave. The
  // credit is counted before a held report asks for it (storage work runs in order).
  Later([this, account = c.account] { stores_.credits->Grant(account); });
  if (c.heldReport) {
    const json held = std::move(*c.heldReport);
    c.heldReport.reset();
    ProcessReport(c, held);
  }
}

void Hub::ForgetIfNoneHere(const std::string& room) {
  const auto members = stores_.rooms->Members(room);
  if (std::any_of(members.begin(), members.end(), [&](const RoomMember& m) { return Local(m); })) return;
  for (const auto& m : members) stores_.rooms->Remove(room, m.participantId);
}

void Hub::Matched(uint64_t connection, const std::string& room, const std::vector<RoomMember>& members) {
  Guard guard(*this);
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
    if (Connection* other = Local(m) ? Find(m.connection) : nullptr) {
      {
        std::lock_guard lock(other->relay);
        std::erase_if(other->routes,
                      [&](const Connection::Route& r) { return r.participantId == self->participantId; });
      }
      other->Send({{"type", "peers_disconnected"}, {"participants", json::array({self->participantId})}});
    }
}

void Hub::Queued(uint64_t connection) {
  Guard guard(*this);
  Connection* c = Find(connection);
  if (c && c->state == Connection::State::Queued) c->Send({{"type", "room_setup_progress"}, {"percent", 20}});
}

void Hub::SearchFailed(uint64_t connection, const std::string& reason) {
  Guard guard(*this);
  Connection* c = Find(connection);
  if (!c || c->state != Connection::State::Queued) return;
  c->state = Connection::State::Idle;
  c->Send({{"type", "room_connected"}, {"success", false}, {"reason", reason}});
}

// The relay path's own copy of the room, as for a relay within this node: the receiver's
// lock only, never the control lock.
void Hub::RelayArrived(const std::string& room, const std::string& from, const std::string& to, uint64_t connection,
                       const std::string& payload) {
  const ConnectionPtr receiver = Lookup(connection);
  if (!receiver) return;
  std::lock_guard lock(receiver->relay);
  if (receiver->relayRoom != room || receiver->relayParticipant != to) return;
  const bool fromThere = std::any_of(receiver->routes.begin(), receiver->routes.end(), [&](const Connection::Route& r) {
    return r.participantId == from && !r.local;
  });
  if (fromThere) receiver->peer->SendBinary(protocol::EncodeRelayFrame(from, payload));
}

void Hub::Replaced(uint64_t connection, const std::string& account) {
  Guard guard(*this);
  Connection* c = Find(connection);
  if (c && c->account == account) return Replace(*c, "a sign-in on another node", false);
  // A place held here for a rejoin that will not come here: the room ends now, not at
  // the end of the grace.
  for (const auto& [key, held] : holds_)
    if (held.connection->id == connection && held.connection->account == account) {
      LogEvent("sign-in replaced", held.connection->who + " (held for a rejoin) by a sign-in on another node");
      return EndHold(std::string(key));
    }
}

void Hub::MemberGone(const std::string& room, const std::string& participant, bool disconnected) {
  Guard guard(*this);
  const auto gone = stores_.rooms->Route(room, participant);
  if (!gone || Local(*gone)) return;
  stores_.rooms->Remove(room, participant);
  for (const auto& m : stores_.rooms->Members(room)) {
    Connection* other = Local(m) ? Find(m.connection) : nullptr;
    if (!other) continue;
    {
      std::lock_guard lock(other->relay);
      std::erase_if(other->routes, [&](const Connection::Route& r) { return r.participantId == participant; });
    }
    if (disconnected)
      other->Send({{"type", "peers_disconnected"}, {"participants", json::array({participant})}});
    else
      other->Send({{"type", "participant_left"},
                   {"participant", {{"id", participant}, {"name", gone->name}, {"status", "left"}}}});
    MatchEnded(*other);
  }
  ForgetIfNoneHere(room);
}

void Hub::Availability(bool up) {
  Guard guard(*this);
  if (!up) LogLine("matchmaking paused: the shared store cannot be reached");
  ForEachConnection([&](Connection& c) {
    if (c.version != 0) c.Send({{"type", "matchmaking"}, {"available", up}});
  });
}

void Hub::Disconnect(uint64_t id, DisconnectCause cause) {
  Guard guard(*this);
  Connection* c = Find(id);
  if (!c) return;
  if (cause == DisconnectCause::TimedOut) LogEvent("heartbeat timeout", c->who);
  // A close the client asked for is a departure for good; any other end may be mended.
  if (cause == DisconnectCause::Closed || !Hold(*c)) {
    Withdraw(*c, true);
    DropAccount(*c);
  }
  Shard& shard = shards_[id % kShards];
  std::lock_guard lock(shard.mutex);
  if (shard.connections.erase(id)) --connectionCount_;
}

void Hub::Drain() {
  Guard guard(*this);
  if (draining_.exchange(true)) return;
  LogLine("draining: " + std::to_string(connectionCount_.load()) + " connections, " +
          std::to_string(stores_.rooms->RoomCount()) + " rooms");
  // The rooms close: a held place has nothing left to come back to.
  for (auto& [key, held] : holds_) {
    Connection& c = *held.connection;
    ClearRelayRoute(c);
    stores_.rooms->Remove(c.room, c.participantId);
    c.state = Connection::State::Idle;
  }
  holds_.clear();
  ForEachConnection([&](Connection& c) {
    if (c.state == Connection::State::Queued) {
      if (stores_.cluster)
        stores_.cluster->Cancel(c.id);
      else
        stores_.matchQueue->Cancel(c.id);
      c.Send({{"type", "room_connected"}, {"success", false}, {"reason", "shutting_down"}});
    }
    if (c.state == Connection::State::InRoom) {
      const auto members = stores_.rooms->Members(c.room);
      if (std::any_of(members.begin(), members.end(), [&](const RoomMember& m) { return !Local(m); }))
        stores_.cluster->Depart(c.room, c.participantId, false);
      ClearRelayRoute(c);
    }
    if (c.state != Connection::State::Idle) {
      stores_.rooms->Remove(c.room, c.participantId);
      ForgetIfNoneHere(c.room);
      c.Send({{"type", "left_room"}, {"reason", "shutting_down"}});
    }
    c.state = Connection::State::Idle;
    c.Send({{"type", "shutdown"}, {"reason", "draining"}});
    c.peer->Close(CloseCode::GoingAway, "draining");
  });
}

void Hub::AbortAll() {
  ForEachConnection([](Connection& c) { c.peer->Abort(); });
}

size_t Hub::ConnectionCount() { return connectionCount_.load(); }

size_t Hub::RoomCount() {
  Guard guard(*this);
  return stores_.rooms->RoomCount();
}

}  // namespace marivo_server
