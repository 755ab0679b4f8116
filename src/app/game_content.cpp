#include <cstdio>

#include "app/asset_manifest.h"
#include "app/autoplay.h"
#include "app/content.h"
#include "app/options.h"
#include "engine/engine.h"
#include "game/analytics/firebase_manager.h"
#include "game/diagnostics/debug_system.h"
#include "game/economy/economy.h"
#include "game/game_manager.h"
#include "game/match/game_screen.h"
#include "game/match/match_engine.h"

namespace app {

namespace {

// The game: the controller and its game screen; the controller opens the main menu.
class Game final : public Content {
 public:
  Game(engine::Engine& engine, const Options& options) : engine_(engine), gm_(engine) {
    screen_ = std::make_unique<Marivo::GameScreen>(engine, gm_, engine.scene.Root());
    gm_.SetScreen(screen_.get());
    if (!Marivo::FirebaseManager::Instance) analytics_ = std::make_unique<Marivo::FirebaseManager>();
    if (std::string fatal = gm_.StartUp(); !fatal.empty()) {
      // A broken data file stops the game with the message that names it.
      std::fprintf(stderr, "marivo: %s\n", fatal.c_str());
      failed_ = true;
      return;
    }
    if (!AssetsUsable(*engine.resources)) {
      failed_ = true;
      return;
    }
    if (options.autoplay == "practice") {
      autoplay_ = std::make_unique<Autoplay>(engine, gm_, *screen_, options.headless ? 0.4 : 0.7);
      if (options.frameTimes == "irregular") autoplay_->VaryThinking(options.seed.value_or(0), 1.5);
      engine_.updates.Add(this, 40, [this](float) { ReportWhenDone(); });
    }
  }
  ~Game() override {
    engine_.updates.RemoveAll(this);
    autoplay_.reset();
    gm_.SetScreen(nullptr);
    screen_.reset();
  }

  bool Finished() const override { return reported_ || failed_ || gm_.QuitRequested(); }
  int ExitCode() const override { return failed_ ? 1 : 0; }
  std::string TextOf(const std::string& key, const std::string& fallback) override {
    return failed_ ? fallback : gm_.Economy().Text(key);
  }

 private:
  // Names every broken asset in a line of its own; false when a picture is among them.
  static bool AssetsUsable(const engine::Resources& resources) {
    const AssetFaults faults = CheckGameAssets(resources);
    for (const std::string& fault : faults.art) std::fprintf(stderr, "marivo: %s\n", fault.c_str());
    for (const std::string& fault : faults.sound) {
      std::fprintf(stderr, "marivo: %s; the game plays on without that sound\n", fault.c_str());
      Marivo::Log("SOUND MISSING: " + fault);
    }
    if (!faults.art.empty())
      std::fputs("marivo: the game cannot be shown without its pictures; reinstall it\n", stderr);
    return faults.art.empty();
  }

  void ReportWhenDone() {
    if (reported_ || !autoplay_->Finished()) return;
    std::printf("%s\n", autoplay_->Summary().c_str());
    std::fflush(stdout);
    reported_ = true;
  }

  engine::Engine& engine_;
  Marivo::GameManager gm_;
  std::unique_ptr<Marivo::GameScreen> screen_;
  std::unique_ptr<Autoplay> autoplay_;
  std::unique_ptr<Marivo::FirebaseManager> analytics_;
  bool reported_ = false;
  bool failed_ = false;
};

}  // namespace

std::unique_ptr<Content> MakeGame(engine::Engine& engine, const Options& options) {
  return std::make_unique<Game>(engine, options);
}

}  // namespace app
