#pragma once
// A marivo-server running inside the test process on a free loopback port, with its own
// database in a temporary directory and limits the test chooses.

#include <memory>
#include <thread>

#include "config.h"
#include "server.h"
#include "support/temp_dir.h"

namespace server_test {

class TestServer {
 public:
  // With `redisUrl`, a node of the cluster on that Redis instead of one on its own database.
  explicit TestServer(marivo_server::Limits limits = TestLimits(), std::string tlsCertificate = "",
                      std::string tlsKey = "", std::string redisUrl = "");
  // With stores the test made (its database path is then unused).
  TestServer(marivo_server::Limits limits, marivo_server::Stores stores);
  // Drains and waits for the server to stop.
  ~TestServer();

  uint16_t Port() const { return port_; }
  std::string Url() const { return "ws://127.0.0.1:" + std::to_string(port_) + "/"; }
  const std::filesystem::path& DatabasePath() const { return dbPath_; }
  marivo_server::Server& Get() { return *server_; }

  // Generous limits, a short heartbeat: what most tests want.
  static marivo_server::Limits TestLimits();

 private:
  void Start(marivo_server::ServerConfig config, marivo_server::Stores stores);
  testing_support::TempDir dir_{"marivo-server"};
  std::filesystem::path dbPath_;
  std::unique_ptr<marivo_server::Server> server_;
  std::thread thread_;
  uint16_t port_ = 0;
};

// A self-signed certificate for "localhost" and its key, written as PEM files.
struct TestCertificate {
  std::filesystem::path certificate;
  std::filesystem::path key;
};
// With `rsa`, an RSA key instead of a P-256 one.
TestCertificate MakeSelfSignedCertificate(const std::filesystem::path& directory, bool rsa = false);

}  // namespace server_test
