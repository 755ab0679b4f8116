// The relay path of marivo-server: the hub alone (route and frame one payload, no
// sockets), and through a real server on a loopback port: a round trip (client A relays to
// B, B relays back) and bursts (A sends many, B reads them all), with the payload of an
// attack message. The socket benchmarks count relayed messages per CPU-second of the
// server, so a busy machine changes their rate more than that figure.

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sqlite3.h>
#include <thread>
// Asio's awaitable header uses std::exchange without including <utility>.
#include <utility>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include "hub.h"
#include "memory_stores.h"
#include "platform/game_services_protocol.h"
#include "server.h"
#include "sqlite_store.h"

namespace {

using namespace marivo_server;
using json = nlohmann::json;
namespace net = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;

// About the size of an attack message with three squares.
const std::string kPayload(610, 'a');

struct CountingPeer final : Peer {
  std::string self;
  std::atomic<size_t> relayed{0};
  void SendText(std::string text) override {
    const json m = json::parse(text);
    if (m["type"] == "room_connected") self = m["self"];
    if (m["type"] == "score" && m["rank"].is_number()) rank = m["rank"];
  }
  int64_t rank = 0;  // the last rank answered
  void SendBinary(std::string) override { ++relayed; }
  void Close(CloseCode, std::string) override {}
  void Abort() override {}
  const std::string& Address() const override { return address; }
  std::string address = "127.0.0.1";
};

void BM_HubRelay(benchmark::State& state) {
  const auto dir = std::filesystem::temp_directory_path() / ("marivo-relay-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  {
    Limits limits;
    limits.messagesPerSecond = 1e12;
    limits.messageBurst = 1e12;
    Hub hub(DefaultStores((dir / "bench.db").string()), limits);
    const auto now = std::chrono::steady_clock::now();
    auto a = std::make_shared<CountingPeer>(), b = std::make_shared<CountingPeer>();
    const uint64_t ids[] = {hub.Connect(a, now), hub.Connect(b, now)};
    for (uint64_t id : ids) {
      hub.OnText(id, R"({"type":"hello","version":1})", now);
      hub.OnText(id, R"({"type":"register","name":"bench"})", now);
      hub.OnText(id, R"({"type":"quick_match","variant":0})", now);
    }
    const std::string frame = services_protocol::EncodeRelayFrame(b->self, kPayload);
    for (auto _ : state) benchmark::DoNotOptimize(hub.OnBinary(ids[0], frame, now));
    if (b->relayed != static_cast<size_t>(state.iterations())) state.SkipWithError("not every payload was relayed");
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_HubRelay);

// Rooms relaying at once through one hub, one room per thread: relayed messages per second
// per thread, as per I/O thread of a server. A lock that every relay takes keeps the total
// flat however many threads relay; relays that never wait for each other add up.
struct SharedHub {
  std::filesystem::path dir;
  std::unique_ptr<Hub> hub;
  std::vector<std::shared_ptr<CountingPeer>> peers;
  std::vector<std::pair<uint64_t, std::string>> senders;  // one room's sender and its frame, per thread
};
SharedHub* shared = nullptr;

void BM_HubRelayThreads(benchmark::State& state) {
  if (state.thread_index() == 0) {
    shared = new SharedHub;
    shared->dir = std::filesystem::temp_directory_path() / ("marivo-relay-threads-" + std::to_string(getpid()));
    std::filesystem::create_directories(shared->dir);
    Limits limits;
    limits.messagesPerSecond = 1e12;
    limits.messageBurst = 1e12;
    limits.signInsPerMinute = 1e12;
    limits.signInBurst = 1e12;
    shared->hub = std::make_unique<Hub>(DefaultStores((shared->dir / "bench.db").string()), limits);
    const auto now = std::chrono::steady_clock::now();
    for (int room = 0; room < state.threads(); ++room) {
      auto a = std::make_shared<CountingPeer>(), b = std::make_shared<CountingPeer>();
      const uint64_t ids[] = {shared->hub->Connect(a, now), shared->hub->Connect(b, now)};
      for (uint64_t id : ids) {
        shared->hub->OnText(id, R"({"type":"hello","version":1})", now);
        shared->hub->OnText(id, R"({"type":"register","name":"bench"})", now);
        shared->hub->OnText(id, R"({"type":"quick_match","variant":0})", now);
      }
      shared->senders.emplace_back(ids[0], services_protocol::EncodeRelayFrame(b->self, kPayload));
      shared->peers.push_back(a);
      shared->peers.push_back(b);
    }
  }
  const auto now = std::chrono::steady_clock::now();
  for (auto _ : state) {
    const auto& [id, frame] = shared->senders[static_cast<size_t>(state.thread_index())];
    benchmark::DoNotOptimize(shared->hub->OnBinary(id, frame, now));
  }
  state.counters["relays/s per thread"] = benchmark::Counter(
      static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kAvgThreads);
  if (state.thread_index() == 0) {
    size_t relayed = 0;
    for (size_t i = 1; i < shared->peers.size(); i += 2) relayed += shared->peers[i]->relayed;
    if (relayed == 0) state.SkipWithError("nothing was relayed");
    shared->hub.reset();
    std::filesystem::remove_all(shared->dir);
    delete shared;
    shared = nullptr;
  }
}
BENCHMARK(BM_HubRelayThreads)->ThreadRange(1, 8)->UseRealTime();

// A leaderboard of `size` scores in a fresh database of the server's, and one more account
// (kRankAccount, secret kRankSecret) ranked last, whose rank costs the most to count.
constexpr const char* kRankAccount = "00000000000000000000000a";
constexpr const char* kRankSecret = "bench";
bool FillScores(const std::string& path, int64_t size) {
  { DefaultStores(path); }  // the schema
  sqlite3* db = nullptr;
  if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) return sqlite3_close(db), false;
  bool ok = sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_stmt* score = nullptr;
  ok = ok && sqlite3_prepare_v2(db, "INSERT INTO scores VALUES('Scoreboard', ?, ?, ?)", -1, &score, nullptr) == SQLITE_OK;
  for (int64_t i = 0; ok && i < size; ++i) {
    const std::string id = "b" + std::to_string(i);
    sqlite3_bind_text(score, 1, id.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(score, 2, (size - i) * 5 + 5);
    sqlite3_bind_int64(score, 3, i);
    ok = sqlite3_step(score) == SQLITE_DONE;
    sqlite3_reset(score);
  }
  sqlite3_finalize(score);
  sqlite3_stmt* account = nullptr;
  const std::string hash = HashSecret(kRankSecret);
  ok = ok && sqlite3_prepare_v2(db, "INSERT INTO accounts VALUES(?, ?, 'last', 0)", -1, &account, nullptr) == SQLITE_OK;
  if (ok) {
    sqlite3_bind_text(account, 1, kRankAccount, -1, SQLITE_TRANSIENT);
    sqlite3_bind_blob(account, 2, hash.data(), static_cast<int>(hash.size()), SQLITE_TRANSIENT);
    ok = sqlite3_step(account) == SQLITE_DONE;
  }
  sqlite3_finalize(account);
  const std::string last =
      std::string("INSERT INTO scores VALUES('Scoreboard', '") + kRankAccount + "', 1, " + std::to_string(size) + ")";
  ok = ok && sqlite3_exec(db, last.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK &&
       sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_close(db);
  return ok;
}

// Relays on this thread while another asks for the last player's rank on a leaderboard of
// 1,000,000 scores as fast as it can, far past any client's rate limit (Arg 1; Arg 0 asks
// nothing): the relays' rate should not move, a rank costing them nothing but the machine.
void BM_HubRelayBesideRanks(benchmark::State& state) {
  const auto dir = std::filesystem::temp_directory_path() / ("marivo-relay-ranks-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "ranks.db").string();
  if (!FillScores(path, 1000000)) {
    state.SkipWithError("cannot fill the leaderboard");
    std::filesystem::remove_all(dir);
    return;
  }
  {
    Limits limits;
    limits.messagesPerSecond = 1e12;
    limits.messageBurst = 1e12;
    Hub hub(DefaultStores(path), limits);
    const auto now = std::chrono::steady_clock::now();
    auto a = std::make_shared<CountingPeer>(), b = std::make_shared<CountingPeer>(), asker = std::make_shared<CountingPeer>();
    const uint64_t ids[] = {hub.Connect(a, now), hub.Connect(b, now)};
    for (uint64_t id : ids) {
      hub.OnText(id, R"({"type":"hello","version":1})", now);
      hub.OnText(id, R"({"type":"register","name":"bench"})", now);
      hub.OnText(id, R"({"type":"quick_match","variant":0})", now);
    }
    const uint64_t askerId = hub.Connect(asker, now);
    hub.OnText(askerId, R"({"type":"hello","version":1})", now);
    hub.OnText(askerId, json({{"type", "sign_in"}, {"account", kRankAccount}, {"secret", kRankSecret}}).dump(), now);
    // Once before the clock runs, so even the shortest run checks what it asks.
    hub.OnText(askerId, R"({"type":"load_score","id":1,"leaderboard":"Scoreboard"})", now);
    std::atomic<bool> stop{false};
    std::atomic<int64_t> asked{0};
    std::thread asking([&] {
      while (state.range(0) && !stop) {
        hub.OnText(askerId, R"({"type":"load_score","id":1,"leaderboard":"Scoreboard"})", now);
        ++asked;
      }
    });
    const std::string frame = services_protocol::EncodeRelayFrame(b->self, kPayload);
    for (auto _ : state) benchmark::DoNotOptimize(hub.OnBinary(ids[0], frame, now));
    stop = true;
    asking.join();
    state.counters["relays/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["ranks/s"] = benchmark::Counter(static_cast<double>(asked.load()), benchmark::Counter::kIsRate);
    if (b->relayed != static_cast<size_t>(state.iterations())) state.SkipWithError("not every payload was relayed");
    if (asker->rank != 1000001) state.SkipWithError("the rank asked was not the last player's");
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_HubRelayBesideRanks)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMicrosecond);

class Client {
 public:
  explicit Client(uint16_t port) : ws_(ioc_) {
    beast::get_lowest_layer(ws_).connect({net::ip::make_address("127.0.0.1"), port});
    beast::get_lowest_layer(ws_).socket().set_option(net::ip::tcp::no_delay(true));
    ws_.handshake("127.0.0.1", "/");
  }
  void Send(const json& m) {
    ws_.text(true);
    ws_.write(net::buffer(m.dump()));
  }
  json Until(const std::string& type) {
    for (;;) {
      buffer_.consume(buffer_.size());
      ws_.read(buffer_);
      const json m = json::parse(beast::buffers_to_string(buffer_.data()), nullptr, false);
      if (m.is_object() && m.value("type", "") == type) return m;
    }
  }
  void Relay(const std::string& frame) {
    ws_.binary(true);
    ws_.write(net::buffer(frame));
  }
  void ReadOne() {
    buffer_.consume(buffer_.size());
    ws_.read(buffer_);
  }

 private:
  net::io_context ioc_;
  websocket::stream<beast::tcp_stream> ws_;
  beast::flat_buffer buffer_;
};

// CPU seconds the server's threads used: the process's less this thread's, which runs the
// benchmark's clients.
double ServerCpuSeconds() {
  const auto seconds = [](const rusage& u) {
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
  };
  rusage process{}, self{};
  getrusage(RUSAGE_SELF, &process);
  getrusage(RUSAGE_THREAD, &self);
  return seconds(process) - seconds(self);
}

// A real server on a loopback port with two clients in one room; `body` gets them and the
// relay frames from A to B and from B to A, and returns the messages it had relayed. The
// counters: relayed messages per second, and per CPU-second of the server (per server core).
template <class Body>
void InRoom(benchmark::State& state, Body body) {
  const auto dir = std::filesystem::temp_directory_path() / ("marivo-relay-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  {
    ServerConfig config;
    config.port = 0;
    config.databasePath = (dir / "server.db").string();
    config.limits.messagesPerSecond = 1e9;
    config.limits.messageBurst = 1e9;
    Server server(config, DefaultStores(config.databasePath));
    std::string error;
    if (!server.Listen(error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    std::thread serving([&] { server.Run(false); });
    {
      Client a(server.Port()), b(server.Port());
      std::string selfA, selfB;
      for (auto* c : {&a, &b}) {
        c->Send({{"type", "hello"}, {"version", 1}});
        c->Until("welcome");
        c->Send({{"type", "register"}, {"name", "bench"}});
        c->Until("signed_in");
      }
      a.Send({{"type", "quick_match"}, {"variant", 0}});
      a.Until("room_setup_progress");
      b.Send({{"type", "quick_match"}, {"variant", 0}});
      selfA = a.Until("room_connected")["self"];
      selfB = b.Until("room_connected")["self"];
      const std::string toB = services_protocol::EncodeRelayFrame(selfB, kPayload);
      const std::string toA = services_protocol::EncodeRelayFrame(selfA, kPayload);
      const double cpuBefore = ServerCpuSeconds();
      const double relayed = body(a, b, toB, toA);
      const double cpu = ServerCpuSeconds() - cpuBefore;
      state.counters["relays/s"] = benchmark::Counter(relayed, benchmark::Counter::kIsRate);
      state.counters["relays per server CPU-s"] = cpu > 0 ? relayed / cpu : 0.0;
    }
    server.RequestDrain();
    serving.join();
  }
  std::filesystem::remove_all(dir);
}

// One message at a time, each waited for: A to B, then B to A.
void BM_SocketRoundTrip(benchmark::State& state) {
  InRoom(state, [&](Client& a, Client& b, const std::string& toB, const std::string& toA) {
    for (auto _ : state) {
      a.Relay(toB);
      b.ReadOne();
      b.Relay(toA);
      a.ReadOne();
    }
    return 2.0 * static_cast<double>(state.iterations());
  });
}
BENCHMARK(BM_SocketRoundTrip)->UseRealTime();

// A sends a burst of messages without waiting, then B reads them all: frames for B gather
// on the server while its socket is busy, as for a player who receives several at once.
void BM_SocketBurst(benchmark::State& state) {
  const int burst = static_cast<int>(state.range(0));
  InRoom(state, [&](Client& a, Client& b, const std::string& toB, const std::string&) {
    for (auto _ : state) {
      for (int i = 0; i < burst; ++i) a.Relay(toB);
      for (int i = 0; i < burst; ++i) b.ReadOne();
    }
    return static_cast<double>(burst) * static_cast<double>(state.iterations());
  });
}
BENCHMARK(BM_SocketBurst)->Arg(16)->Arg(64)->UseRealTime();

}  // namespace
