/*
 * Commits to a fleet by hashing its text together with a random salt, and lets the same hash be
 * rebuilt later from the salt's hex form. Both FleetSeal overloads go through SealedText and
 * Sha256Hex, so sealing and checking hash the same bytes.
 */
#include "game/fairness/fleet_seal.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cstdlib>

#include "game/board/fleet_codes.h"

namespace Marivo {

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Writes the high half of each byte first: 63 gives 3 and 15, so "3f". The count is passed
// separately because a digest buffer can be longer than the digest in it.
template <typename Bytes>
std::string Hex(const Bytes& bytes, size_t count) {
  std::string out;
  out.reserve(count * 2);
  for (size_t i = 0; i < count; ++i) {
    out += kHexDigits[bytes[i] >> 4];
    out += kHexDigits[bytes[i] & 0xF];
  }
  return out;
}

}  // namespace

std::optional<SealSalt> NewSealSalt() {
  SealSalt salt{};
  // RAND_bytes returns 1 only on success; on any other result the salt must not be used.
  if (RAND_bytes(salt.data(), static_cast<int>(salt.size())) != 1) return std::nullopt;
  return salt;
}

std::string SaltHex(const SealSalt& salt) { return Hex(salt, salt.size()); }

std::optional<SealSalt> SaltFromHex(std::string_view hex) {
  // Checking the length first keeps every index in the loop below within the text.
  if (hex.size() != kSealSaltBytes * 2) return std::nullopt;
  SealSalt salt{};
  for (size_t i = 0; i < salt.size(); ++i) {
    const int high = HexValue(hex[2 * i]), low = HexValue(hex[2 * i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    // Reverses Hex: "3f" gives 3 * 16 + 15 = 63.
    salt[i] = static_cast<uint8_t>(high * 16 + low);
  }
  return salt;
}

std::string SealedText(std::string_view fleetString, const SealSalt& salt) {
  std::string text(fleetString);
  text += ':';
  text += SaltHex(salt);
  return text;
}

std::string Sha256Hex(std::string_view text) {
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int length = 0;
  // SHA-256 of a short text in memory cannot fail short of a broken library.
  if (EVP_Digest(text.data(), text.size(), digest.data(), &length, EVP_sha256(), nullptr) != 1 || length != 32)
    std::abort();
  return Hex(digest, length);
}

std::string FleetSeal(std::string_view fleetString, const SealSalt& salt) {
  return Sha256Hex(SealedText(fleetString, salt));
}

std::string FleetSeal(const std::vector<Ship>& fleet, const SealSalt& salt) {
  return FleetSeal(GetStringFromShipsInfo(fleet).value_or(std::string()), salt);
}

// substr stops at the end of the text, so a shorter seal comes back whole.
std::string SealShown(std::string_view seal) { return std::string(seal.substr(0, kSealShownDigits)); }

}  // namespace Marivo
