#pragma once
// The loading screen: the word for loading in the player's language, a progress bar fed
// by the background loader, a turning spinner. It runs before the game controller and its
// text table exist, so it carries its own texts and reads the preferences itself. When
// the load is done the game's screens replace it.

#include <functional>
#include <memory>
#include <string>

#include "game/text/language_code.h"

namespace engine {
struct Engine;
class Node;
class BackgroundLoader;
}  // namespace engine

namespace Marivo {

class LoadingScene {
 public:
  // `openScene` builds the game once the load allows it.
  LoadingScene(engine::Engine& engine, engine::Node& parent, std::function<void()> openScene);
  ~LoadingScene();
  LoadingScene(const LoadingScene&) = delete;
  LoadingScene& operator=(const LoadingScene&) = delete;

  // Shows the loading word of the stored language ("Language", else the device's).
  void SetLoadingText();
  // The loading word of each language; Russian and Indonesian show none.
  static std::string LoadingWord(LanguageCode language);
  // SetLoadingText, then the load.
  void Start();
  void LoadLevel(const std::string& sceneToLoad);
  void LoadAsynchronously(const std::string& sceneToLoad);
  // Opens the loaded game (at once when simulating).
  void AllowSceneToLoad();
  // The bar's fill for a load's progress: full from 0.9 on.
  static float FillFor(float progress);

  bool simulateLoading = false;
  float loadingTime = 10;
  double startTime = 0;
  std::string gameScene = "Game";
  engine::Node* loadingText() const { return loadingText_; }
  engine::Node* fillerImage() const { return fillerImage_; }
  engine::Node* Root() const { return root_; }
  bool Done() const { return opened_; }

 private:
  void Tick();
  engine::Engine& engine_;
  std::function<void()> openScene_;
  engine::Node* root_ = nullptr;
  engine::Node* loadingText_ = nullptr;
  engine::Node* fillerImage_ = nullptr;
  engine::Node* exitfadeObject_ = nullptr;
  std::unique_ptr<engine::BackgroundLoader> operation_;
  // The load's completion waits in the main-thread queue; it must find this screen alive.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  bool loading_ = false;
  bool manualClock_ = false;
  bool opened_ = false;
};

}  // namespace Marivo
