#pragma once
// Every screen of the game, set up headless in any language: what `marivo-tool render`
// draws and what the screen test checks in every language.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/world.h"
#include "game/text/language_code.h"

namespace Marivo {
class FirebaseManager;
class GameManager;
class GameScreen;
class LoadingScene;
class SplashAnimFunctions;
class ReviewScreen;
class ReviewStory;
class MatchRecordStore;
}  // namespace Marivo

namespace platform {
class SimulatedAdsSdk;
class LoopbackServices;
class LoopbackGameServices;
class LeaderboardOverlay;
}  // namespace platform

namespace app {

class Autoplay;

// The screens, by the names the tool takes: splash, loading, main-menu, settings, ...
const std::vector<std::string>& ScreenNames();

// One headless game showing one screen; build a new stage for each screen.
class ScreenStage {
 public:
  ScreenStage(const std::filesystem::path& assets, Marivo::LanguageCode language, uint64_t seed = 5);
  ~ScreenStage();
  ScreenStage(const ScreenStage&) = delete;
  ScreenStage& operator=(const ScreenStage&) = delete;

  // Brings `screen` to the front and lets it settle; false, with `error` set, for a name
  // that is no screen or a game that would not start.
  bool Show(const std::string& screen, std::string& error);
  engine::Engine& Engine() { return *engine_; }
  HeadlessRunner& Runner() { return *runner_; }
  // The review of one match over the game's menu, at its first attack; none, with `error`
  // set, when the game would not start.
  Marivo::ReviewScreen* ShowReview(Marivo::ReviewStory story, double seconds, std::string& error);

 private:
  // `online`: the game signs in to game services of its own, in this process.
  // `ads`: on the simulated ad network, every request filled.
  bool StartGame(bool online, std::string& error, bool ads = false);
  // One of the ad screens (ad-interstitial, ad-rewarded, ad-app-open, ad-banner).
  bool ShowAd(const std::string& screen, std::string& error);
  void EnterPractice();

  Marivo::LanguageCode language_;
  std::unique_ptr<engine::Engine> engine_;
  std::unique_ptr<HeadlessRunner> runner_;
  std::unique_ptr<Marivo::FirebaseManager> analytics_;
  std::unique_ptr<Marivo::SplashAnimFunctions> splash_;
  std::unique_ptr<Marivo::LoadingScene> loading_;
  std::unique_ptr<platform::SimulatedAdsSdk> ads_;
  std::unique_ptr<Marivo::GameManager> gm_;
  std::unique_ptr<Marivo::GameScreen> screen_;
  std::unique_ptr<Autoplay> autoplay_;
  std::unique_ptr<platform::LoopbackServices> services_;
  std::unique_ptr<platform::LoopbackGameServices> player_;
  engine::MainThreadQueue rivalQueue_;
  std::unique_ptr<platform::LoopbackGameServices> rival_;
  std::vector<std::unique_ptr<platform::LoopbackGameServices>> captains_;
  std::unique_ptr<platform::LeaderboardOverlay> leaderboard_;
  std::unique_ptr<Marivo::ReviewScreen> review_;
  // The past matches the list shows; the game reads it until it goes.
  std::unique_ptr<Marivo::MatchRecordStore> records_;
  static std::unique_ptr<Marivo::MatchRecordStore> SampleRecords();
};

}  // namespace app
