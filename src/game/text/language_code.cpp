#include "game/text/language_code.h"

namespace Marivo {

namespace {

constexpr std::array<std::string_view, 8> kNames = {"EN", "ES", "FR", "PT", "RU", "DE", "IT", "ID"};

}  // namespace

std::string LanguageCodeName(LanguageCode code) {
  const auto index = static_cast<int32_t>(code);
  if (index < 0 || index >= static_cast<int32_t>(kNames.size())) return std::to_string(index);
  return std::string(kNames[static_cast<size_t>(index)]);
}

std::optional<LanguageCode> ParseLanguageCode(std::string_view name) {
  for (size_t i = 0; i < kNames.size(); ++i) {
    if (kNames[i] == name) return static_cast<LanguageCode>(i);
  }
  return std::nullopt;
}

LanguageCode StoredLanguage(LanguageCode code) {
  switch (code) {
    case LanguageCode::EN:
    case LanguageCode::ES:
    case LanguageCode::FR:
    case LanguageCode::PT:
    case LanguageCode::DE:
    case LanguageCode::IT:
      return code;
    default:
      return LanguageCode::EN;
  }
}

}  // namespace Marivo
