#include "platform/game_services_protocol.h"

namespace services_protocol {
namespace {

// Decodes one UTF-8 sequence at `i`; false (and `length` 1) when it is not a valid one.
bool DecodeCodePoint(std::string_view text, size_t i, char32_t& cp, size_t& length) {
  const auto byte = [&](size_t k) { return static_cast<uint8_t>(text[k]); };
  const uint8_t first = byte(i);
  length = 1;
  size_t extra;
  if (first < 0x80) {
    cp = first;
    return true;
  } else if ((first & 0xE0) == 0xC0) {
    cp = first & 0x1F, extra = 1;
  } else if ((first & 0xF0) == 0xE0) {
    cp = first & 0x0F, extra = 2;
  } else if ((first & 0xF8) == 0xF0) {
    cp = first & 0x07, extra = 3;
  } else {
    return false;
  }
  if (i + extra >= text.size()) return false;
  for (size_t k = 1; k <= extra; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return false;
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  static constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
  if (cp < kSmallest[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
  length = extra + 1;
  return true;
}

bool IsSpace(char32_t cp) {
  return cp == ' ' || cp == '\t' || cp == '\n' || cp == '\r' || cp == 0xA0 || cp == 0x3000 ||
         (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029;
}

// Control characters, and the invisible ones that reorder or hide text.
bool IsHidden(char32_t cp) {
  return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || (cp >= 0x200B && cp <= 0x200F) || (cp >= 0x202A && cp <= 0x202E) ||
         (cp >= 0x2060 && cp <= 0x2069) || cp == 0xFEFF || (cp >= 0xFFF9 && cp <= 0xFFFB);
}

}  // namespace

std::string CleanDisplayName(std::string_view name, std::string_view fallback) {
  std::string out;
  size_t count = 0;
  bool pendingSpace = false;
  for (size_t i = 0; i < name.size() && count < kMaxNameLength;) {
    char32_t cp;
    size_t length;
    const bool valid = DecodeCodePoint(name, i, cp, length);
    const std::string_view bytes = name.substr(i, length);
    i += length;
    if (!valid) continue;
    if (IsSpace(cp)) {
      pendingSpace = !out.empty();
      continue;
    }
    if (IsHidden(cp)) continue;
    if (pendingSpace) {
      out.push_back(' ');
      pendingSpace = false;
      if (++count == kMaxNameLength) break;
    }
    out.append(bytes);
    ++count;
  }
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out.empty() ? std::string(fallback) : out;
}

}  // namespace services_protocol
