#include "backend/sdl/system_info.h"

#include <SDL.h>

#include <cstdlib>
#include <map>

namespace sdl {

namespace {

// The first preferred locale as (language, country); from the environment when SDL has none.
std::pair<std::string, std::string> PreferredLocale() {
  if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
    std::pair<std::string, std::string> result;
    if (locales[0].language) result.first = locales[0].language;
    if (locales[0].country) result.second = locales[0].country;
    SDL_free(locales);
    if (!result.first.empty()) return result;
  }
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(var);
    if (!value || !*value || std::string(value) == "C" || std::string(value) == "POSIX") continue;
    const std::string v = value;  // e.g. es_ES.UTF-8
    const size_t underscore = v.find('_');
    const std::string language = v.substr(0, std::min(underscore, v.find('.')));
    std::string country = underscore == std::string::npos ? "" : v.substr(underscore + 1, 2);
    return {language, country};
  }
  return {"en", ""};
}

}  // namespace

std::string LanguageNameOf(const std::string& code) {
  static const std::map<std::string, std::string> names = {
      {"en", "English"}, {"es", "Spanish"}, {"fr", "French"},     {"pt", "Portuguese"}, {"ru", "Russian"},
      {"de", "German"},  {"it", "Italian"}, {"id", "Indonesian"}, {"nl", "Dutch"},      {"pl", "Polish"},
      {"tr", "Turkish"}, {"uk", "Ukrainian"}, {"ja", "Japanese"}, {"zh", "Chinese"},    {"ko", "Korean"},
      {"ar", "Arabic"},  {"sv", "Swedish"}, {"ca", "Catalan"}};
  auto it = names.find(code);
  return it == names.end() ? "English" : it->second;
}

std::string SystemInfo::LanguageName() const { return LanguageNameOf(PreferredLocale().first); }
std::string SystemInfo::CountryCode() const { return PreferredLocale().second; }

float SystemInfo::Dpi() const {
  float ddpi = 0;
  if (SDL_GetDisplayDPI(0, &ddpi, nullptr, nullptr) == 0 && ddpi > 0) return ddpi;
  return 96.0f;
}

int SystemInfo::ScreenWidth() const {
  SDL_DisplayMode mode;
  return SDL_GetDesktopDisplayMode(0, &mode) == 0 ? mode.w : 0;
}

int SystemInfo::ScreenHeight() const {
  SDL_DisplayMode mode;
  return SDL_GetDesktopDisplayMode(0, &mode) == 0 ? mode.h : 0;
}

bool SystemInfo::OpenLink(const std::string& url) { return SDL_OpenURL(url.c_str()) == 0; }

void SystemInfo::ShowAlert(const std::string& title, const std::string& message) {
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), message.c_str(), nullptr);
}

}  // namespace sdl
