#include "platform/network_game_services.h"

#include <openssl/ssl.h>

#include <deque>
#include <future>
#include <nlohmann/json.hpp>
#include <thread>

// Asio's awaitable header uses std::exchange without including <utility>.
#include <utility>

#include <boost/asio.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include "platform/game_services_protocol.h"

namespace platform {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace ssl = net::ssl;
namespace protocol = services_protocol;
using tcp = net::ip::tcp;
using json = nlohmann::json;

namespace {

constexpr int kLeaderboardRows = 10;
// Well above any control message the server sends; relay frames are far smaller.
constexpr size_t kMaxIncomingFrame = 1 << 20;
// A server silent this long (not even answering a ping) is gone.
constexpr auto kServerSilence = std::chrono::seconds(30);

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
         type == "peers_disconnected";
}

int64_t IntOf(const json& m, const char* key, int64_t fallback = 0) {
  const auto found = m.find(key);
  return found != m.end() && found->is_number_integer() ? found->get<int64_t>() : fallback;
}

}  // namespace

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

// The I/O side: owns the thread, the socket and the sign-in exchange. Everything it
// learns goes to the main thread through ToMain.
struct NetworkGameServices::Link {
  using PlainWs = websocket::stream<beast::tcp_stream>;
  using TlsWs = websocket::stream<beast::ssl_stream<beast::tcp_stream>>;

  explicit Link(NetworkGameServices& owner) : owner_(owner), config_(owner.config_), work_(net::make_work_guard(ioc_)) {
    thread_ = std::thread([this] { ioc_.run(); });
  }

  ~Link() {
    // Close politely when connected, but never hold the game up for long.
    std::promise<void> closed;
    auto done = closed.get_future();
    net::post(ioc_, [this, &closed] {
      onClosed_ = [&closed] { closed.set_value(); };
      if (!Active()) return FinishClose();
      Close();
    });
    done.wait_for(std::chrono::seconds(1));
    work_.reset();
    ioc_.stop();
    thread_.join();
  }

  void ToMain(std::function<void(NetworkGameServices&)> work) {
    owner_.PostToMain([&owner = owner_, work = std::move(work)] { work(owner); });
  }

  // Main thread: starts a connection and sign-in.
  void Connect() {
    net::post(ioc_, [this] { net::co_spawn(ioc_, Run(), net::detached); });
  }

  void Send(std::string data, bool binary) {
    net::post(ioc_, [this, data = std::move(data), binary]() mutable {
      if (!Active()) return;
      outbox_.push_back({std::move(data), binary});
      if (!writing_) WriteNext();
    });
  }

  void Disconnect() {
    net::post(ioc_, [this] { Close(); });
  }

  bool Active() const { return plain_ || tls_; }

  template <class F>
  void WithWs(F&& f) {
    if (tls_)
      f(*tls_);
    else if (plain_)
      f(*plain_);
  }

  void WriteNext() {
    writing_ = true;
    WithWs([this](auto& ws) {
      ws.binary(outbox_.front().binary);
      ws.async_write(net::buffer(outbox_.front().data), [this](beast::error_code ec, size_t) {
        writing_ = false;
        if (!outbox_.empty()) outbox_.pop_front();
        if (ec) return;  // the read loop sees the same failure and reports it
        if (!outbox_.empty()) return WriteNext();
        if (closeWanted_) StartClose();
      });
    });
  }

  void Close() {
    if (!Active()) return;
    closeWanted_ = true;
    if (!writing_) StartClose();
  }

  void StartClose() {
    if (closeStarted_) return;
    closeStarted_ = true;
    WithWs([this](auto& ws) { ws.async_close(websocket::close_code::normal, [this](beast::error_code) {}); });
  }

  void FinishClose() {
    if (onClosed_) std::exchange(onClosed_, nullptr)();
  }

  net::awaitable<void> Run() {
    if (Active()) co_return;
    std::string failure;
    try {
      const auto address = ParseServerUrl(config_.url);
      if (!address) throw std::runtime_error("not a ws:// or wss:// address: " + config_.url);
      tcp::resolver resolver(ioc_);
      const auto endpoints = co_await resolver.async_resolve(address->host, address->port, net::use_awaitable);
      if (address->tls) {
        tlsContext_.emplace(ssl::context::tls_client);
        if (config_.caFile.empty())
          tlsContext_->set_default_verify_paths();
        else
          tlsContext_->load_verify_file(config_.caFile);
        tls_ = std::make_unique<TlsWs>(ioc_, *tlsContext_);
        co_await Open(*tls_, *address, endpoints);
      } else {
        plain_ = std::make_unique<PlainWs>(ioc_);
        co_await Open(*plain_, *address, endpoints);
      }
    } catch (const std::exception& e) {
      failure = e.what();
    }
    outbox_.clear();
    plain_.reset();
    tls_.reset();
    tlsContext_.reset();
    writing_ = closeWanted_ = closeStarted_ = signedIn_ = false;
    ToMain([failure](NetworkGameServices& owner) { owner.OnLinkLost(failure); });
    FinishClose();
  }

  template <class Ws>
  net::awaitable<void> Open(Ws& ws, const ServerAddress& address, const tcp::resolver::results_type& endpoints) {
    auto& tcpStream = beast::get_lowest_layer(ws);
    tcpStream.expires_after(config_.connectTimeout);
    co_await tcpStream.async_connect(endpoints, net::use_awaitable);
    tcpStream.socket().set_option(tcp::no_delay(true));
    std::string host = address.host;
    if constexpr (std::is_same_v<Ws, TlsWs>) {
      auto& stream = ws.next_layer();
      if (!SSL_set_tlsext_host_name(stream.native_handle(), address.host.c_str()))
        throw std::runtime_error("cannot set the TLS server name");
      stream.set_verify_mode(ssl::verify_peer);
      stream.set_verify_callback(ssl::host_name_verification(address.host));
      co_await stream.async_handshake(ssl::stream_base::client, net::use_awaitable);
    }
    tcpStream.expires_never();
    websocket::stream_base::timeout timeout{};
    timeout.handshake_timeout = config_.connectTimeout;
    timeout.idle_timeout = kServerSilence;
    timeout.keep_alive_pings = true;
    ws.set_option(timeout);
    ws.read_message_max(kMaxIncomingFrame);
    if (address.port != (address.tls ? "443" : "80")) host += ":" + address.port;
    co_await ws.async_handshake(host, address.path, net::use_awaitable);
    Send(Dump({{"type", "hello"}, {"version", protocol::kMaxVersion}, {"min_version", protocol::kMinVersion}}), false);
    co_await Serve(ws);
  }

  template <class Ws>
  net::awaitable<void> Serve(Ws& ws) {
    beast::flat_buffer buffer;
    for (;;) {
      co_await ws.async_read(buffer, net::use_awaitable);
      std::string data = beast::buffers_to_string(buffer.data());
      buffer.consume(buffer.size());
      if (ws.got_binary()) {
        const auto frame = protocol::DecodeRelayFrame(data);
        if (!frame) throw std::runtime_error("the server sent a broken relay frame");
        ToMain([sender = std::string(frame->participantId),
                payload = std::vector<uint8_t>(frame->payload.begin(), frame->payload.end())](NetworkGameServices& o) {
          if (o.RoomEventCurrent()) o.room_.Message(sender, payload);
        });
        continue;
      }
      if (!signedIn_) {
        SignInStep(data);
        continue;
      }
      if (ToldToRegisterAgain(data)) {
        // The server lost this device's account (a store reset under it): a new one, as
        // after `unknown_account` at sign-in; the login event then comes again.
        signedIn_ = false;
        ToMain([](NetworkGameServices& owner) {
          owner.Log("the server no longer knows this account: registering again");
        });
        Send(Dump({{"type", "register"}, {"name", config_.displayName}}), false);
        continue;
      }
      ToMain([data = std::move(data)](NetworkGameServices& owner) { owner.HandleServerMessage(data); });
    }
  }

  static bool ToldToRegisterAgain(const std::string& text) {
    if (text.find("unknown_account") == std::string::npos) return false;
    const json m = json::parse(text, nullptr, false);
    return m.is_object() && StringOf(m, "type") == "error" && StringOf(m, "code") == "unknown_account";
  }

  // The exchange from the welcome to signed_in, on this thread: the secret never leaves it.
  void SignInStep(const std::string& text) {
    const json m = json::parse(text, nullptr, false);
    const std::string type = m.is_object() ? StringOf(m, "type") : "";
    const std::string server = config_.url;
    CredentialsFile credentials(config_.credentialsPath);
    if (type == "welcome") {
      if (const auto stored = credentials.Load(server)) {
        Send(Dump({{"type", "sign_in"},
                   {"account", stored->account},
                   {"secret", stored->secret},
                   {"name", config_.displayName}}),
             false);
      } else {
        Send(Dump({{"type", "register"}, {"name", config_.displayName}}), false);
      }
    } else if (type == "sign_in_failed" && StringOf(m, "reason") == "unknown_account") {
      // The server no longer knows this device (a new server, a reset): start afresh.
      Send(Dump({{"type", "register"}, {"name", config_.displayName}}), false);
    } else if (type == "signed_in") {
      const std::string secret = StringOf(m, "secret");
      bool stored = true;
      if (!secret.empty()) stored = credentials.Save(server, {StringOf(m, "account"), secret});
      signedIn_ = true;
      ToMain([name = StringOf(m, "name"), stored, path = credentials.Path().string()](NetworkGameServices& owner) {
        if (!stored) owner.Log("could not store the device's account in " + path + "; the next sign-in makes another");
        owner.OnSignedIn(name);
      });
    } else {
      const std::string reason = type == "sign_in_failed"    ? "sign-in refused: " + StringOf(m, "reason")
                                 : type == "version_refused" ? std::string("the server speaks another protocol version")
                                                             : "unexpected answer to sign-in: " + type;
      ToMain([reason](NetworkGameServices& owner) { owner.Log(reason); });
      Close();
    }
  }

  NetworkGameServices& owner_;
  const NetworkGameServicesConfig& config_;
  net::io_context ioc_;
  net::executor_work_guard<net::io_context::executor_type> work_;
  std::optional<ssl::context> tlsContext_;
  std::unique_ptr<PlainWs> plain_;
  std::unique_ptr<TlsWs> tls_;
  struct Outgoing {
    std::string data;
    bool binary;
  };
  std::deque<Outgoing> outbox_;
  bool writing_ = false;
  bool closeWanted_ = false;
  bool closeStarted_ = false;
  bool signedIn_ = false;  // this thread's copy: the sign-in exchange is over
  std::function<void()> onClosed_;
  std::thread thread_;
};

NetworkGameServices::NetworkGameServices(NetworkGameServicesConfig config, engine::MainThreadQueue& mainThread)
    : RoomClient(mainThread), config_(std::move(config)) {
  // The setting, cleaned; the system user name when the setting is empty.
  config_.displayName = DisplayName(config_.displayName);
}

NetworkGameServices::~NetworkGameServices() { link_.reset(); }

void NetworkGameServices::InitializeServices() {
  if (!link_) link_ = std::make_unique<Link>(*this);
}

void NetworkGameServices::Initialize() {
  InitializeServices();
  if (signedIn_) {
    PostToMain([this] { RaiseLogin(true); });
    return;
  }
  if (connecting_) return;
  connecting_ = true;
  Log("connecting to " + config_.url);
  link_->Connect();
}

void NetworkGameServices::OnSignedIn(const std::string& name) {
  connecting_ = false;
  signedIn_ = true;
  name_ = name;
  Log("signed in as " + name_);
  RaiseLogin(true);
}

void NetworkGameServices::OnLinkLost(const std::string& reason) {
  const bool wasSignedIn = signedIn_;
  const bool wasConnecting = connecting_;
  connecting_ = false;
  signedIn_ = false;
  pendingScores_.clear();
  Log(reason.empty() ? "disconnected from the game services" : "game services: " + reason);
  const bool hadRoom = room_.InRoom() || room_.RequestPending();
  room_.ConnectionLost();
  if (!hadRoom && leavesPending_ > 0) room_.Left();
  leavesPending_ = staleLeaves_ = 0;
  if (wasConnecting && !wasSignedIn) RaiseLogin(false);
}

void NetworkGameServices::SendJson(const std::string& text) { link_->Send(text, false); }

void NetworkGameServices::SignOut() {
  if (!link_ || (!signedIn_ && !connecting_)) return;
  link_->Disconnect();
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
  if (!signedIn_ || !room_.InRoom()) return Log("message not sent: not in a room");
  if (data.empty() || data.size() > protocol::kMaxPayload)
    return Log("message not sent: " + std::to_string(data.size()) + " bytes");
  if (participantId.empty() || participantId.size() > protocol::kMaxParticipantIdLength)
    return Log("message not sent: no such participant");
  link_->Send(protocol::EncodeRelayFrame(participantId,
                                         std::string_view(reinterpret_cast<const char*>(data.data()), data.size())),
              true);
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
    room_.Connected(success, StringOf(m, "self"), std::move(participants));
  } else if (type == "participant_left") {
    if (const auto p = m.find("participant"); p != m.end() && p->is_object()) room_.ParticipantLeft(StringOf(*p, "id"));
  } else if (type == "peers_disconnected") {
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
