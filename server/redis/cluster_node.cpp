#include "cluster_node.h"

#include <boost/asio/post.hpp>
#include <future>
#include <nlohmann/json.hpp>
#include <random>
#include <utility>

#include <iostream>
#include "keys.h"

namespace marivo_server::redis {

namespace asio = boost::asio;
using json = nlohmann::json;
using Clock = std::chrono::steady_clock;

namespace {

// Pairs the request with the oldest waiting one of its variant, or queues it, in one step.
// A waiting request whose node has no heartbeat key any more is dropped on the way; a
// request already queued (asked again after a lapse) is not queued twice.
// KEYS: queue. ARGV: ticket, node key prefix.
constexpr const char* kJoin = R"lua(
redis.call('LREM', KEYS[1], 0, ARGV[1])
while true do
  local other = redis.call('LPOP', KEYS[1])
  if not other then
    redis.call('RPUSH', KEYS[1], ARGV[1])
    return false
  end
  local node = string.match(other, '^(%S+) ')
  if node and redis.call('EXISTS', ARGV[2] .. node) == 1 then return other end
end
)lua";

// Puts back at the head a request this node popped for a search that was withdrawn meanwhile.
constexpr const char* kPutBack = R"lua(
local node = string.match(ARGV[1], '^(%S+) ')
if node and redis.call('EXISTS', ARGV[2] .. node) == 1 then redis.call('LPUSH', KEYS[1], ARGV[1]) end
return 1
)lua";

// Deletes the account's sign-in key only while it still names this connection.
// KEYS: the key. ARGV: "<node> <connection>".
constexpr const char* kSignedOut = R"lua(
if redis.call('GET', KEYS[1]) == ARGV[1] then redis.call('DEL', KEYS[1]) end
return 1
)lua";

constexpr size_t kInboxLength = 100000;  // entries; the reader trims what it has read
constexpr auto kInboxExpiry = std::chrono::seconds(60);
constexpr auto kRoomRouteExpiry = std::chrono::hours(24);
constexpr auto kSignedInExpiry = std::chrono::hours(24);  // a safety net for a node that died

std::string RandomHex(size_t bytes) {
  static thread_local std::random_device device;
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < bytes; ++i) {
    const unsigned v = device() & 0xff;
    out += {kDigits[v >> 4], kDigits[v & 15]};
  }
  return out;
}

// "<node> <connection> <name>"
struct Ticket {
  std::string node;
  uint64_t connection = 0;
  std::string name;
};
bool ParseConnection(const std::string& text, uint64_t& connection) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 19) return false;
  connection = std::stoull(text);
  return true;
}

std::optional<Ticket> ParseTicket(const std::string& text) {
  const size_t a = text.find(' ');
  const size_t b = a == std::string::npos ? a : text.find(' ', a + 1);
  if (b == std::string::npos) return std::nullopt;
  Ticket t{text.substr(0, a), 0, text.substr(b + 1)};
  try {
    size_t used = 0;
    t.connection = std::stoull(text.substr(a + 1, b - a - 1), &used);
    if (used != b - a - 1) return std::nullopt;
  } catch (const std::exception&) {
    return std::nullopt;
  }
  return t;
}

json ToJson(const std::vector<RoomMember>& members) {
  json out = json::array();
  for (const auto& m : members) out.push_back({m.participantId, m.node, m.connection, m.name});
  return out;
}
std::optional<std::vector<RoomMember>> MembersFrom(const std::string& text) {
  const json j = json::parse(text, nullptr, false);
  if (!j.is_array() || j.size() != 2) return std::nullopt;
  std::vector<RoomMember> members;
  for (const auto& m : j) {
    if (!m.is_array() || m.size() != 4 || !m[0].is_string() || !m[1].is_string() || !m[2].is_number_unsigned() ||
        !m[3].is_string())
      return std::nullopt;
    members.push_back(
        {m[0].get<std::string>(), m[2].get<uint64_t>(), m[3].get<std::string>(), m[1].get<std::string>()});
  }
  if (members[0].participantId == members[1].participantId) return std::nullopt;
  return members;
}

const std::string* Get(const std::map<std::string, std::string>& m, const char* key) {
  const auto found = m.find(key);
  return found == m.end() ? nullptr : &found->second;
}

}  // namespace

std::shared_ptr<ClusterNode> ClusterNode::Create(asio::io_context& io, RedisUrl url, Options options) {
  return std::shared_ptr<ClusterNode>(new ClusterNode(io, std::move(url), std::move(options)));
}

ClusterNode::ClusterNode(asio::io_context& io, RedisUrl url, Options options)
    : io_(io), options_(std::move(options)), id_(RandomHex(8)) {
  Client::Options commandOptions;
  commandOptions.name = "marivo-node-" + id_;
  commands_ = Client::Create(io, url, commandOptions);
  Client::Options readerOptions = commandOptions;
  readerOptions.name = "marivo-node-" + id_ + "-inbox";
  readerOptions.replyTimeout = std::chrono::milliseconds(3000) + std::chrono::milliseconds(1000);  // BLOCK 1000
  reader_ = Client::Create(io, url, readerOptions);
  beatTimer_ = std::make_unique<asio::steady_timer>(io);
  readRetry_ = std::make_unique<asio::steady_timer>(io);
}

ClusterNode::~ClusterNode() = default;

bool ClusterNode::Start(std::chrono::milliseconds limit, std::string& error) {
  auto first = std::make_shared<std::promise<void>>();
  auto once = std::make_shared<std::once_flag>();
  std::weak_ptr<ClusterNode> weak = weak_from_this();
  commands_->OnStateChange([weak, first, once](bool up) {
    if (up) std::call_once(*once, [&] { first->set_value(); });
    if (const auto self = weak.lock()) self->LinkDown(up);
  });
  commands_->Start();
  reader_->Start();
  if (first->get_future().wait_for(limit) != std::future_status::ready) {
    error = "Redis unreachable: " + (commands_->LastError().empty() ? "no answer" : commands_->LastError());
    Stop(std::chrono::milliseconds(0));
    return false;
  }
  return true;
}

void ClusterNode::Attach(ClusterHooks& hooks) {
  {
    std::lock_guard lock(hooksMutex_);
    hooks_ = &hooks;
  }
  Beat();
  Read();
}

void ClusterNode::Detach() {
  std::lock_guard lock(hooksMutex_);
  hooks_ = nullptr;
}

void ClusterNode::RunActions(Actions& actions) {
  std::lock_guard lock(hooksMutex_);
  if (!hooks_) return;
  for (auto& a : actions) a();
}

void ClusterNode::Stop(std::chrono::milliseconds limit) {
  {
    std::lock_guard lock(mutex_);
    if (stopped_) return;
    stopped_ = true;
  }
  Detach();
  // The timers belong to the loop's thread; a Beat running there now sees `stopped_`
  // next time and does not arm again.
  asio::post(io_, [self = shared_from_this()] {
    self->beatTimer_->cancel();
    self->readRetry_->cancel();
  });
  // Leave at once: the others need not wait for the heartbeat to lapse.
  auto gone = std::make_shared<std::promise<void>>();
  commands_->Command({"DEL", keys::Node(id_), keys::Inbox(id_)}, [gone](const Reply&) { gone->set_value(); });
  gone->get_future().wait_for(limit);
  commands_->Stop();
  reader_->Stop();
}

bool ClusterNode::Available() const {
  std::lock_guard lock(mutex_);
  return available_;
}

size_t ClusterNode::WaitingSearches() const {
  std::lock_guard lock(mutex_);
  return searches_.size();
}

void ClusterNode::LogLine(const std::string& line) const {
  if (options_.log)
    options_.log(line);
  else
    std::cerr << line << '\n';
}

std::string ClusterNode::NewParticipant() { return "p" + RandomHex(6); }

void ClusterNode::Search(uint32_t variant, uint64_t connection, const std::string& name) {
  {
    std::lock_guard lock(mutex_);
    searches_[connection] = {variant, id_ + " " + std::to_string(connection) + " " + name, name, false,
                             Search_::Phase::Joining};
  }
  Join(connection);
}

void ClusterNode::Join(uint64_t connection) {
  std::string ticket;
  uint32_t variant = 0;
  {
    std::lock_guard lock(mutex_);
    const auto found = searches_.find(connection);
    if (found == searches_.end()) return;
    found->second.phase = Search_::Phase::Joining;
    ticket = found->second.ticket;
    variant = found->second.variant;
  }
  commands_->Command({"EVAL", kJoin, "1", keys::Queue(variant), ticket, keys::kNodePrefix},
                     [self = shared_from_this(), connection, variant, ticket](const Reply& r) {
                       self->Joined(connection, variant, ticket, r);
                     });
}

void ClusterNode::Joined(uint64_t connection, uint32_t variant, const std::string& ticket, const Reply& reply) {
  Actions actions;
  const auto rejoin = [&] { actions.push_back([self = shared_from_this(), connection] { self->Join(connection); }); };
  {
    std::lock_guard lock(mutex_);
    const auto found = searches_.find(connection);
    const bool wanted = found != searches_.end() && found->second.ticket == ticket;
    const auto other = reply.type == Reply::Type::String ? ParseTicket(reply.text) : std::nullopt;
    if (!wanted) {
      // Withdrawn while the script ran. Its own ticket went with the withdrawal (the LREM
      // runs after the script); a request it took from the queue goes back to the head.
      if (other)
        commands_->Command({"EVAL", kPutBack, "1", keys::Queue(variant), reply.text, keys::kNodePrefix});
      else if (reply.IsNil())
        commands_->Command({"LREM", keys::Queue(variant), "0", ticket});
    } else if (reply.IsError()) {
      searches_.erase(found);
      actions.push_back([this, connection] { hooks_->SearchFailed(connection, "unavailable"); });
    } else if (reply.IsNil()) {
      found->second.phase = Search_::Phase::Queued;
      if (!std::exchange(found->second.told, true))
        actions.push_back([this, connection] { hooks_->Queued(connection); });
    } else if (!other) {
      LogLine("cluster: dropped a malformed waiting request from the queue of variant " + std::to_string(variant));
      rejoin();
    } else if (other->node == id_) {
      // Both on this node: no other node to ask.
      const auto rival = searches_.find(other->connection);
      if (rival == searches_.end() || rival->second.ticket != reply.text || other->connection == connection) {
        rejoin();  // a request of ours that was withdrawn without reaching Redis
      } else {
        const std::string room = RandomHex(8);
        const std::vector<RoomMember> members = {{NewParticipant(), other->connection, rival->second.name, id_},
                                                 {NewParticipant(), connection, found->second.name, id_}};
        searches_.erase(rival);
        searches_.erase(connection);
        actions.push_back([this, room, members] {
          Route(room, members);
          hooks_->Matched(members[0].connection, room, members);
          hooks_->Matched(members[1].connection, room, members);
        });
      }
    } else {
      // The rival's node confirms before either player hears of the room, so a request
      // whose player went away (or whose node died) never yields a room.
      const std::string room = RandomHex(8);
      const std::vector<RoomMember> members = {{NewParticipant(), other->connection, other->name, other->node},
                                               {NewParticipant(), connection, found->second.name, id_}};
      found->second.phase = Search_::Phase::Pairing;
      pairings_[room] = {connection, other->node, members, Clock::now() + options_.pairTimeout};
      actions.push_back([this, node = other->node, room, members, popped = reply.text] {
        Send(node, {{"t", "pair"}, {"r", room}, {"k", popped}, {"m", ToJson(members).dump()}});
      });
    }
  }
  RunActions(actions);
}

void ClusterNode::Cancel(uint64_t connection) {
  std::string ticket;
  uint32_t variant = 0;
  bool queued = false;
  {
    std::lock_guard lock(mutex_);
    const auto found = searches_.find(connection);
    if (found == searches_.end()) return;
    ticket = found->second.ticket;
    variant = found->second.variant;
    queued = found->second.phase != Search_::Phase::Pairing;
    searches_.erase(found);
  }
  // A request still being joined is queued by then (scripts run in order on this connection).
  if (queued) commands_->Command({"LREM", keys::Queue(variant), "0", ticket});
}

void ClusterNode::Relay(const std::string& room, const std::string& from, const std::string& to,
                        const std::string& payload) {
  std::string node;
  {
    std::lock_guard lock(mutex_);
    const auto found = rooms_.find(room);
    if (found == rooms_.end()) return;
    for (const auto& m : found->second)
      if (m.participantId == to && m.node != id_) node = m.node;
  }
  if (!node.empty()) Send(node, {{"t", "relay"}, {"r", room}, {"f", from}, {"p", to}, {"d", payload}});
}

void ClusterNode::Depart(const std::string& room, const std::string& participant, bool disconnected) {
  std::vector<std::string> nodes;
  {
    std::lock_guard lock(mutex_);
    const auto found = rooms_.find(room);
    if (found != rooms_.end())
      for (const auto& m : found->second)
        if (m.node != id_) nodes.push_back(m.node);
    Forget(room);
  }
  Unroute(room, participant);
  for (const auto& node : nodes)
    Send(node, {{"t", "left"}, {"r", room}, {"f", participant}, {"x", disconnected ? "1" : "0"}});
}

void ClusterNode::SignedIn(const std::string& account, uint64_t connection) {
  // The key names the account's newest connection; the one it held before, on another
  // node, is told to go.
  commands_->Command({"SET", keys::SignedIn(account), id_ + " " + std::to_string(connection), "PX",
                      std::to_string(std::chrono::milliseconds(kSignedInExpiry).count()), "GET"},
                     [self = shared_from_this(), account](const Reply& r) {
                       if (r.type != Reply::Type::String) return;
                       const size_t space = r.text.find(' ');
                       uint64_t older = 0;
                       if (space == std::string::npos || !ParseConnection(r.text.substr(space + 1), older)) return;
                       const std::string node = r.text.substr(0, space);
                       if (node == self->id_) return;  // this node's hub has replaced it already
                       self->Send(node, {{"t", "replace"}, {"a", account}, {"c", std::to_string(older)}});
                     });
}

void ClusterNode::SignedOut(const std::string& account, uint64_t connection) {
  commands_->Command({"EVAL", kSignedOut, "1", keys::SignedIn(account), id_ + " " + std::to_string(connection)});
}

void ClusterNode::Forget(const std::string& room) {
  const auto found = rooms_.find(room);
  if (found == rooms_.end()) return;
  for (const auto& m : found->second)
    if (const auto node = remote_.find(m.node); node != remote_.end()) {
      node->second.erase({room, m.participantId});
      if (node->second.empty()) remote_.erase(node);
    }
  rooms_.erase(found);
}

void ClusterNode::Send(const std::string& node, Fields fields) {
  std::vector<std::string> args = {"XADD", keys::Inbox(node), "MAXLEN", "~", std::to_string(kInboxLength), "*", "n",
                                   id_};
  for (auto& [k, v] : fields) {
    args.push_back(k);
    args.push_back(std::move(v));
  }
  commands_->Command(std::move(args), [self = shared_from_this(), node, fields](const Reply& r) {
    if (!r.IsError()) return;
    // The message is lost: the rooms toward that node cannot keep their promise of
    // in-order delivery, so they end here, and the node hears of it when Redis is back.
    Actions actions;
    {
      std::lock_guard lock(self->mutex_);
      if (self->stopped_) return;
      const auto rooms = self->remote_.find(node);
      if (rooms != self->remote_.end())
        for (const auto& [room, participant] : rooms->second)
          for (const auto& m : self->rooms_[room])
            if (m.node == self->id_)
              self->owed_.push_back({node, {{"t", "left"}, {"r", room}, {"f", m.participantId}, {"x", "1"}}});
      self->NodeLost(node, actions);
    }
    self->LogLine("cluster: lost a message to node " + node + " (" + r.text + "); its rooms with this node end");
    self->RunActions(actions);
  });
}

void ClusterNode::Route(const std::string& room, const std::vector<RoomMember>& members) {
  for (const auto& m : members) {
    if (m.node != id_) continue;
    commands_->Command(
        {"HSET", keys::Room(room), m.participantId, m.node + " " + std::to_string(m.connection) + " " + m.name});
  }
  commands_->Command({"EXPIRE", keys::Room(room), std::to_string(std::chrono::seconds(kRoomRouteExpiry).count())});
}

void ClusterNode::Unroute(const std::string& room, const std::string& participant) {
  commands_->Command({"HDEL", keys::Room(room), participant});
}

void ClusterNode::OpenCrossNodeRoom(const std::string& room, const std::vector<RoomMember>& members, Actions& actions) {
  rooms_[room] = members;
  for (const auto& m : members)
    if (m.node != id_) remote_[m.node].insert({room, m.participantId});
  actions.push_back([this, room, members] { Route(room, members); });
}

void ClusterNode::Read() {
  {
    std::lock_guard lock(mutex_);
    if (stopped_) return;
  }
  reader_->Command({"XREAD", "COUNT", "512", "BLOCK", "1000", "STREAMS", keys::Inbox(id_), lastRead_},
                   [self = shared_from_this()](const Reply& r) {
                     if (r.IsError()) {
                       self->readRetry_->expires_after(std::chrono::milliseconds(200));
                       self->readRetry_->async_wait([self](const boost::system::error_code& ec) {
                         if (!ec) self->Read();
                       });
                       return;
                     }
                     Actions actions;
                     {
                       std::lock_guard lock(self->mutex_);
                       // [[stream, [[id, [field, value, ...]], ...]]]
                       if (r.type == Reply::Type::Array && r.elements.size() == 1 && r.elements[0].elements.size() == 2)
                         for (const Reply& entry : r.elements[0].elements[1].elements) {
                           if (entry.elements.size() != 2) continue;
                           Fields fields;
                           const auto& flat = entry.elements[1].elements;
                           for (size_t i = 0; i + 1 < flat.size(); i += 2)
                             fields.push_back({flat[i].text, flat[i + 1].text});
                           self->lastRead_ = entry.elements[0].text;
                           self->Handle(entry.elements[0].text, fields, actions);
                         }
                     }
                     self->RunActions(actions);
                     self->Read();
                   });
}

void ClusterNode::Handle(const std::string& id, const Fields& fields, Actions& actions) {
  std::map<std::string, std::string> m(fields.begin(), fields.end());
  const std::string* from = Get(m, "n");
  const std::string* type = Get(m, "t");
  const std::string* room = Get(m, "r");
  const auto drop = [&](const std::string& why) {
    LogLine("cluster: dropped message " + id + " from node " + (from ? *from : "?") + ": " + why);
  };
  if (from && type && *type == "replace") {
    const std::string *account = Get(m, "a"), *connection = Get(m, "c");
    uint64_t id = 0;
    if (!account || !connection || !ParseConnection(*connection, id)) return drop("replace without account and connection");
    actions.push_back([this, id, a = *account] { hooks_->Replaced(id, a); });
    return;
  }
  if (!from || !type || !room) return drop("missing fields");
  // The member `participant` of a cross-node room, if it sits on `node`.
  const auto member = [&](const std::string& participant, const std::string& node) -> const RoomMember* {
    const auto found = rooms_.find(*room);
    if (found == rooms_.end()) return nullptr;
    for (const auto& mm : found->second)
      if (mm.participantId == participant && mm.node == node) return &mm;
    return nullptr;
  };
  if (*type == "relay") {
    const std::string *f = Get(m, "f"), *p = Get(m, "p"), *d = Get(m, "d");
    if (!f || !p || !d) return drop("relay without sender, receiver and payload");
    if (d->empty() || d->size() > options_.maxPayload)
      return drop("relay payload of " + std::to_string(d->size()) + " bytes");
    const RoomMember* receiver = member(*p, id_);
    if (!member(*f, *from) || !receiver) return;  // the room ended here already
    actions.push_back([this, r = *room, f = *f, p = *p, c = receiver->connection, d = *d] {
      hooks_->RelayArrived(r, f, p, c, d);
    });
  } else if (*type == "left") {
    const std::string *f = Get(m, "f"), *x = Get(m, "x");
    if (!f || !x) return drop("left without participant");
    if (!member(*f, *from)) return;
    Forget(*room);
    actions.push_back([this, r = *room, f = *f, disconnected = *x == "1"] { hooks_->MemberGone(r, f, disconnected); });
  } else if (*type == "pair") {
    HandlePair(*from, m, actions);
  } else if (*type == "pair_ok" || *type == "pair_gone") {
    const auto pairing = pairings_.find(*room);
    if (pairing == pairings_.end() || pairing->second.node != *from) {
      // An answer after this node gave up waiting: the room it confirmed ends at once.
      if (*type == "pair_ok" && Get(m, "f"))
        actions.push_back([this, node = *from, r = *room, f = *Get(m, "f")] {
          Send(node, {{"t", "left"}, {"r", r}, {"f", f}, {"x", "0"}});
        });
      return;
    }
    const Pairing p = pairing->second;
    pairings_.erase(pairing);
    const auto search = searches_.find(p.connection);
    const bool waiting = search != searches_.end() && search->second.phase == Search_::Phase::Pairing;
    if (*type == "pair_gone") {
      if (waiting) actions.push_back([self = shared_from_this(), c = p.connection] { self->Join(c); });
    } else if (!waiting) {
      actions.push_back([this, node = *from, r = *room, f = p.members[1].participantId] {
        Send(node, {{"t", "left"}, {"r", r}, {"f", f}, {"x", "0"}});
      });
    } else {
      searches_.erase(search);
      OpenCrossNodeRoom(*room, p.members, actions);
      actions.push_back([this, c = p.connection, r = *room, members = p.members] { hooks_->Matched(c, r, members); });
    }
  } else {
    drop("unknown type " + *type);
  }
}

void ClusterNode::HandlePair(const std::string& from, const std::map<std::string, std::string>& m, Actions& actions) {
  const std::string& room = *Get(m, "r");
  const std::string* ticket = Get(m, "k");
  const auto members = Get(m, "m") ? MembersFrom(*Get(m, "m")) : std::nullopt;
  const auto refuse = [&] { actions.push_back([this, from, room] { Send(from, {{"t", "pair_gone"}, {"r", room}}); }); };
  if (!ticket || !members || (*members)[0].node != id_ || (*members)[1].node != from || rooms_.count(room)) {
    LogLine("cluster: refused a malformed pairing from node " + from);
    return refuse();
  }
  const auto search = searches_.find((*members)[0].connection);
  if (search == searches_.end() || search->second.ticket != *ticket || search->second.phase == Search_::Phase::Pairing)
    return refuse();
  searches_.erase(search);
  OpenCrossNodeRoom(room, *members, actions);
  actions.push_back([this, from, room, f = (*members)[1].participantId] {
    Send(from, {{"t", "pair_ok"}, {"r", room}, {"f", f}});
  });
  actions.push_back(
      [this, c = (*members)[0].connection, room, members = *members] { hooks_->Matched(c, room, members); });
}

void ClusterNode::NodeLost(const std::string& node, Actions& actions) {
  if (const auto found = remote_.find(node); found != remote_.end()) {
    const auto lost = found->second;
    remote_.erase(found);
    for (const auto& [room, participant] : lost) {
      rooms_.erase(room);
      actions.push_back([this, room, participant] {
        Unroute(room, participant);
        hooks_->MemberGone(room, participant, true);
      });
    }
    actions.push_back([this, node] { commands_->Command({"DEL", keys::Inbox(node)}); });
  }
  for (auto p = pairings_.begin(); p != pairings_.end();) {
    if (p->second.node != node) {
      ++p;
      continue;
    }
    actions.push_back([self = shared_from_this(), c = p->second.connection] { self->Join(c); });
    p = pairings_.erase(p);
  }
}

void ClusterNode::DropCrossNodeRooms(Actions& actions) {
  std::vector<std::string> nodes;
  for (const auto& [node, rooms] : remote_) nodes.push_back(node);
  for (const auto& p : pairings_) nodes.push_back(p.second.node);
  for (const auto& node : nodes) NodeLost(node, actions);
}

void ClusterNode::LinkDown(bool up) {
  Actions actions;
  {
    std::lock_guard lock(mutex_);
    if (stopped_) return;
    available_ = up;
    if (!up) {
      lostAt_ = Clock::now();
      dropped_ = false;
      LogLine("redis: connection lost (" + commands_->LastError() + "); no new searches until it is back");
      for (const auto& [connection, search] : searches_) {
        if (search.phase != Search_::Phase::Pairing) stale_.push_back({search.variant, search.ticket});
        actions.push_back([this, c = connection] { hooks_->SearchFailed(c, "unavailable"); });
      }
      searches_.clear();
      pairings_.clear();
    } else {
      if (everUp_) LogLine("redis: connection back");
      everUp_ = true;
      for (const auto& [variant, ticket] : stale_) commands_->Command({"LREM", keys::Queue(variant), "0", ticket});
      stale_.clear();
      for (auto& [node, fields] : owed_) actions.push_back([this, node, fields] { Send(node, fields); });
      owed_.clear();
    }
    actions.push_back([this, up] { hooks_->Availability(up); });
  }
  RunActions(actions);
}

void ClusterNode::Beat() {
  std::vector<std::string> watched;
  Actions actions;
  {
    std::lock_guard lock(mutex_);
    if (stopped_) return;
    const auto now = Clock::now();
    for (auto p = pairings_.begin(); p != pairings_.end();) {
      if (p->second.deadline > now) {
        ++p;
        continue;
      }
      LogLine("cluster: node " + p->second.node + " did not answer a pairing; searching again");
      actions.push_back([self = shared_from_this(), c = p->second.connection] { self->Join(c); });
      p = pairings_.erase(p);
    }
    if (!available_ && everUp_ && !dropped_ && now - lostAt_ > options_.nodeTtl) {
      // The others have given this node up by now: its side of their rooms ends too.
      dropped_ = true;
      DropCrossNodeRooms(actions);
    }
    std::set<std::string> nodes;
    for (const auto& [node, rooms] : remote_) nodes.insert(node);
    for (const auto& p : pairings_) nodes.insert(p.second.node);
    watched.assign(nodes.begin(), nodes.end());
  }
  RunActions(actions);

  const auto self = shared_from_this();
  commands_->Command({"SET", keys::Node(id_), options_.address, "PX", std::to_string(options_.nodeTtl.count()), "GET"},
                     [self](const Reply& r) {
                       if (r.IsError()) return;
                       Actions lapsed;
                       {
                         std::lock_guard lock(self->mutex_);
                         if (r.IsNil() && self->beaten_) {
                           self->LogLine("cluster: this node's heartbeat lapsed; its rooms with other nodes end");
                           self->DropCrossNodeRooms(lapsed);
                           // Others may have dropped its waiting requests: ask again.
                           for (const auto& [connection, search] : self->searches_)
                             if (search.phase == Search_::Phase::Queued)
                               lapsed.push_back([self, c = connection] { self->Join(c); });
                         }
                         self->beaten_ = true;
                       }
                       self->RunActions(lapsed);
                     });
  commands_->Command({"PEXPIRE", keys::Inbox(id_), std::to_string(std::chrono::milliseconds(kInboxExpiry).count())});
  {
    std::lock_guard lock(mutex_);
    if (lastRead_ != "0-0") commands_->Command({"XTRIM", keys::Inbox(id_), "MINID", lastRead_});
  }
  if (!watched.empty()) {
    std::vector<std::string> args = {"MGET"};
    for (const auto& node : watched) args.push_back(keys::Node(node));
    commands_->Command(std::move(args), [self, watched](const Reply& r) {
      if (r.type != Reply::Type::Array || r.elements.size() != watched.size()) return;
      Actions actions;
      {
        std::lock_guard lock(self->mutex_);
        for (size_t i = 0; i < watched.size(); ++i) {
          if (!r.elements[i].IsNil()) continue;
          self->LogLine("cluster: node " + watched[i] + " stopped its heartbeat; its players are gone");
          self->NodeLost(watched[i], actions);
        }
      }
      self->RunActions(actions);
    });
  }
  beatTimer_->expires_after(options_.heartbeat);
  beatTimer_->async_wait([self](const boost::system::error_code& ec) {
    if (!ec) self->Beat();
  });
}

}  // namespace marivo_server::redis
