// marivo-loadtest: starts a marivo-server on a loopback port, fills it with N rooms of two
// clients spread over several worker processes (a process may hold at most 20,000 open
// files), waits until the rooms are held, then has every client relay K messages to its
// rival and reports rooms held, messages per second, relay latency and the server's peak
// resident memory. Loopback only, bounded in count and time, stops by itself.
//
// With --nodes 2 or more it starts a redis-server of its own and that many nodes sharing
// it, and seats the two players of every room on different nodes, so every message
// crosses from one node to another.
//
// With --leaderboard-size N the server starts on a database holding N scores, and with
// --rank-clients K that many more clients, signed in as the players ranked last (whose
// rank costs the most to count), ask for their score and rank at --rank-rate while the
// rooms relay, so what ranks cost the relay shows in its latency.

#include <fcntl.h>
#include <openssl/evp.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <sstream>
#include <thread>
// Asio's awaitable header uses std::exchange without including <utility>.
#include <utility>

#include <boost/asio.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include "platform/game_services_protocol.h"

namespace {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using json = nlohmann::json;
using tcp = net::ip::tcp;
using Clock = std::chrono::steady_clock;

// Forks client processes and steers them over pipes: each reports a ready count, waits for a byte,
// and at the end writes a header of 64-bit counts followed by its raw latency samples. Inside a
// client process, coroutines share one io_context thread, and timers with no real expiry are
// cancelled to wake whoever waits on them. The order in main matters: servers listen before
// clients are forked, the forks come before main starts threads, and memory and CPU are read while
// the servers still run.
struct Options {
  int rooms = 1000;
  int messages = 20;
  int intervalMs = 250;
  int payload = 600;
  int processes = 0;
  int serverThreads = 2;
  int timeLimit = 180;
  int nodes = 1;
  int64_t leaderboardSize = 0;
  int rankClients = 0;
  double rankRate = 45;
  std::string serverBinary;
  std::string redisBinary = "/usr/bin/redis-server";
};

// Steady time is shared by the processes of one machine, so main can compare stamps taken in
// different workers. It has no meaning as a calendar time.
int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

// What a worker reports to the parent when done.
struct WorkerResult {
  int64_t rooms = 0, failedClients = 0, sent = 0, received = 0;
  // The starting values are neutral for min and max: a worker that sent or received nothing leaves
  // the merged first and last times unchanged.
  int64_t firstSendNs = INT64_MAX, lastReceiveNs = 0;
  std::vector<int64_t> latenciesNs;
};

// Loops because write may take fewer bytes than asked, as it can on a pipe. An error or a zero
// result gives false, possibly after part of the data has gone out; a size of zero succeeds
// without a write.
bool WriteAll(int fd, const void* data, size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = write(fd, p, size);
    if (n <= 0) return false;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Loops because a pipe hands over data in pieces. False means an error or that the other end
// closed before size bytes came, and the buffer may then be partly filled. A size of zero succeeds
// at once, which covers a worker without latency samples.
bool ReadAll(int fd, void* data, size_t size) {
  char* p = static_cast<char*>(data);
  while (size > 0) {
    const ssize_t n = read(fd, p, size);
    if (n <= 0) return false;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// ---- worker: the clients of some of the rooms ----

class Worker {
 public:
  // The options are kept by reference and must outlive the worker. The go_ timer is set to the end
  // of time, so a wait on it ends through cancel, which releases all waiting clients at once.
  Worker(const Options& options, std::vector<uint16_t> ports, int clients, uint32_t variant, int toParent,
         int fromParent)
      : options_(options),
        ports_(std::move(ports)),
        clients_(clients),
        variant_(variant),
        toParent_(toParent),
        fromParent_(fromParent),
        go_(ioc_, Clock::time_point::max()),
        settle_(ioc_) {}

  // Runs the event loop on this one thread until a handler stops it, then writes the results.
  // Clients start in a chain: the first batch is launched here or by Seat, and later ones follow
  // as earlier ones get on.
  int Run() {
    if (ports_.size() == 1) {
      const int inFlight = std::min(clients_, 200);
      for (int i = 0; i < inFlight; ++i) StartNext();
    } else {
      // Each slot has a variant of its own and seats one room at a time: the second
      // player asks once the first waits, on the next node, so the two meet across nodes.
      const int slots = std::min(clients_ / 2, 100);
      // Slots take neighbouring variants and wrap at 512: with variant_ 500, slot 11 uses 511 and
      // slot 12 uses 0.
      for (int i = 0; i < slots; ++i)
        net::co_spawn(ioc_, Seat((variant_ + static_cast<uint32_t>(i)) % 512), net::detached);
    }
    net::co_spawn(ioc_, WatchSetup(), net::detached);
    ioc_.run();
    result_.latenciesNs = std::move(latencies_);
    // main reads these seven numbers by position, so the order here and the indexes there must
    // change together. The last one tells it how many samples follow.
    const int64_t header[] = {result_.rooms,
                              result_.failedClients,
                              result_.sent,
                              result_.received,
                              result_.firstSendNs,
                              result_.lastReceiveNs,
                              static_cast<int64_t>(result_.latenciesNs.size())};
    WriteAll(toParent_, header, sizeof header);
    WriteAll(toParent_, result_.latenciesNs.data(), result_.latenciesNs.size() * sizeof(int64_t));
    return 0;
  }

 private:
  // Called once a client has asked for a match or has failed, not once it has a room: a waiting
  // client needs a later one as its rival, so holding back the start until then could stall the
  // chain. started_ caps the total, which makes surplus calls harmless. With several nodes it does
  // nothing, as Seat does the starting.
  void StartNext() {
    if (ports_.size() > 1 || started_ >= clients_) return;
    ++started_;
    net::co_spawn(ioc_, Client(ports_[0], variant_, nullptr), net::detached);
  }

  // What one client of a seated room has got to.
  enum : int { kAsking, kWaiting, kInRoom, kFailed };
  using Stage = std::shared_ptr<int>;

  // Polls every 2 ms until the stage is at least the one asked for. kFailed is the highest stage,
  // so a failure ends any wait too, and callers must check for it afterwards. The shared pointer
  // is taken by value to keep the number alive while this coroutine is suspended.
  net::awaitable<void> Until(Stage stage, int reached) {
    net::steady_timer poll(ioc_);
    while (*stage < reached) {
      poll.expires_after(std::chrono::milliseconds(2));
      co_await poll.async_wait(net::use_awaitable);
    }
  }

  net::awaitable<void> Seat(uint32_t variant) {
    while (started_ < clients_) {
      // Rooms rotate over the nodes. With two nodes, started_ 0 puts the first player on node 0
      // and the second on node 1, and started_ 2 puts them the other way round.
      const size_t node = static_cast<size_t>(started_ / 2) % ports_.size();
      started_ += 2;
      // Shared between Seat and the two clients, because a client goes on using its stage after
      // Seat has moved to the next room.
      auto first = std::make_shared<int>(kAsking), second = std::make_shared<int>(kAsking);
      net::co_spawn(ioc_, Client(ports_[node], variant, first), net::detached);
      co_await Until(first, kWaiting);
      if (*first == kFailed) {
        ++failed_;  // the second player of that room is never seated
        continue;
      }
      net::co_spawn(ioc_, Client(ports_[(node + 1) % ports_.size()], variant, second), net::detached);
      co_await Until(second, kInRoom);
      // A player left alone would meet the slot's next one: the slot stops instead.
      if (*second == kFailed) co_return;
      // Both players must have left the queue before the variant is used again, or the next room's
      // first player could be matched with a leftover of this one.
      co_await Until(first, kInRoom);
    }
  }

  // Ready when every client is in a room or has failed, or when nothing moved for a while
  // (a client whose rival could not connect waits alone). Then the parent says go.
  net::awaitable<void> WatchSetup() {
    // No real progress value is -1, so the first round counts as a change and starts the quiet
    // period.
    int lastProgress = -1;
    auto lastChange = Clock::now();
    for (;;) {
      settle_.expires_after(std::chrono::milliseconds(100));
      co_await settle_.async_wait(net::use_awaitable);
      // Clients in a room and clients that failed are the settled ones; the rest are still
      // connecting or waiting for a rival.
      const int progress = inRoom_ + failed_;
      if (progress != lastProgress) lastProgress = progress, lastChange = Clock::now();
      // A client that asks for a match and then fails is counted in both requested_ and failed_,
      // so the sum can pass clients_: 10 requests with 2 later failures give 12. An equality test
      // would miss that case.
      const bool allStarted = started_ == clients_ && requested_ + failed_ >= clients_;
      if (progress == clients_ || (allStarted && Clock::now() - lastChange > std::chrono::seconds(3))) break;
    }
    // Taken before the go, so the report counts the rooms held when relaying begins. inRoom_
    // counts clients, hence the division by two.
    result_.rooms = inRoom_ / 2;
    result_.failedClients = failed_;
    const int64_t ready = inRoom_;
    // main blocks on this number from each worker before it lets any of them send, which makes the
    // workers begin together.
    WriteAll(toParent_, &ready, sizeof ready);
    // The parent's go arrives on a pipe; wait for it on a thread of its own.
    std::thread([this] {
      char go = 0;
      // Blocks this helper thread and leaves the event loop free to serve the connections. The
      // result is not looked at, so a closed pipe releases the clients as well.
      ReadAll(fromParent_, &go, 1);
      // Posting moves the work onto the event loop's thread, where the clients read these members.
      // That is why they need no lock.
      net::post(ioc_, [this] {
        goGiven_ = true;
        // Waking thousands of clients takes a while: sending starts once that is over, so
        // the wake-up is not measured as relay latency.
        sendingStarts_ = Clock::now() + std::chrono::milliseconds(500);
        // Ends the wait of each client parked on go_ with an error that Client swallows. A client
        // that gets its room later sees goGiven_ and does not wait.
        go_.cancel();
        // With nobody in a room, no client reaches the check that stops the loop when the last one
        // is finished, so it is stopped here.
        if (inRoom_ == 0) ioc_.stop();
      });
    }).detach();
    co_return;
  }

  // The whole life of one player: connect, register, ask for a match, hold the room until the go,
  // relay, and stay connected to the end. Errors during setup count the client as failed; later
  // ones do not change that count. The stage is null when no Seat is following.
  net::awaitable<void> Client(uint16_t port, uint32_t variant, Stage stage) {
    websocket::stream<beast::tcp_stream> ws(ioc_);
    std::string self, rival;
    // Taking the larger value keeps the stage from going backwards, for instance when a progress
    // message follows a higher stage.
    const auto reach = [&](int reached) {
      if (stage) *stage = std::max(*stage, reached);
    };
    try {
      co_await beast::get_lowest_layer(ws).async_connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), port),
                                                         net::use_awaitable);
      beast::get_lowest_layer(ws).socket().set_option(tcp::no_delay(true));
      co_await ws.async_handshake("127.0.0.1", "/", net::use_awaitable);
      beast::flat_buffer buffer;
      // Messages are built before each co_await: GCC 12 cannot keep a braced initialiser
      // list alive across a suspension.
      const json hello = {{"type", "hello"}, {"version", 1}, {"min_version", 1}};
      const json registration = {{"type", "register"}, {"name", "load"}};
      const json request = {{"type", "quick_match"}, {"variant", variant}, {"min_players", 2}, {"max_players", 2}};
      co_await WriteJson(ws, hello);
      // The answer to hello is read and dropped so that the next read gets the answer to register.
      co_await ReadJson(ws, buffer);
      co_await WriteJson(ws, registration);
      // A reply that is not valid JSON also ends up in the catch below, because value throws on
      // anything but an object.
      if ((co_await ReadJson(ws, buffer)).value("type", "") != "signed_in") throw std::runtime_error("not signed in");
      co_await WriteJson(ws, request);
      ++requested_;
      // This client may now wait long for its rival, which may be the very client started here.
      StartNext();
      json room;
      // Other messages may arrive before the room does and are skipped. A progress message shows
      // that this client is waiting in the queue, which is Seat's cue to bring in the second
      // player.
      for (;;) {
        room = co_await ReadJson(ws, buffer);
        if (room.value("type", "") == "room_connected") break;
        if (room.value("type", "") == "room_setup_progress") reach(kWaiting);
      }
      // Set before success is checked; if the room turns out to have failed, the catch raises the
      // stage further to kFailed.
      reach(kInRoom);
      if (!room.value("success", false)) throw std::runtime_error("no room");
      self = room.value("self", "");
      // The rival is the participant whose id differs from this client's own. If there is none,
      // rival stays empty and the relay part below is skipped.
      for (const auto& p : room["participants"])
        if (p.value("id", "") != self) rival = p.value("id", "");
      ++inRoom_;
    } catch (const std::exception&) {
      ++failed_;
      reach(kFailed);
      StartNext();
      co_return;
    }
    // Hold the room until every worker is ready.
    try {
      if (!goGiven_) co_await go_.async_wait(net::use_awaitable);
    } catch (const std::exception&) {
    }
    if (!rival.empty()) {
      // The receiver runs beside the sender and wakes this client when it has all.
      bool received = false;
      // The timer, the flag and the stream live in this coroutine's frame and Receive holds
      // references to them, so the client must not go on before Receive has ended.
      net::steady_timer allReceived(ioc_, Clock::time_point::max());
      net::co_spawn(ioc_, Receive(ws, received, allReceived), net::detached);
      co_await Send(ws, rival);
      try {
        // If Receive has already ended, its cancel found no one waiting, and a wait begun now
        // would last for good. The flag covers that case.
        if (!received) co_await allReceived.async_wait(net::use_awaitable);
      } catch (const std::exception&) {
      }
    }
    // The last client to finish stops the loop, which makes Run return and ends the others' wait
    // on hold_. Clients whose relay broke off are counted too, so one lost connection does not
    // keep the worker going.
    if (++finished_ == inRoom_) ioc_.stop();
    // Stay connected until every client is done: a rival that goes early would make the
    // server's disconnect work part of the measurement.
    try {
      co_await hold_.async_wait(net::use_awaitable);
    } catch (const std::exception&) {
    }
  }

  static net::awaitable<void> WriteJson(websocket::stream<beast::tcp_stream>& ws, const json& message) {
    // The text must stay alive until the asynchronous write is done; as a local it lives in the
    // coroutine's frame.
    const std::string text = message.dump();
    co_await ws.async_write(net::buffer(text), net::use_awaitable);
  }

  static net::awaitable<json> ReadJson(websocket::stream<beast::tcp_stream>& ws, beast::flat_buffer& buffer) {
    // async_read appends to the buffer, so the previous message is removed first, or two messages
    // would be parsed as one.
    buffer.consume(buffer.size());
    co_await ws.async_read(buffer, net::use_awaitable);
    // Bad JSON gives a discarded value instead of an exception here; the callers' use of value on
    // it then throws.
    co_return json::parse(beast::buffers_to_string(buffer.data()), nullptr, false);
  }

  // Sends the set number of messages at a steady pace, each with its send time in the first eight
  // bytes, so the receiver can work out the latency alone. An error ends the sending early, and
  // sent then holds what went out until then.
  net::awaitable<void> Send(websocket::stream<beast::tcp_stream>& ws, const std::string& rival) {
    std::minstd_rand random(static_cast<unsigned>(NowNs()));
    net::steady_timer timer(ioc_);
    std::string payload(static_cast<size_t>(options_.payload), 'm');
    // From here on this stream sends binary frames. The JSON messages need text mode, so none may
    // be written after this.
    ws.binary(true);
    // A random phase, so the clients do not all send in the same instant.
    timer.expires_at(sendingStarts_ + std::chrono::milliseconds(random() % std::max(1, options_.intervalMs)));
    try {
      for (int k = 0; k < options_.messages; ++k) {
        co_await timer.async_wait(net::use_awaitable);
        // The next send time is fixed before the write, so time spent writing counts as part of
        // the interval. A write slower than the interval makes the next wait return at once.
        timer.expires_after(std::chrono::milliseconds(options_.intervalMs));
        const int64_t now = NowNs();
        // The payload option has a minimum of 8 bytes, so the stamp fits. The remaining bytes are
        // filler.
        std::memcpy(payload.data(), &now, sizeof now);
        result_.firstSendNs = std::min(result_.firstSendNs, now);
        co_await ws.async_write(net::buffer(services_protocol::EncodeRelayFrame(rival, payload)), net::use_awaitable);
        // Counted after the write has completed, so a message whose write throws is not included
        // in the total main compares with those received.
        ++result_.sent;
      }
    } catch (const std::exception&) {
    }
  }

  // Reads beside Send on the same stream, which Beast allows as long as there is one read and one
  // write at a time. Nothing else may read from the stream while this runs.
  net::awaitable<void> Receive(websocket::stream<beast::tcp_stream>& ws, bool& received, net::steady_timer& wake) {
    beast::flat_buffer buffer;
    try {
      // The loop header has no increment: got rises for relay frames with a stamp, while text
      // messages and frames that do not decode are passed over.
      for (int got = 0; got < options_.messages;) {
        buffer.consume(buffer.size());
        co_await ws.async_read(buffer, net::use_awaitable);
        if (!ws.got_binary()) continue;
        const auto frame = services_protocol::DecodeRelayFrame(beast::buffers_to_string(buffer.data()));
        // Eight bytes are copied out below, so a shorter payload must be skipped.
        if (!frame || frame->payload.size() < sizeof(int64_t)) continue;
        int64_t sentAt = 0;
        std::memcpy(&sentAt, frame->payload.data(), sizeof sentAt);
        const int64_t now = NowNs();
        latencies_.push_back(now - sentAt);
        result_.lastReceiveNs = std::max(result_.lastReceiveNs, now);
        ++result_.received;
        ++got;
      }
    } catch (const std::exception&) {
    }
    // Reached after an error as well, so Client does not wait for a receiver that has already
    // given up.
    received = true;
    wake.cancel();
  }

  const Options& options_;
  std::vector<uint16_t> ports_;
  int clients_;
  uint32_t variant_;
  int toParent_, fromParent_;
  // Declared ahead of the timers because members are built in this order and each timer is
  // constructed from it.
  net::io_context ioc_;
  net::steady_timer go_;
  net::steady_timer settle_;
  // Touched on the event loop's thread alone, so plain integers do. Each coroutine runs
  // undisturbed between two co_awaits, which keeps a count and the test on it together.
  int started_ = 0, requested_ = 0, inRoom_ = 0, failed_ = 0, finished_ = 0;
  bool goGiven_ = false;
  Clock::time_point sendingStarts_{};
  // Nothing cancels this timer: clients waiting on it are dropped when the loop stops.
  net::steady_timer hold_{ioc_, Clock::time_point::max()};
  WorkerResult result_;
  std::vector<int64_t> latencies_;
};

// ---- rank worker: clients that ask for their rank over and over ----

// The secret of every account the load test puts in the database (its own, temporary).
constexpr const char* kRankSecret = "marivo-loadtest-secret";

// Gives 24 hexadecimal digits with leading zeros: 255 becomes 22 zeros followed by ff.
// FillLeaderboard writes these ids and RankWorker signs in with them, so both must go through this
// function. With its end mark the text takes 25 of the 32 bytes.
std::string AccountId(int64_t i) {
  char id[32];
  std::snprintf(id, sizeof id, "%024llx", static_cast<unsigned long long>(i));
  return id;
}

// Signs in a set of accounts and has each ask for its score at a fixed rate between two bytes from
// main, the first to begin and the second to stop. A helper thread does the blocking pipe work
// while the clients run as coroutines on Run's thread.
class RankWorker {
 public:
  RankWorker(const Options& options, uint16_t port, int toParent, int fromParent)
      : options_(options), port_(port), toParent_(toParent), fromParent_(fromParent) {}

  int Run() {
    // Counts down from the lowest score: with 1,000 scores the first client is account 999 and the
    // second 998. main refuses more clients than scores, which keeps the index from going below
    // zero.
    for (int k = 0; k < options_.rankClients; ++k)
      net::co_spawn(ioc_, Client(AccountId(options_.leaderboardSize - 1 - k)), net::detached);
    std::thread([this] {
      // Ready once every client has signed in (or failed); then ask until told to stop.
      while (signedIn_ + failed_ < options_.rankClients) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      const int64_t ready = signedIn_;
      WriteAll(toParent_, &ready, sizeof ready);
      char go = 0;
      ReadAll(fromParent_, &go, 1);
      // The clients look at this flag every 5 ms, so they begin within moments of the go.
      net::post(ioc_, [this] { asking_ = true; });
      ReadAll(fromParent_, &go, 1);
      // Each client asks without end, so stopping the loop is the way out of run. An answer still
      // on its way is not counted.
      net::post(ioc_, [this] { ioc_.stop(); });
    }).detach();
    // Keeps run from returning when all clients have failed and no work is left; otherwise the
    // results would be written before main asks for them.
    auto work = net::make_work_guard(ioc_);
    ioc_.run();
    const int64_t header[] = {answers_, static_cast<int64_t>(latencies_.size())};
    WriteAll(toParent_, header, sizeof header);
    WriteAll(toParent_, latencies_.data(), latencies_.size() * sizeof(int64_t));
    return 0;
  }

 private:
  // The account is taken by value because the caller passes a temporary and the coroutine outlives
  // that expression. A connection lost after sign-in ends this client quietly, with its earlier
  // answers kept.
  net::awaitable<void> Client(std::string account) {
    websocket::stream<beast::tcp_stream> ws(ioc_);
    beast::flat_buffer buffer;
    try {
      co_await beast::get_lowest_layer(ws).async_connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), port_),
                                                         net::use_awaitable);
      beast::get_lowest_layer(ws).socket().set_option(tcp::no_delay(true));
      co_await ws.async_handshake("127.0.0.1", "/", net::use_awaitable);
      const json hello = {{"type", "hello"}, {"version", 1}, {"min_version", 1}};
      const json signIn = {{"type", "sign_in"}, {"account", account}, {"secret", kRankSecret}, {"name", "rank"}};
      co_await Write(ws, hello.dump());
      co_await Read(ws, buffer);
      co_await Write(ws, signIn.dump());
      if ((co_await Read(ws, buffer)).value("type", "") != "signed_in") throw std::runtime_error("not signed in");
    } catch (const std::exception&) {
      ++failed_;
      co_return;
    }
    ++signedIn_;
    net::steady_timer timer(ioc_);
    // Many clients may get here at nearly the same instant, so the account's hash is mixed in to
    // give them different phases.
    std::minstd_rand random(static_cast<unsigned>(NowNs()) ^ static_cast<unsigned>(std::hash<std::string>()(account)));
    // At the default rate of 45 a second the period is 22,222,222 ns.
    const auto period = std::chrono::nanoseconds(static_cast<int64_t>(1e9 / options_.rankRate));
    try {
      while (!asking_) {
        timer.expires_after(std::chrono::milliseconds(5));
        co_await timer.async_wait(net::use_awaitable);
      }
      // A random phase, then one request a period, each answered before the next.
      timer.expires_after(std::chrono::nanoseconds(static_cast<int64_t>(random() % period.count())));
      for (int64_t id = 1;; ++id) {
        co_await timer.async_wait(net::use_awaitable);
        // The period runs from the start of a request, not from its answer. If an answer takes
        // longer than a period, the next request follows at once and the rate reached falls below
        // the one asked for.
        timer.expires_after(period);
        const json ask = {{"type", "load_score"}, {"id", id}, {"leaderboard", "Scoreboard"}};
        const int64_t sent = NowNs();
        co_await Write(ws, ask.dump());
        // Other messages are skipped until the score arrives. Since each client has one request
        // open at a time, that answer belongs to the request just sent.
        while ((co_await Read(ws, buffer)).value("type", "") != "score") {
        }
        latencies_.push_back(NowNs() - sent);
        ++answers_;
      }
    } catch (const std::exception&) {
    }
  }

  // The text is a parameter by value and so stays in the coroutine's frame until the write ends,
  // even when the caller passes a temporary.
  static net::awaitable<void> Write(websocket::stream<beast::tcp_stream>& ws, std::string text) {
    ws.text(true);
    co_await ws.async_write(net::buffer(text), net::use_awaitable);
  }
  static net::awaitable<json> Read(websocket::stream<beast::tcp_stream>& ws, beast::flat_buffer& buffer) {
    buffer.consume(buffer.size());
    co_await ws.async_read(buffer, net::use_awaitable);
    co_return json::parse(beast::buffers_to_string(buffer.data()), nullptr, false);
  }

  const Options& options_;
  uint16_t port_;
  int toParent_, fromParent_;
  net::io_context ioc_;
  // Atomic because the helper thread reads these counts while the clients raise them on the loop's
  // thread.
  std::atomic<int> signedIn_{0}, failed_{0};
  std::atomic<bool> asking_{false};
  int64_t answers_ = 0;
  std::vector<int64_t> latencies_;
};

// Puts `size` accounts with a score each into a fresh database of the server's schema,
// the last one lowest; every account's secret is kRankSecret.
bool FillLeaderboard(const std::string& path, int64_t size, std::string& error) {
  sqlite3* db = nullptr;
  if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) {
    error = "cannot open " + path;
    // SQLite usually hands out a handle even when opening fails, and it must be closed all the
    // same.
    sqlite3_close(db);
    return false;
  }
  unsigned char hash[EVP_MAX_MD_SIZE];
  unsigned int hashLength = 0;
  // All accounts share one secret, so its SHA-256 is worked out once and bound to each row.
  EVP_Digest(kRankSecret, std::strlen(kRankSecret), hash, &hashLength, EVP_sha256(), nullptr);
  // The closing BEGIN puts all the inserts into one transaction. Without it, SQLite would commit
  // after each statement, which is very slow for a large table.
  const char* schema =
      "PRAGMA journal_mode=WAL;"
      "CREATE TABLE IF NOT EXISTS accounts("
      "  id TEXT PRIMARY KEY, secret_hash BLOB NOT NULL, name TEXT NOT NULL, created INTEGER NOT NULL);"
      "CREATE TABLE IF NOT EXISTS scores("
      "  board TEXT NOT NULL, account TEXT NOT NULL, score INTEGER NOT NULL, reached INTEGER NOT NULL,"
      "  PRIMARY KEY(board, account));"
      "CREATE INDEX IF NOT EXISTS scores_by_rank ON scores(board, score DESC, reached);"
      "BEGIN;";
  bool ok = sqlite3_exec(db, schema, nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_stmt* account = nullptr;
  sqlite3_stmt* score = nullptr;
  // Each step runs if the ones before it succeeded. A statement that was not prepared stays null,
  // which sqlite3_finalize accepts.
  ok = ok && sqlite3_prepare_v2(db, "INSERT INTO accounts VALUES(?, ?, ?, 0)", -1, &account, nullptr) == SQLITE_OK &&
       sqlite3_prepare_v2(db, "INSERT INTO scores VALUES('Scoreboard', ?, ?, ?)", -1, &score, nullptr) == SQLITE_OK;
  // Scores fall by 5 as the index rises: with a size of 1,000, account 0 gets 5,000 and account
  // 999 gets 5. No two are equal, so the rank order is fixed by the score alone.
  for (int64_t i = 0; ok && i < size; ++i) {
    const std::string id = AccountId(i), name = "Player " + std::to_string(i);
    sqlite3_bind_text(account, 1, id.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_blob(account, 2, hash, static_cast<int>(hashLength), SQLITE_TRANSIENT);
    sqlite3_bind_text(account, 3, name.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(score, 1, id.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(score, 2, (size - i) * 5);
    sqlite3_bind_int64(score, 3, i);
    ok = sqlite3_step(account) == SQLITE_DONE && sqlite3_step(score) == SQLITE_DONE;
    // A statement that has been stepped must be reset before new values can be bound for the next
    // row.
    sqlite3_reset(account);
    sqlite3_reset(score);
  }
  // Both statements must be gone before sqlite3_close, which refuses to close a connection that
  // still has some.
  sqlite3_finalize(account);
  sqlite3_finalize(score);
  ok = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
  if (!ok) error = std::string("cannot fill the leaderboard: ") + sqlite3_errmsg(db);
  sqlite3_close(db);
  return ok;
}

// Whether the server's --help lists `option` (an older server lacks the newer ones).
bool ServerOffers(const std::string& server, const std::string& option) {
  // popen goes through a shell, so the quotes keep a path with spaces in one piece. If the command
  // cannot be started, the option counts as not offered.
  FILE* help = popen(("'" + server + "' --help 2>/dev/null").c_str(), "r");
  if (!help) return false;
  std::string text;
  char chunk[4096];
  while (size_t n = std::fread(chunk, 1, sizeof chunk, help)) text.append(chunk, n);
  pclose(help);
  return text.find(option) != std::string::npos;
}

// ---- parent: the server, the workers, the report ----

int64_t StatusKb(pid_t pid, const char* field) {
  // The field is given with its colon, as in VmRSS:, so a longer name with the same start does not
  // match. atoll skips the blanks after it and stops at the unit. A process that is gone gives 0,
  // so this has to be read before the process is ended.
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(field, 0) == 0) return std::atoll(line.c_str() + std::strlen(field));
  return 0;
}

// CPU seconds (user and system) the process has used.
double CpuSeconds(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // The second field is the program name in parentheses and may itself hold spaces or parentheses,
  // so counting starts after the last closing one.
  const size_t end = text.rfind(')');
  if (end == std::string::npos) return 0;
  std::istringstream fields(text.substr(end + 2));
  std::string field;
  long long user = 0, system = 0;
  // The text now begins at field 3, the process state, which is why i starts there. Fields 14 and
  // 15 are user and system time in clock ticks; with 100 ticks a second, 250 and 50 make 3
  // seconds.
  for (int i = 3; fields >> field; ++i) {
    if (i == 14) user = std::atoll(field.c_str());
    if (i == 15) {
      system = std::atoll(field.c_str());
      break;
    }
  }
  return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Reads the first number of the file, the one-minute average, and gives 0 if it cannot be read.
double LoadAverage() {
  double load = 0;
  std::ifstream("/proc/loadavg") >> load;
  return load;
}

// Expects nanoseconds in ascending order and returns milliseconds. The index is the share of the
// size rounded down: 200 samples at 0.50 give index 100. The cap keeps a p of 1 on the last
// sample, and an empty list gives 0.
double Percentile(std::vector<int64_t>& sorted, double p) {
  if (sorted.empty()) return 0;
  const size_t index = std::min(sorted.size() - 1, static_cast<size_t>(p * static_cast<double>(sorted.size())));
  return static_cast<double>(sorted[index]) / 1e6;
}

// A started marivo-server: its process, its port and its log (stderr).
struct Node {
  pid_t pid = 0;
  // Zero means that the server has not yet said where it listens; main uses this as its test for a
  // failed start.
  uint16_t port = 0;
  FILE* log = nullptr;
};

// Starts `args`; with `log`, the child's stderr comes back through it. The child dies with
// this program, however it ends, and never holds its stdout: a load test that crashes or
// is killed leaves no server running and no caller waiting on that output.
pid_t Spawn(std::vector<std::string> args, FILE** log) {
  int err[2] = {-1, -1};
  // Close-on-exec keeps these ends out of programs started later. A copy made by dup2 loses the
  // flag, so the child's stderr survives its own exec.
  if (log && pipe2(err, O_CLOEXEC) != 0) return -1;
  // Built before the fork because allocating memory in the child is not async-signal-safe. The
  // pointers lead into args, the function's own copy, which must not be changed after this.
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  // Read before the fork so the child can compare. The death signal is tied to the thread that
  // forks, so Spawn has to be called from one that lasts as long as the program, such as the main
  // thread.
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid == 0) {
    // Only async-signal-safe calls from here to exec.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // If the parent died before prctl took effect, no signal would ever come. The child then has a
    // different parent and leaves by itself.
    if (getppid() != parent) _exit(127);
    const int null = open("/dev/null", O_RDWR | O_CLOEXEC);
    if (null >= 0) {
      dup2(null, 0);
      dup2(null, 1);
    }
    if (log) dup2(err[1], 2);
    execv(argv[0], argv.data());
    // Reached when execv failed. The caller still got a valid pid, so it must find out in another
    // way whether the program really started.
    _exit(127);
  }
  if (log) {
    // While this process kept a write end open, reading the log would not reach its end after the
    // server exits, and the log threads in main could not be joined.
    close(err[1]);
    *log = pid > 0 ? fdopen(err[0], "r") : nullptr;
    if (pid < 0) close(err[0]);
  }
  return pid < 0 ? -1 : pid;
}

// Binding to port 0 makes the system choose a free port. The acceptor closes on return, so that
// the program started next can bind the port itself.
uint16_t FreeLoopbackPort() {
  net::io_context io;
  tcp::acceptor probe(io, tcp::endpoint(net::ip::make_address("127.0.0.1"), 0));
  return probe.local_endpoint().port();
}

// Tries up to 500 times with 20 ms between, which is about 10 seconds when connections are refused
// at once. Each attempt takes a fresh socket.
bool WaitAccepting(uint16_t port) {
  net::io_context io;
  for (int attempt = 0; attempt < 500; ++attempt) {
    tcp::socket socket(io);
    boost::system::error_code ec;
    socket.connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), port), ec);
    if (!ec) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

}  // namespace

// Returns 1 when something cannot be started, 2 when the run ended with messages or rooms missing,
// and 0 otherwise; the option parser has exit codes of its own.
int main(int argc, char** argv) {
  Options options;
  CLI::App app{"marivo-loadtest: N rooms of two clients relaying K messages each through a marivo-server on loopback"};
  // Has to come before the options, since the defaults apply to those added afterwards.
  app.option_defaults()->always_capture_default();
  app.add_option("--rooms", options.rooms, "Rooms of two clients")->check(CLI::Range(1, 20000));
  app.add_option("--messages", options.messages, "Messages each client relays to its rival")
      ->check(CLI::Range(1, 10000));
  app.add_option("--interval-ms", options.intervalMs, "Pause between one client's messages")
      ->check(CLI::Range(0, 10000));
  // The lower bound is the size of the send time that Send puts at the front of each payload.
  app.add_option("--payload", options.payload, "Payload bytes per message")->check(CLI::Range(8, 1400));
  app.add_option("--processes", options.processes, "Client processes (0: one per 8,000 clients)")
      ->check(CLI::Range(0, 64));
  app.add_option("--server-threads", options.serverThreads, "The server's I/O threads")->check(CLI::Range(1, 64));
  app.add_option("--time-limit", options.timeLimit, "Seconds before everything is stopped")->check(CLI::Range(5, 3600));
  app.add_option("--server", options.serverBinary, "marivo-server to start (default: beside this program)");
  app.add_option("--nodes", options.nodes,
                 "marivo-server nodes; more than one share a redis-server this program starts, and the two "
                 "players of every room sit on different nodes")
      ->check(CLI::Range(1, 8));
  app.add_option("--redis-server", options.redisBinary, "redis-server to start for several nodes");
  app.add_option("--leaderboard-size", options.leaderboardSize,
                 "Scores in the server's database before it starts (one node only)")
      ->check(CLI::Range(int64_t{0}, int64_t{100000000}));
  app.add_option("--rank-clients", options.rankClients,
                 "Clients more, signed in as the players ranked last, asking for their rank while rooms relay")
      ->check(CLI::Range(0, 1000));
  app.add_option("--rank-rate", options.rankRate, "Rank requests per second per rank client")
      ->check(CLI::Range(0.1, 1000.0));
  CLI11_PARSE(app, argc, argv);
  // Taken before any process is started, so the report can show how busy the machine already was.
  const double loadAtStart = LoadAverage();
  // Each rank client signs in as an account of its own from the filled table, so there must be at
  // least as many scores as clients.
  if (options.rankClients > options.leaderboardSize || (options.leaderboardSize > 0 && options.nodes > 1)) {
    std::fprintf(stderr, "--rank-clients needs that many scores (--leaderboard-size), on one node\n");
    return 1;
  }

  if (options.serverBinary.empty()) {
    char self[4096] = {};
    // readlink adds no end mark, so the path is built from the returned length.
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    options.serverBinary =
        (std::filesystem::path(std::string(self, n > 0 ? static_cast<size_t>(n) : 0)).parent_path() / "marivo-server")
            .string();
  }
  const int clients = options.rooms * 2;
  // Rounds up: 20,000 rooms make 40,000 clients and 5 processes, while 1,000 rooms fit in one.
  const int processes = options.processes ? options.processes : std::max(1, (clients + 7999) / 8000);
  rlimit limit{};
  getrlimit(RLIMIT_NOFILE, &limit);
  // Raises the soft limit to the hard one, which needs no privilege. The servers and client
  // processes started later inherit it, so this must come first.
  limit.rlim_cur = limit.rlim_max;
  setrlimit(RLIMIT_NOFILE, &limit);

  // An array and not a pointer to a literal, because mkdtemp writes the chosen name into it.
  char dbTemplate[] = "/tmp/marivo-loadtest-XXXXXX";
  if (!mkdtemp(dbTemplate)) return 1;
  const std::string dbDir = dbTemplate;
  if (options.leaderboardSize > 0) {
    std::string error;
    const auto fillStart = Clock::now();
    // Done before any server starts, so that the server finds the database complete.
    if (!FillLeaderboard(dbDir + "/load.db", options.leaderboardSize, error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
    std::printf("leaderboard: %lld scores written in %.1f s\n", static_cast<long long>(options.leaderboardSize),
                std::chrono::duration<double>(Clock::now() - fillStart).count());
  }
  const bool capsUnsigned = ServerOffers(options.serverBinary, "--unsigned-per-address");

  // Several nodes share a Redis of the test's own: on a free port, in the temporary
  // folder, keeping nothing on disk.
  pid_t redis = 0;
  std::string redisUrl;
  if (options.nodes > 1) {
    const uint16_t redisPort = FreeLoopbackPort();
    std::vector<std::string> redisArgs = {options.redisBinary,
                                          "--port",
                                          std::to_string(redisPort),
                                          "--bind",
                                          "127.0.0.1",
                                          "--save",
                                          "",
                                          "--appendonly",
                                          "no",
                                          "--dir",
                                          dbDir,
                                          "--daemonize",
                                          "no",
                                          "--logfile",
                                          dbDir + "/redis.log"};
    redis = Spawn(redisArgs, nullptr);
    // A pid alone does not prove a start, since a failed exec shows up as a child that exits. The
    // connection attempt is the real test.
    if (redis <= 0 || !WaitAccepting(redisPort)) {
      std::fprintf(stderr, "cannot start %s\n", options.redisBinary.c_str());
      return 1;
    }
    redisUrl = "redis://127.0.0.1:" + std::to_string(redisPort);
  }

  std::vector<Node> nodes;
  for (int n = 0; n < options.nodes; ++n) {
    // Port 0 lets each server take a free port, which is read from its log below.
    std::vector<std::string> args = {options.serverBinary,
                                     "--port",
                                     "0",
                                     "--db",
                                     dbDir + "/load.db",
                                     "--threads",
                                     std::to_string(options.serverThreads),
                                     "--sign-in-rate",
                                     "1e9",
                                     "--sign-in-burst",
                                     "1e9",
                                     "--message-rate",
                                     "1000",
                                     "--message-burst",
                                     "1000",
                                     "--heartbeat-ms",
                                     "120000",
                                     "--drain-ms",
                                     "2000"};
    if (!redisUrl.empty()) args.insert(args.end(), {"--redis", redisUrl});
    // Every client comes from one address.
    if (capsUnsigned) args.insert(args.end(), {"--unsigned-per-address", "0"});
    Node node;
    node.pid = Spawn(args, &node.log);
    char line[1024];
    // Ends when the port is found or when the log ends because the server has exited, in which
    // case port stays 0.
    while (node.pid > 0 && !node.port && std::fgets(line, sizeof line, node.log)) {
      // The searched text is 23 characters long, so at + 23 points to the first digit of the port.
      if (const char* at = std::strstr(line, "listening on 127.0.0.1:"))
        node.port = static_cast<uint16_t>(std::atoi(at + 23));
    }
    // Servers and redis started earlier need no stopping here: Spawn ties them to the life of this
    // process.
    if (!node.port) {
      std::fprintf(stderr, "the server did not start (%s)\n", options.serverBinary.c_str());
      return 1;
    }
    nodes.push_back(node);
  }
  std::vector<uint16_t> ports;
  for (const auto& node : nodes) ports.push_back(node.port);

  struct Child {
    pid_t pid;
    int fromChild, toChild;
  };
  // A client process joined to this one by a pipe each way; `run` is its whole life, given
  // its ends of the pipes. Nothing if the pipes cannot be made.
  auto startChild = [&nodes](const auto& run) -> std::optional<Child> {
    // up carries data from the child to main and down the other way, each with its read end first.
    int up[2], down[2];
    if (pipe(up) != 0 || pipe(down) != 0) return std::nullopt;
    const pid_t pid = fork();
    if (pid == 0) {
      // The child drops main's ends: if it held a write end of down, its own read on that pipe
      // could never see the end of the data.
      close(up[0]);
      close(down[1]);
      for (const auto& node : nodes) fclose(node.log);
      // _exit skips the flushing of stdio buffers. The fork copied any output main had not yet
      // written, and a normal exit could print it twice.
      _exit(run(up[1], down[0]));
    }
    // With main's write end closed, a dead child shows up as the end of its pipe, and ReadAll
    // returns false instead of blocking.
    close(up[1]);
    close(down[0]);
    return Child{pid, up[0], down[1]};
  };
  std::vector<Child> children;
  // The remainder goes to the first processes: 10 rooms over 3 processes make 4, 3 and 3. The
  // forks happen before main starts its threads, since a fork copies the calling thread alone and
  // a lock held by another would stay locked in the child.
  for (int p = 0; p < processes; ++p) {
    // Whole rooms per process, so both clients of a pair share a process.
    const int rooms = options.rooms / processes + (p < options.rooms % processes ? 1 : 0);
    // Seated rooms use 100 variants per process from here.
    const uint32_t variant = static_cast<uint32_t>(options.nodes > 1 ? p * 100 % 512 : p % 512);
    const auto child = startChild([&](int toParent, int fromParent) {
      Worker worker(options, ports, rooms * 2, variant, toParent, fromParent);
      return worker.Run();
    });
    if (!child) return 1;
    children.push_back(*child);
  }
  // A pid of 0 stands for no rank process and is tested in each place that would use it.
  Child ranks{0, -1, -1};
  if (options.rankClients > 0) {
    const auto child = startChild([&](int toParent, int fromParent) {
      RankWorker worker(options, ports[0], toParent, fromParent);
      return worker.Run();
    });
    if (!child) return 1;
    ranks = *child;
  }
  // The servers' logs from here on, kept for the report.
  std::vector<std::string> serverLines;
  std::mutex linesMutex;
  std::vector<std::thread> logReaders;
  for (const auto& node : nodes)
    logReaders.emplace_back([&, log = node.log] {
      char text[1024];
      // Reading goes on after 200 lines have been kept, because a full pipe would block the server
      // in the middle of the measurement. It ends when the server exits and its stderr closes.
      while (std::fgets(text, sizeof text, log)) {
        std::lock_guard lock(linesMutex);
        if (serverLines.size() < 200) serverLines.emplace_back(text);
      }
    });
  // The time limit: everything stops, whatever state it is in.
  std::atomic<bool> finished{false};
  std::thread watchdog([&] {
    const auto deadline = Clock::now() + std::chrono::seconds(options.timeLimit);
    while (!finished && Clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (finished) return;
    std::fprintf(stderr, "time limit reached: stopping\n");
    // Killing the clients is enough to free main: their pipes close, the blocked reads return, and
    // main goes on to the report and the cleaning up.
    for (const auto& c : children) kill(c.pid, SIGKILL);
    if (ranks.pid > 0) kill(ranks.pid, SIGKILL);
  });

  const auto setupStart = Clock::now();
  int64_t held = 0;
  // Reading one after another costs nothing, as all must be ready before the go. A worker that
  // died adds 0.
  for (const auto& c : children) {
    int64_t ready = 0;
    ReadAll(c.fromChild, &ready, sizeof ready);
    held += ready;
  }
  int64_t rankersReady = 0;
  if (ranks.pid > 0) ReadAll(ranks.fromChild, &rankersReady, sizeof rankersReady);
  const double setupSeconds = std::chrono::duration<double>(Clock::now() - setupStart).count();
  const auto sum = [&](const auto& of) {
    double total = 0;
    for (const auto& node : nodes) total += of(node.pid);
    return total;
  };
  // Measured between ready and go, when the rooms are held and no messages flow yet.
  const double rssHeldKb = sum([](pid_t pid) { return static_cast<double>(StatusKb(pid, "VmRSS:")); });
  // The CPU used so far is subtracted later, so setting up the rooms does not count as relaying
  // cost.
  const double cpuBefore = sum(CpuSeconds);
  const double redisCpuBefore = redis > 0 ? CpuSeconds(redis) : 0;
  // The rank clients get their go ahead of the workers, which themselves wait another 500 ms
  // before sending, so rank requests are under way when the relay begins.
  if (ranks.pid > 0) WriteAll(ranks.toChild, "g", 1);
  const auto ranksStart = Clock::now();
  for (const auto& c : children) WriteAll(c.toChild, "g", 1);

  WorkerResult total;
  for (const auto& c : children) {
    int64_t header[7] = {};
    // A worker that was killed leaves no complete header and is left out, so its rooms are missing
    // from the total and the exit code becomes 2.
    if (!ReadAll(c.fromChild, header, sizeof header)) continue;
    total.rooms += header[0];
    total.failedClients += header[1];
    total.sent += header[2];
    total.received += header[3];
    total.firstSendNs = std::min(total.firstSendNs, header[4]);
    total.lastReceiveNs = std::max(total.lastReceiveNs, header[5]);
    std::vector<int64_t> samples(static_cast<size_t>(header[6]));
    // The samples must be read before waitpid below. 8,000 clients with 20 messages make 160,000
    // samples or 1.28 MB, more than a pipe holds, so the worker stays blocked in its write until
    // main reads.
    ReadAll(c.fromChild, samples.data(), samples.size() * sizeof(int64_t));
    total.latenciesNs.insert(total.latenciesNs.end(), samples.begin(), samples.end());
  }
  int64_t rankAnswers = 0;
  double rankSeconds = 0;
  std::vector<int64_t> rankLatencies;
  if (ranks.pid > 0) {
    // Sent after all workers have delivered their results, so the rank requests span the whole
    // relay.
    WriteAll(ranks.toChild, "s", 1);
    rankSeconds = std::chrono::duration<double>(Clock::now() - ranksStart).count();
    int64_t header[2] = {};
    if (ReadAll(ranks.fromChild, header, sizeof header)) {
      rankAnswers = header[0];
      rankLatencies.resize(static_cast<size_t>(header[1]));
      ReadAll(ranks.fromChild, rankLatencies.data(), rankLatencies.size() * sizeof(int64_t));
    }
    waitpid(ranks.pid, nullptr, 0);
  }
  const double serverCpu = sum(CpuSeconds) - cpuBefore;
  const double redisCpu = redis > 0 ? CpuSeconds(redis) - redisCpuBefore : 0;
  const int64_t redisPeakKb = redis > 0 ? StatusKb(redis, "VmHWM:") : 0;
  for (const auto& c : children) waitpid(c.pid, nullptr, 0);
  // Must be set before the join, or the watchdog would sleep on until the time limit.
  finished = true;
  watchdog.join();
  // Read while the servers are alive, because their memory figures vanish from /proc with them.
  const double peakKb = sum([](pid_t pid) { return static_cast<double>(StatusKb(pid, "VmHWM:")); });
  for (const auto& node : nodes) kill(node.pid, SIGTERM);
  for (const auto& node : nodes) waitpid(node.pid, nullptr, 0);
  // The readers end when the servers' logs close, so the servers have to be stopped first. After
  // this, serverLines can be read without the lock.
  for (auto& reader : logReaders) reader.join();
  // Stopped after the nodes, which use it to the end.
  if (redis > 0) {
    kill(redis, SIGTERM);
    waitpid(redis, nullptr, 0);
  }
  // Waits until the servers and redis are gone, as they keep their files in this folder.
  std::filesystem::remove_all(dbDir);

  // Percentile and the maximum taken from back both rely on this order.
  std::sort(total.latenciesNs.begin(), total.latenciesNs.end());
  // Runs from the first send to the last receipt over all workers. With nothing received it is 0,
  // and the rates below are printed as 0 instead of dividing by it.
  const double span =
      total.lastReceiveNs > total.firstSendNs ? static_cast<double>(total.lastReceiveNs - total.firstSendNs) / 1e9 : 0;
  std::printf(
      "rooms requested %d, rooms held %lld (%lld clients in rooms, %lld clients failed), %d client processes, "
      "set up in %.1f s\n",
      options.rooms, static_cast<long long>(total.rooms), static_cast<long long>(held),
      static_cast<long long>(total.failedClients), processes, setupSeconds);
  std::printf("messages: %lld sent, %lld relayed in %.2f s: %.0f msgs/s (%d per client, every %d ms, %d bytes)\n",
              static_cast<long long>(total.sent), static_cast<long long>(total.received), span,
              span > 0 ? static_cast<double>(total.received) / span : 0.0, options.messages, options.intervalMs,
              options.payload);
  std::printf("relay latency: p50 %.3f ms, p99 %.3f ms, max %.3f ms\n", Percentile(total.latenciesNs, 0.50),
              Percentile(total.latenciesNs, 0.99),
              total.latenciesNs.empty() ? 0.0 : static_cast<double>(total.latenciesNs.back()) / 1e6);
  // Memory comes in kB and is printed in MB. The share is CPU time over the span, so 3 CPU seconds
  // in a span of 6 make 50 %, and several busy threads can pass 100 %.
  std::printf(
      "server: RSS %.1f MB with the rooms held, peak RSS %.1f MB, %d I/O threads, %.1f CPU seconds while "
      "relaying (%.0f %% of one core)%s\n",
      rssHeldKb / 1024, peakKb / 1024, options.serverThreads, serverCpu, span > 0 ? 100 * serverCpu / span : 0.0,
      options.nodes > 1 ? (", all " + std::to_string(options.nodes) + " nodes together").c_str() : "");
  if (redis > 0)
    std::printf(
        "redis: peak RSS %.1f MB, %.1f CPU seconds while relaying (%.0f %% of one core); every room has "
        "its two players on different nodes\n",
        static_cast<double>(redisPeakKb) / 1024, redisCpu, span > 0 ? 100 * redisCpu / span : 0.0);
  if (ranks.pid > 0) {
    std::sort(rankLatencies.begin(), rankLatencies.end());
    // The rate is per signed-in client: 9,000 answers in 10 seconds from 20 clients are 45 a
    // second each. A figure below the one asked for means that answers took longer than the period
    // or that clients dropped out.
    std::printf(
        "rank clients: %lld of %d signed in, %lld rank answers in %.2f s (%.1f/s each, asked %.1f/s), answer latency "
        "p50 %.3f ms, p99 %.3f ms\n",
        static_cast<long long>(rankersReady), options.rankClients, static_cast<long long>(rankAnswers), rankSeconds,
        rankSeconds > 0 && rankersReady > 0
            ? static_cast<double>(rankAnswers) / rankSeconds / static_cast<double>(rankersReady)
            : 0.0,
        options.rankRate, Percentile(rankLatencies, 0.50), Percentile(rankLatencies, 0.99));
  }
  std::printf("machine load average (1 min): %.1f at the start, %.1f at the end, on %ld cores\n", loadAtStart,
              LoadAverage(), sysconf(_SC_NPROCESSORS_ONLN));
  for (const auto& l : serverLines)
    if (l.find("refused") != std::string::npos || l.find("accept failed") != std::string::npos ||
        l.find("dropped") != std::string::npos)
      std::printf("server log: %s", l.c_str());
  // Success needs each sent message to have arrived and the full number of rooms to have been
  // held.
  return total.received == total.sent && total.rooms == options.rooms ? 0 : 2;
}
