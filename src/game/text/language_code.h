#pragma once
// The languages of the text table. The preferences keep a language by its name ("EN").

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Marivo {

enum class LanguageCode : int32_t { EN = 0, ES = 1, FR = 2, PT = 3, RU = 4, DE = 5, IT = 6, ID = 7 };

inline constexpr std::array<LanguageCode, 8> kAllLanguages = {LanguageCode::EN, LanguageCode::ES, LanguageCode::FR,
                                                              LanguageCode::PT, LanguageCode::RU, LanguageCode::DE,
                                                              LanguageCode::IT, LanguageCode::ID};

// "EN", "ES", ...; a value outside the enumeration gives its number in decimal.
std::string LanguageCodeName(LanguageCode code);

// The code whose name is exactly `name` (case-sensitive, no blanks); nullopt otherwise.
std::optional<LanguageCode> ParseLanguageCode(std::string_view name);

// The language kept across restarts: Russian and Indonesian have no settings flag that
// survives a restart and fall back to English, like any value outside the six others.
LanguageCode StoredLanguage(LanguageCode code);

}  // namespace Marivo
