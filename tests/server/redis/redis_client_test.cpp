#include "redis/redis_client.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

#include "redis/redis_url.h"
#include "server/redis/redis_test_loop.h"
#include "support/child_process.h"
#include "support/redis_server.h"

namespace marivo_server::redis {
namespace {

using testing_support::Await;
using testing_support::RedisServer;
using testing_support::RedisTestLoop;
using testing_support::WaitFor;
using namespace std::chrono_literals;

RedisUrl Url(const std::string& text) {
  std::string error;
  auto url = ParseRedisUrl(text, error);
  EXPECT_TRUE(url) << error;
  return url.value_or(RedisUrl{});
}

// A client and the state changes it reported; the changes outlive the object, because
// the last one (the stop) is reported after it is gone.
struct Connection {
  struct Seen {
    std::mutex mutex;
    std::vector<bool> changes;
  };
  Connection(boost::asio::io_context& io, const std::string& url, Client::Options options = {})
      : client(Client::Create(io, Url(url), options)) {
    client->OnStateChange([seen = seen](bool up) {
      std::lock_guard lock(seen->mutex);
      seen->changes.push_back(up);
    });
    client->Start();
  }
  ~Connection() { client->Stop(); }
  std::vector<bool> Changes() {
    std::lock_guard lock(seen->mutex);
    return seen->changes;
  }
  std::shared_ptr<Seen> seen = std::make_shared<Seen>();
  std::shared_ptr<Client> client;
};

TEST(RedisUrlTest, ParsesWhatOperatorsWrite) {
  struct Case {
    const char* text;
    const char* host;
    uint16_t port;
    const char* user;
    const char* password;
    int database;
    const char* shown;
  };
  const Case cases[] = {
      {"redis://localhost", "localhost", 6379, "", "", 0, "redis://localhost:6379"},
      {"redis://10.0.0.5:7000/3", "10.0.0.5", 7000, "", "", 3, "redis://10.0.0.5:7000/3"},
      {"redis://:s3cret@db", "db", 6379, "", "s3cret", 0, "redis://:***@db:6379"},
      {"redis://s3cret@db", "db", 6379, "", "s3cret", 0, "redis://:***@db:6379"},
      {"redis://node:p%40ss%3Aw@db:1", "db", 1, "node", "p@ss:w", 0, "redis://node:***@db:1"},
      {"redis://[::1]:6380", "::1", 6380, "", "", 0, "redis://[::1]:6380"},
  };
  for (const auto& c : cases) {
    std::string error;
    const auto url = ParseRedisUrl(c.text, error);
    ASSERT_TRUE(url) << c.text << ": " << error;
    EXPECT_EQ(url->host, c.host) << c.text;
    EXPECT_EQ(url->port, c.port) << c.text;
    EXPECT_EQ(url->user, c.user) << c.text;
    EXPECT_EQ(url->password, c.password) << c.text;
    EXPECT_EQ(url->database, c.database) << c.text;
    EXPECT_EQ(url->Display(), c.shown) << c.text;
  }
  for (const char* bad : {"http://x", "redis://", "redis://h:0", "redis://h:99999", "redis://h:", "redis://h/x",
                          "redis://[::1", "redis://u:%zz@h", "redis://u:%4@h"}) {
    std::string error;
    EXPECT_FALSE(ParseRedisUrl(bad, error)) << bad;
    EXPECT_FALSE(error.empty()) << bad;
  }
}

TEST(RedisClientTest, CopiesEveryKindOfReply) {
  RedisServer redis;
  RedisTestLoop loop;
  Connection c(loop.Io(), redis.Url());
  ASSERT_TRUE(WaitFor([&] { return c.client->Connected(); }));

  const std::string binary("a\0b\r\n", 5);
  EXPECT_EQ(Await(*c.client, {"SET", "k", binary}).type, Reply::Type::Status);
  const Reply got = Await(*c.client, {"GET", "k"});
  EXPECT_EQ(got.type, Reply::Type::String);
  EXPECT_EQ(got.text, binary);
  EXPECT_TRUE(Await(*c.client, {"GET", "missing"}).IsNil());
  EXPECT_EQ(Await(*c.client, {"INCRBY", "n", "-7"}).integer, -7);
  const Reply error = Await(*c.client, {"INCR", "k"});
  EXPECT_TRUE(error.IsError());
  EXPECT_NE(error.text.find("not an integer"), std::string::npos);
  Await(*c.client, {"RPUSH", "l", "x", "y"});
  const Reply list = Await(*c.client, {"LRANGE", "l", "0", "-1"});
  ASSERT_EQ(list.type, Reply::Type::Array);
  ASSERT_EQ(list.elements.size(), 2u);
  EXPECT_EQ(list.elements[1].text, "y");
}

TEST(RedisClientTest, PipelinedRepliesArriveInOrderOnTheStrand) {
  RedisServer redis;
  RedisTestLoop loop;
  Connection c(loop.Io(), redis.Url());
  ASSERT_TRUE(WaitFor([&] { return c.client->Connected(); }));
  constexpr int kCount = 20000;
  std::vector<int64_t> seen;
  std::atomic<int> done{0};
  // Issued from this thread while replies come on the loop's: no lock in the callback,
  // because callbacks run one at a time on the client's strand.
  for (int i = 0; i < kCount; ++i)
    c.client->Command({"INCR", "counter"}, [&](const Reply& r) {
      seen.push_back(r.integer);
      ++done;
    });
  ASSERT_TRUE(WaitFor([&] { return done == kCount; }));
  for (int i = 0; i < kCount; ++i) ASSERT_EQ(seen[i], i + 1);
}

TEST(RedisClientTest, UnreachableRedisIsReportedAndCommandsFailAtOnce) {
  const testing_support::ClosedLoopbackPort closed;
  const uint16_t port = closed.Port();
  RedisTestLoop loop;
  Connection c(loop.Io(), "redis://127.0.0.1:" + std::to_string(port));
  ASSERT_TRUE(WaitFor([&] { return !c.client->LastError().empty(); }));
  EXPECT_FALSE(c.client->Connected());
  EXPECT_NE(c.client->LastError().find("refused"), std::string::npos) << c.client->LastError();
  const Reply r = Await(*c.client, {"PING"});
  EXPECT_TRUE(r.IsError());
  EXPECT_NE(r.text.find("unavailable"), std::string::npos);
}

TEST(RedisClientTest, ReconnectsAfterRedisRestarts) {
  RedisServer redis;
  RedisTestLoop loop;
  Connection c(loop.Io(), redis.Url());
  ASSERT_TRUE(WaitFor([&] { return c.client->Connected(); }));
  redis.Kill();
  ASSERT_TRUE(WaitFor([&] { return !c.client->Connected(); }));
  EXPECT_TRUE(Await(*c.client, {"PING"}).IsError());
  redis.Restart();
  ASSERT_TRUE(WaitFor([&] { return c.client->Connected(); }));
  EXPECT_EQ(Await(*c.client, {"PING"}).text, "PONG");
  EXPECT_EQ(c.Changes(), (std::vector<bool>{true, false, true}));
}

TEST(RedisClientTest, HungRedisIsCutOffAndRejoinedWhenItAnswersAgain) {
  RedisServer redis;
  RedisTestLoop loop;
  Client::Options options;
  options.replyTimeout = 300ms;
  Connection c(loop.Io(), redis.Url(), options);
  ASSERT_TRUE(WaitFor([&] { return c.client->Connected(); }));
  redis.Pause();
  const Reply r = Await(*c.client, {"PING"});
  EXPECT_TRUE(r.IsError()) << "a command to a hung Redis gets an error, not silence";
  EXPECT_FALSE(c.client->Connected());
  EXPECT_NE(c.client->LastError().find("no reply"), std::string::npos) << c.client->LastError();
  redis.Resume();
  ASSERT_TRUE(WaitFor([&] { return c.client->Connected(); }));
  EXPECT_EQ(Await(*c.client, {"PING"}).text, "PONG");
}

TEST(RedisClientTest, WrongPasswordIsRefusedWithoutShowingIt) {
  RedisServer redis(false, {"--requirepass", "right-horse"});
  RedisTestLoop loop;
  const std::string base = "redis://:wrong-battery@127.0.0.1:" + std::to_string(redis.Port());
  Connection wrong(loop.Io(), base);
  ASSERT_TRUE(WaitFor([&] { return !wrong.client->LastError().empty(); }));
  EXPECT_FALSE(wrong.client->Connected());
  EXPECT_NE(wrong.client->LastError().find("credentials"), std::string::npos) << wrong.client->LastError();
  EXPECT_EQ(wrong.client->LastError().find("wrong-battery"), std::string::npos);

  Connection right(loop.Io(), "redis://:right-horse@127.0.0.1:" + std::to_string(redis.Port()) + "/2");
  ASSERT_TRUE(WaitFor([&] { return right.client->Connected(); }));
  Await(*right.client, {"SET", "where", "db2"});
  EXPECT_EQ(Await(*right.client, {"CLIENT", "INFO"}).text.find("db=2") != std::string::npos, true);
}

}  // namespace
}  // namespace marivo_server::redis
