#include "backend/sdl/system_info.h"

#include <SDL.h>

#include <cerrno>
#include <cstdlib>
#include <map>
#include <thread>
#include <utility>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
extern char** environ;
#endif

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

void SystemInfo::FailedLinks::Add(const std::string& url) {
  std::lock_guard<std::mutex> lock(mutex);
  urls.push_back(url);
}

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
// xdg-open, as SDL would run it, but watched: SDL reports success as soon as the handler
// is started, so a machine with no browser opened nothing and said nothing. The handler
// may run as long as the browser it starts, so a thread of its own waits for it; an exit
// other than 0 means the link was not opened.
bool SystemInfo::OpenLink(const std::string& url) {
  std::string program = "xdg-open";
  std::vector<char*> argv = {program.data(), const_cast<char*>(url.c_str()), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
    failed_->Add(url);
    return false;
  }
  std::thread([pid, url, failed = failed_] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) failed->Add(url);
  }).detach();
  return true;
}
#else
bool SystemInfo::OpenLink(const std::string& url) {
  if (SDL_OpenURL(url.c_str()) == 0) return true;
  failed_->Add(url);
  return false;
}
#endif

std::vector<std::string> SystemInfo::TakeFailedLinks() {
  std::lock_guard<std::mutex> lock(failed_->mutex);
  return std::exchange(failed_->urls, {});
}

bool SystemInfo::SetClipboardText(const std::string& text) { return SDL_SetClipboardText(text.c_str()) == 0; }

void SystemInfo::ShowAlert(const std::string& title, const std::string& message) {
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), message.c_str(), nullptr);
}

}  // namespace sdl
