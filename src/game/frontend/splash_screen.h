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

#include "engine/geometry.h"

namespace engine {
struct Engine;
class Node;
class AudioSource;
}  // namespace engine

namespace Marivo {

// Where the logo rests through the launch: the end of the splash, the loading screen, the
// launch overlay and the main menu all show it here, so it never jumps between them.
inline constexpr engine::Vec2 kLaunchLogoCentre{360, 330};
inline constexpr engine::Vec2 kLaunchLogoSize{600, 300};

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
