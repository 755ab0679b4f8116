#include "server/test_server.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>

#include <stdexcept>
#include "redis/redis_stores.h"

namespace server_test {

marivo_server::Limits TestServer::TestLimits() {
  marivo_server::Limits limits;
  limits.messagesPerSecond = 10000;
  limits.messageBurst = 10000;
  limits.signInsPerMinute = 6000;
  limits.signInBurst = 1000;
  limits.heartbeatTimeout = std::chrono::milliseconds(5000);
  limits.drainTimeout = std::chrono::milliseconds(2000);
  return limits;
}

TestServer::TestServer(marivo_server::Limits limits, std::string tlsCertificate, std::string tlsKey,
                       std::string redisUrl) {
  dbPath_ = dir_.Path() / "server.db";
  marivo_server::ServerConfig config;
  config.port = 0;
  config.databasePath = dbPath_.string();
  config.tlsCertificate = std::move(tlsCertificate);
  config.tlsKey = std::move(tlsKey);
  config.limits = limits;
  auto stores = redisUrl.empty() ? marivo_server::DefaultStores(config.databasePath)
                                 : marivo_server::redis::RedisStores(redisUrl, "test", std::chrono::seconds(10));
  Start(std::move(config), std::move(stores));
}

TestServer::TestServer(marivo_server::Limits limits, marivo_server::Stores stores) {
  dbPath_ = dir_.Path() / "unused.db";
  marivo_server::ServerConfig config;
  config.port = 0;
  config.limits = limits;
  Start(std::move(config), std::move(stores));
}

void TestServer::Start(marivo_server::ServerConfig config, marivo_server::Stores stores) {
  server_ = std::make_unique<marivo_server::Server>(config, std::move(stores));
  std::string error;
  if (!server_->Listen(error)) throw std::runtime_error(error);
  port_ = server_->Port();
  thread_ = std::thread([this] { server_->Run(false); });
}

TestServer::~TestServer() {
  server_->RequestDrain();
  thread_.join();
}

TestCertificate MakeSelfSignedCertificate(const std::filesystem::path& directory, bool rsa) {
  EVP_PKEY* key = rsa ? EVP_RSA_gen(2048) : EVP_EC_gen("P-256");
  X509* cert = X509_new();
  if (!key || !cert) throw std::runtime_error("cannot make a test key");
  ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
  X509_gmtime_adj(X509_getm_notBefore(cert), -60);
  X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
  X509_set_pubkey(cert, key);
  X509_NAME* name = X509_get_subject_name(cert);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("localhost"), -1, -1, 0);
  X509_set_issuer_name(cert, name);
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
  for (const char* ext : {"subjectAltName=DNS:localhost", "basicConstraints=critical,CA:TRUE"}) {
    const std::string text = ext;
    const auto eq = text.find('=');
    X509_EXTENSION* e = X509V3_EXT_conf(nullptr, &ctx, text.substr(0, eq).c_str(), text.substr(eq + 1).c_str());
    X509_add_ext(cert, e, -1);
    X509_EXTENSION_free(e);
  }
  X509_sign(cert, key, EVP_sha256());
  TestCertificate files{directory / "cert.pem", directory / "key.pem"};
  FILE* out = std::fopen(files.certificate.c_str(), "w");
  PEM_write_X509(out, cert);
  std::fclose(out);
  out = std::fopen(files.key.c_str(), "w");
  PEM_write_PrivateKey(out, key, nullptr, nullptr, 0, nullptr, nullptr);
  std::fclose(out);
  X509_free(cert);
  EVP_PKEY_free(key);
  return files;
}

}  // namespace server_test
