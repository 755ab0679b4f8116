// marivo-tool replay RECORD [--out DIR [--lang L]]: applies a match record's commands to
// a fresh match model and prints the state it ends in. With --out it also draws the
// match's review headless into DIR: one picture per attack (step-000.png before the
// first shot, step-NNN.png after attack NNN), both heat maps (heat-you.png,
// heat-rival.png) and, for a sealed match, the page of the rival's fleet (fleet.png).
// Exit code 0 when every recorded result was reproduced (and every picture written), 1
// when the record cannot be read, a result differs (the first such command is named) or
// a picture cannot be written, 2 on a usage error.

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "app/screens.h"
#include "app/tool/commands.h"
#include "app/tool/record_file.h"
#include "engine/resources.h"
#include "game/model/match_replay.h"
#include "game/review/review_record.h"
#include "game/review/review_screen.h"

namespace tool {

namespace {

constexpr const char* kUsage =
    "usage: marivo-tool replay RECORD [--out DIR [--lang EN|ES|FR|PT|RU|DE|IT|ID]]\n"
    "  Replays a match record (a .match file of the game's matches folder) on a fresh match\n"
    "  and prints the final state; fails when any result differs from the recorded one.\n"
    "  --out DIR  also draws the review into DIR: step-000.png (before the first shot) and\n"
    "             step-NNN.png after each attack, heat-you.png, heat-rival.png, and for a\n"
    "             sealed match fleet.png\n";

// Draws the review of `record` into `dir`; false, having said why, when it cannot.
bool DrawReview(const Marivo::MatchRecord& record, const std::filesystem::path& dir, Marivo::LanguageCode language) {
  std::string error;
  std::optional<Marivo::ReviewStory> story = Marivo::StoryOfRecord(record, &error);
  if (!story) {
    std::fprintf(stderr, "marivo-tool replay: the review cannot show this record: %s\n", error.c_str());
    return false;
  }
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec || !std::filesystem::is_directory(dir)) {
    std::fprintf(stderr, "marivo-tool replay: cannot make the folder '%s': %s\n", dir.c_str(),
                 ec ? ec.message().c_str() : "a file is in its place");
    return false;
  }
  const engine::Resources::Location assets = engine::Resources::Locate();
  if (!assets.error.empty()) {
    std::fprintf(stderr, "marivo-tool replay: %s\n", assets.error.c_str());
    return false;
  }
  const double seconds = record.commands.empty() ? 0 : record.commands.back().command.at;
  app::ScreenStage stage(assets.root, language);
  Marivo::ReviewScreen* review = stage.ShowReview(std::move(*story), seconds, error);
  if (!review) {
    std::fprintf(stderr, "marivo-tool replay: %s\n", error.c_str());
    return false;
  }
  auto draw = [&](const std::string& name) {
    stage.Runner().Step();
    const std::string path = (dir / name).string();
    if (stage.Runner().Screenshot(path, error)) return true;
    std::fprintf(stderr, "marivo-tool replay: cannot write '%s': %s\n", path.c_str(), error.c_str());
    return false;
  };
  const size_t steps = review->Story().Steps();
  for (size_t i = 0; i <= steps; ++i) {
    review->GoTo(i);
    char name[32];
    std::snprintf(name, sizeof name, "step-%03zu.png", i);
    if (!draw(name)) return false;
  }
  review->ShowPage(Marivo::ReviewScreen::Page::PlayerHeatMap);
  if (!draw("heat-you.png")) return false;
  review->ShowPage(Marivo::ReviewScreen::Page::RivalHeatMap);
  if (!draw("heat-rival.png")) return false;
  int pictures = static_cast<int>(steps) + 3;
  if (review->Story().Sealed()) {
    review->ShowPage(Marivo::ReviewScreen::Page::FleetCheck);
    if (!draw("fleet.png")) return false;
    ++pictures;
  }
  std::printf("drew %d pictures into %s\n", pictures, dir.c_str());
  return true;
}

}  // namespace

int RunReplayCommand(const std::vector<std::string>& args) {
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  std::string recordPath, out, lang = "EN";
  for (size_t i = 0; i < args.size(); ++i) {
    if ((args[i] == "--out" || args[i] == "--lang") && i + 1 < args.size()) {
      std::string& value = args[i] == "--out" ? out : lang;
      value = args[i + 1];
      ++i;
    } else if (recordPath.empty() && args[i].rfind("--", 0) != 0) {
      recordPath = args[i];
    } else {
      std::fputs(kUsage, stderr);
      return 2;
    }
  }
  const std::optional<Marivo::LanguageCode> language = Marivo::ParseLanguageCode(lang);
  if (recordPath.empty() || !language) {
    if (!language) std::fprintf(stderr, "marivo-tool replay: '%s' is no language code\n", lang.c_str());
    std::fputs(kUsage, stderr);
    return 2;
  }
  const std::optional<Marivo::MatchRecord> record = ReadRecordFile(recordPath);
  if (!record) return 1;
  const Marivo::Replayed replayed = Marivo::Replay(*record);
  if (replayed.model) {
    const Marivo::MatchSetup& setup = record->setup;
    std::printf("mode %s, seed %llu, %s against %s\n", setup.mode.c_str(), static_cast<unsigned long long>(setup.seed),
                setup.names[0].c_str(), setup.names[1].c_str());
    std::fputs(replayed.model->Describe().c_str(), stdout);
  }
  if (!replayed.Reproduced()) {
    std::fprintf(stderr, "marivo-tool: '%s' does not replay: %s\n", recordPath.c_str(), replayed.error.c_str());
    return 1;
  }
  std::printf("replayed: all %zu results as recorded\n", record->commands.size());
  if (out.empty()) return 0;

  SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
  if (SDL_Init(0) != 0 || TTF_Init() != 0) {
    std::fprintf(stderr, "marivo-tool replay: cannot start SDL: %s\n", SDL_GetError());
    return 1;
  }
  IMG_Init(IMG_INIT_PNG);
  const bool drawn = DrawReview(*record, out, *language);
  IMG_Quit();
  TTF_Quit();
  SDL_Quit();
  return drawn ? 0 : 1;
}

}  // namespace tool
