#include <chrono>
#include <cstdio>
#include <future>

#include "app/asset_manifest.h"
#include "app/autoplay.h"
#include "app/content.h"
#include "app/menu_walk.h"
#include "app/scoreboard_texts.h"
#include "app/options.h"
#include "engine/engine.h"
#include "engine/preferences.h"
#include "engine/threads.h"
#include "platform/analytics_client_local.h"
#include "platform/simulated_ads_sdk.h"
#include "game/diagnostics/debug_system.h"
#include "game/economy/economy.h"
#include "game/frontend/loading_screen.h"
#include "game/frontend/splash_screen.h"
#include "game/game_manager.h"
#include "game/text/language_code.h"
#include "game/match/game_screen.h"
#include "game/match/game_mode.h"
#include "game/match/match_engine.h"
#include "game/online/online_play.h"
#include "game/model/record_store.h"
#include "platform/leaderboard_overlay.h"
#include "platform/network_game_services.h"

namespace app {

namespace {

// Where the local analytics sink writes: beside the preferences. A headless run without a
// preferences file of its own writes nowhere (its events stay queued).
std::filesystem::path AnalyticsFile(const Options& options) {
  if (!options.preferences.empty()) return std::filesystem::path(options.preferences).parent_path() / "events.jsonl";
  if (options.headless) return {};
  return platform::LocalAnalyticsClient::DefaultPath(engine::FilePreferences::DefaultPath().parent_path());
}

// Where the records of finished matches go, as the preferences do: the folder named, or
// "matches" beside the preferences file; a headless run given neither keeps them in
// memory, a window keeps them in the user's data folder.
std::unique_ptr<Marivo::MatchRecordStore> MatchRecords(const Options& options) {
  if (!options.matches.empty()) return std::make_unique<Marivo::DirectoryRecordStore>(options.matches);
  if (!options.preferences.empty())
    return std::make_unique<Marivo::DirectoryRecordStore>(std::filesystem::path(options.preferences).parent_path() /
                                                          "matches");
  if (options.headless) return std::make_unique<Marivo::MemoryRecordStore>();
  return std::make_unique<Marivo::DirectoryRecordStore>(Marivo::DirectoryRecordStore::DefaultDir());
}

platform::SimulatedAdsConfig AdNetworkConfig(const Options& options) {
  platform::SimulatedAdsConfig config;
  config.fillRate = options.adFillRate;
  if (options.seed) config.seed = *options.seed + 1;
  return config;
}

// The game-services client of a run: a window always has one; a headless run only when
// it is given a server, so tests and screenshots never sign in anywhere by accident.
std::unique_ptr<platform::GameServicesClient> MakeGameServices(engine::Engine& engine, const Options& options) {
  if (options.headless && options.server.empty()) return nullptr;
  platform::NetworkGameServicesConfig config;
  // A window plays on the local server scripts/play starts, a page on the server that
  // served it.
  config.url = options.server.empty() ? platform::DefaultServicesUrl() : options.server;
  config.displayName = platform::DisplayName(options.name);
#ifdef __EMSCRIPTEN__
  // The page keeps the device's account beside the preferences, in the folder the browser
  // stores; saving the preferences is what has the page copy that folder.
  config.credentialsPath = std::filesystem::path(options.preferences).parent_path() / "game_services_credentials";
  config.afterCredentialsSaved = [&engine] { engine.preferences->Save(); };
#endif
  return std::make_unique<platform::NetworkGameServices>(config, engine.mainThread);
}

// The game: the splash with its jingle, the loading screen, then the controller with its
// game screen, which opens the main menu.
class Game final : public Content {
 public:
  Game(engine::Engine& engine, const Options& options)
      : engine_(engine),
        autoplay_(options.autoplay),
        headless_(options.headless),
        irregularFrames_(options.frameTimes == "irregular"),
        seed_(options.seed.value_or(0)),
        internalTest_(options.internalTest),
        fastAnimations_(options.fastAnimations),
        testShoot_(options.testShoot),
        variant_(options.variant),
        cutAtTurn_(options.cutAtTurn),
        cutForMs_(options.cutForMs),
        walkEnd_(!options.headless && options.atGiven ? MenuWalk::End::StayOnResult : MenuWalk::End::BackToMenu),
        adNetwork_(engine, AdNetworkConfig(options)),
        matchRecords_(MatchRecords(options)),
        services_(MakeGameServices(engine, options)) {
    // Headless time runs far ahead of the wall clock: the readiness check answers at once.
    if (const auto file = AnalyticsFile(options); !file.empty())
      analyticsClient_ = std::make_unique<platform::LocalAnalyticsClient>(
          file, platform::LocalAnalyticsClient::kDefaultSizeLimit, options.headless ? 0.0 : 0.4);
    if (headless_) {
      // Simulated time outruns the check: a headless run decides before its first frame.
      if (!AssetsUsable(CheckGameAssets(*engine.resources))) {
        failed_ = true;
        return;
      }
    } else {
      // The window's first frame does not wait for it; the window is shown, and the game
      // opens, only once it passed.
      // Without threads it runs when the game opens or the window asks whether it failed.
      assetCheck_ =
          std::async(engine::kHasThreads ? std::launch::async : std::launch::deferred, [&resources = *engine.resources] { return CheckGameAssets(resources); });
    }
    splash_ = std::make_unique<Marivo::SplashAnimFunctions>(engine, engine.scene.Root(), [this] { OpenLoading(); });
    engine_.updates.Add(this, 40, [this](float) { Tick(); });
  }
  ~Game() override {
    engine_.updates.RemoveAll(this);
    engine_.scheduler.StopAll(this);
    walk_.reset();
    autoplay_player_.reset();
    loading_.reset();
    splash_.reset();
    if (gm_) gm_->SetScreen(nullptr);
    screen_.reset();
    gm_.reset();
    if (services_) services_->SetLeaderboardView(nullptr);
  }

  bool Finished() const override {
    return failed_ || (walk_ && walk_->Finished()) || (gm_ && gm_->QuitRequested()) || onlineReported_ ||
           (autoplay_player_ && autoplay_player_->GaveUp());
  }
  int ExitCode() const override {
    return failed_ || (walk_ && !walk_->Consistent()) || (autoplay_player_ && autoplay_player_->GaveUp()) ? 1 : 0;
  }
  bool Failed() override {
    AssetCheckDone(true);
    return failed_;
  }
  std::string TextOf(const std::string& key, const std::string& fallback) override {
    return failed_ || !gm_ ? fallback : gm_->Economy().Text(key);
  }
  Marivo::MatchEngine* MatchInPlay() override {
    return gm_ && gm_->MatchEngine().CurrentMatch() != nullptr ? &gm_->MatchEngine() : nullptr;
  }

 private:
  // Names every broken asset in a line of its own; false when a picture is among them.
  static bool AssetsUsable(const AssetFaults& faults) {
    for (const std::string& fault : faults.art) std::fprintf(stderr, "marivo: %s\n", fault.c_str());
    for (const std::string& fault : faults.sound) {
      std::fprintf(stderr, "marivo: %s; the game plays on without that sound\n", fault.c_str());
      Marivo::Log("SOUND MISSING: " + fault);
    }
    if (!faults.art.empty())
      std::fputs("marivo: the game cannot be shown without its pictures; reinstall it\n", stderr);
    return faults.art.empty();
  }

  // The outcome of the check running beside the first frames, once it is known (at once
  // when `wait`); false while it runs.
  bool AssetCheckDone(bool wait) {
    if (!assetCheck_.valid()) return true;
    if (!wait && assetCheck_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
    if (!AssetsUsable(assetCheck_.get())) failed_ = true;
    return true;
  }

  void OpenLoading() {
    AssetCheckDone(true);
    if (failed_) return;
    loading_ = std::make_unique<Marivo::LoadingScene>(engine_, engine_.scene.Root(), [this] { OpenGame(); });
    loading_->Start();
  }

  void OpenGame() {
    gm_ = std::make_unique<Marivo::GameManager>(engine_);
    // The simulated ads speak the player's language, as a real network's follow the viewer's.
    adNetwork_.Config().language = [this] { return gm_ ? Marivo::LanguageCodeName(gm_->Language()) : std::string("EN"); };
    screen_ = std::make_unique<Marivo::GameScreen>(engine_, *gm_, engine_.scene.Root());
    gm_->SetScreen(screen_.get());
    if (services_) {
      leaderboard_ = std::make_unique<platform::LeaderboardOverlay>(engine_.scene.Root(), ScoreboardTexts(*gm_));
      services_->SetLeaderboardView(leaderboard_.get());
      services_->log = [](const std::string& line) { Marivo::Log(line); };
    }
    gm_->SetClients({&adNetwork_, analyticsClient_.get(), services_.get()});
    gm_->SetInternalTestSwitches(internalTest_, testShoot_);
    gm_->MatchEngine().SetRecordStore(matchRecords_.get());
    gm_->SetOnlineMatchVariant(variant_);
    if (std::string fatal = gm_->StartUp(); !fatal.empty()) {
      // A broken data file stops the game with the message that names it.
      std::fprintf(stderr, "marivo: %s\n", fatal.c_str());
      failed_ = true;
      return;
    }
    // After the saved settings were read: the switch wins for this run and stores nothing.
    if (fastAnimations_) gm_->SetFastAnimations(true);
    if (autoplay_ == "online") {
      // One match against whoever the search finds; the summary when it is over.
      autoplay_player_ = std::make_unique<Autoplay>(engine_, *gm_, *screen_, headless_ ? 0.4 : 0.7, Autoplay::Mode::Online);
    } else if (autoplay_ == "practice") {
      autoplay_player_ = std::make_unique<Autoplay>(engine_, *gm_, *screen_, headless_ ? 0.4 : 0.7);
      if (irregularFrames_) autoplay_player_->VaryThinking(seed_, 1.5);
      walk_ = std::make_unique<MenuWalk>(engine_, *gm_, *autoplay_player_, seed_, walkEnd_);
    }
    // The loading screen goes once this frame is over (its own callback is running now).
    engine_.scheduler.Invoke(this, 0, [this] { loading_.reset(); });
  }

  void Tick() {
    if (!AssetCheckDone(false) || failed_) return;
    // The jingle plays to its end under the loading screen and the menu.
    if (splash_ && loading_) splash_->Root()->SetActive(false);
    if (splash_ && gm_ && !splash_->AS()->IsPlaying()) splash_.reset();
    CutConnectionWhenDue();
    if (autoplay_ == "online" && autoplay_player_ && !onlineReported_ && autoplay_player_->Finished()) {
      std::printf("%s\n", autoplay_player_->Summary().c_str());
      std::fflush(stdout);
      onlineReported_ = true;
    }
    if (!walk_) return;
    for (; reported_ < walk_->Summaries().size(); ++reported_) std::printf("%s\n", walk_->Summaries()[reported_].c_str());
    std::fflush(stdout);
  }

  // The connection cut the run asked for, once, at the start of its turn of the match.
  void CutConnectionWhenDue() {
    if (cutAtTurn_ <= 0 || !gm_ || !gm_->MatchEngine().CurrentMatch()) return;
    const Marivo::MarivoMatch* match = gm_->MatchEngine().CurrentMatch();
    if (!match->isOnline_ || match->isFakeOnline_ || gm_->MatchEngine().Stats().turns < cutAtTurn_) return;
    if (auto* network = dynamic_cast<platform::NetworkGameServices*>(services_.get()))
      network->CutConnection(std::chrono::milliseconds(cutForMs_));
    cutAtTurn_ = 0;
  }

  engine::Engine& engine_;
  std::string autoplay_;
  bool headless_;
  bool irregularFrames_;
  uint64_t seed_;
  bool internalTest_;
  bool fastAnimations_;
  bool testShoot_;
  uint32_t variant_;
  int cutAtTurn_;
  int cutForMs_;
  std::future<AssetFaults> assetCheck_;
  // A window kept open by --at stays on the end window, to be watched at rest.
  MenuWalk::End walkEnd_;
  // The outside services outlive the controller that talks to them.
  platform::SimulatedAdsSdk adNetwork_;
  std::unique_ptr<Marivo::MatchRecordStore> matchRecords_;
  std::unique_ptr<platform::GameServicesClient> services_;
  std::unique_ptr<platform::LeaderboardOverlay> leaderboard_;
  std::unique_ptr<platform::LocalAnalyticsClient> analyticsClient_;
  std::unique_ptr<Marivo::SplashAnimFunctions> splash_;
  std::unique_ptr<Marivo::LoadingScene> loading_;
  std::unique_ptr<Marivo::GameManager> gm_;
  std::unique_ptr<Marivo::GameScreen> screen_;
  std::unique_ptr<Autoplay> autoplay_player_;
  std::unique_ptr<MenuWalk> walk_;
  size_t reported_ = 0;
  bool onlineReported_ = false;
  bool failed_ = false;
};

}  // namespace

std::unique_ptr<Content> MakeGame(engine::Engine& engine, const Options& options) {
  return std::make_unique<Game>(engine, options);
}

}  // namespace app
