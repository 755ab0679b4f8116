// marivo-tool render SCREEN --lang L [--size WxH] --out FILE.png: one screen of the game,
// headless, in a window of that size (720x1280 unless given; wider than tall: the wide
// canvas).

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "app/screens.h"
#include "app/tool/commands.h"
#include "backend/headless/png_renderer.h"
#include "engine/resources.h"

namespace tool {

namespace {

int Usage(FILE* out = stderr) {
  std::fputs(
      "usage: marivo-tool render SCREEN [--lang EN|ES|FR|PT|RU|DE|IT|ID] [--size WxH] --out FILE.png\n"
      "  --size  the window's pixels (default 720x1280); wider than tall lays the game out wide\n  screens:",
      out);
  for (const auto& name : app::ScreenNames()) std::fprintf(out, " %s", name.c_str());
  std::fputs("\n", out);
  return out == stderr ? 2 : 0;
}

// "1920x1080" as a size a window can have; nothing for anything else.
std::optional<std::pair<int, int>> ParseSize(const std::string& text) {
  int w = 0, h = 0;
  char x = 0, rest = 0;
  if (std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &rest) != 3 || (x != 'x' && x != 'X')) return std::nullopt;
  if (w < 90 || h < 90 || w > 8192 || h > 8192) return std::nullopt;
  return std::pair{w, h};
}

}  // namespace

int RunRenderCommand(const std::vector<std::string>& args) {
  std::string screen, out, lang = "EN", size = "720x1280";
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--help" || args[i] == "-h") return Usage(stdout);
    if ((args[i] == "--lang" || args[i] == "--out" || args[i] == "--size") && i + 1 < args.size()) {
      (args[i] == "--lang" ? lang : args[i] == "--out" ? out : size) = args[i + 1];
      ++i;
    } else if (screen.empty() && args[i].rfind("--", 0) != 0) {
      screen = args[i];
    } else {
      std::fprintf(stderr, "marivo-tool render: unexpected '%s'\n", args[i].c_str());
      return Usage();
    }
  }
  const auto language = Marivo::ParseLanguageCode(lang);
  if (screen.empty() || out.empty()) return Usage();
  if (!language) {
    std::fprintf(stderr, "marivo-tool render: '%s' is no language code\n", lang.c_str());
    return Usage();
  }
  const auto pixels = ParseSize(size);
  if (!pixels) {
    std::fprintf(stderr, "marivo-tool render: '%s' is no size: give WIDTHxHEIGHT, each 90 to 8192\n", size.c_str());
    return Usage();
  }
  const engine::Resources::Location assets = engine::Resources::Locate();
  if (!assets.error.empty()) {
    std::fprintf(stderr, "marivo-tool render: %s\n", assets.error.c_str());
    return 1;
  }
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
  if (SDL_Init(0) != 0 || TTF_Init() != 0) {
    std::fprintf(stderr, "marivo-tool render: cannot start SDL: %s\n", SDL_GetError());
    return 1;
  }
  IMG_Init(IMG_INIT_PNG);
  int code = 0;
  {
    app::ScreenStage stage(assets.root, *language);
    stage.Runner().SetWindowSize(pixels->first, pixels->second);
    std::string error;
    if (!stage.Show(screen, error)) {
      std::fprintf(stderr, "marivo-tool render: %s\n", error.c_str());
      code = error.rfind("no screen", 0) == 0 ? 2 : 1;
    } else if (!stage.Runner().Screenshot(out, error)) {
      std::fprintf(stderr, "marivo-tool render: %s\n", error.c_str());
      code = 1;
    } else {
      for (const auto& overflow : stage.Runner().Renderer().LabelOverflows())
        std::fprintf(stderr, "marivo-tool render: label overflows its box: %s\n", overflow.c_str());
    }
  }
  IMG_Quit();
  TTF_Quit();
  SDL_Quit();
  return code;
}

}  // namespace tool
