#pragma once
// Test vectors written as text: pairs of hex digits, spaces between fields as the writer of
// the vector likes, and 'quoted text' for a length-prefixed string (its one-byte length,
// then the text), so a vector reads like the record layouts of the binary format.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace nrbf_test {

inline std::vector<uint8_t> Hex(std::string_view text) {
  std::vector<uint8_t> out;
  auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    throw std::invalid_argument(std::string("not a hex digit: ") + c);
  };
  for (size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (c == ' ' || c == '\n') {
      ++i;
    } else if (c == '\'') {
      const size_t end = text.find('\'', i + 1);
      if (end == std::string_view::npos) throw std::invalid_argument("unterminated string in a vector");
      const std::string_view quoted = text.substr(i + 1, end - i - 1);
      if (quoted.size() > 0x7F) throw std::invalid_argument("a vector string longer than one length byte");
      out.push_back(static_cast<uint8_t>(quoted.size()));
      out.insert(out.end(), quoted.begin(), quoted.end());
      i = end + 1;
    } else {
      if (i + 1 >= text.size()) throw std::invalid_argument("an odd number of hex digits");
      out.push_back(static_cast<uint8_t>(digit(c) * 16 + digit(text[i + 1])));
      i += 2;
    }
  }
  return out;
}

// The start of every stream of ours: the header (root 1, header id -1, version 1.0) and the
// library record (id 2, our library's name).
inline constexpr std::string_view kStreamStart =
    "00 01000000 ffffffff 01000000 00000000 "
    "0c 02000000 'Marivo, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null' ";

inline std::vector<uint8_t> StreamOf(std::string_view records) {
  return Hex(std::string(kStreamStart) + std::string(records));
}

}  // namespace nrbf_test
