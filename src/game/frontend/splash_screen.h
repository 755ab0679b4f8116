#pragma once
// The app's first screen: the logo comes in over the dusk sea with the jingle, then the
// loading screen follows. It runs before the game controller exists, so it reads the
// preferences itself and plays its jingle on a source of its own.
//
// The jingle plays on the very first launch ("Launched" missing or 0) and afterwards only
// when "SoundAndMusic" is 1.

#include <functional>
#include <memory>
#include <string>

namespace engine {
struct Engine;
class Node;
class AudioSource;
}  // namespace engine

namespace Marivo {

class SplashAnimFunctions {
 public:
  // Builds the splash under `parent`; `goToScene` runs at the end of its animation.
  SplashAnimFunctions(engine::Engine& engine, engine::Node& parent, std::function<void()> goToScene);
  ~SplashAnimFunctions();
  SplashAnimFunctions(const SplashAnimFunctions&) = delete;
  SplashAnimFunctions& operator=(const SplashAnimFunctions&) = delete;

  // The animation's two cues.
  void PlaySound();
  void GoToScene();
  // Whether the jingle plays by the rule above.
  static bool JinglePlays(const engine::Engine& engine);

  std::string sound = "splash_jingle";
  std::string sceneToGo = "Game";
  engine::Node* Root() const { return root_; }
  const engine::AudioSource* AS() const { return AS_.get(); }

 private:
  engine::Engine& engine_;
  std::function<void()> goToScene_;
  engine::Node* root_ = nullptr;
  std::unique_ptr<engine::AudioSource> AS_;
};

}  // namespace Marivo
