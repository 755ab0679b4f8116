#pragma once
// After the player's first win the game asks for a rating: the window comes in with a
// medal, stars and a small explosion, asks in the player's language and offers to open the
// game's store page. "Rate now" ends the asking for good; "Later" means it: the window
// comes back after a later win. Leaving the win window before the window is due, it is not
// shown over another screen, and waits for the next win.
//
// The saved state keeps where the asking stands (never asked, asked, or later): asked is
// stored the moment the window shows, so closing the app counts.
//
// Node paths: RateWindow/Window/{Yes,No}.

#include <cstdint>
#include <functional>
#include <string>

namespace engine {
struct Engine;
class Node;
}  // namespace engine

namespace Marivo {

class SavedState;
class Sounds;

class RateWindow {
 public:

  // `question` gives the question's text in the language in force; `rateLink` the page;
  // the window's sounds play on `sounds` (none: silent).
  RateWindow(engine::Engine& engine, SavedState& saved, engine::Node& parent, std::function<std::string()> question,
             std::string rateLink, Sounds* sounds);
  ~RateWindow();

  // Stores at once that the window has been offered, shows it and plays its entrance.
  void Show();
  void Hide();
  void EnableRateWindow(bool enable);
  void SetQuestionText();
  void PressYes();
  void pressNo();
  bool IsShown() const;

  // The entrance animation's cues.
  void PlayMedalSound();
  void PlayStarSound();
  void InstantiateExplosion();
  void Explosion();

 private:
  void Play(const char* clip);
  engine::Engine& engine_;
  SavedState& saved_;
  Sounds* sounds_;
  std::function<std::string()> question_;
  std::string rateLink_;
  engine::Node* root_ = nullptr;
  engine::Node* blackCurtain = nullptr;
  engine::Node* rateWindow = nullptr;
  engine::Node* questionText = nullptr;
  engine::Node* explosionContainer_ = nullptr;
  engine::Node* explosionObject_ = nullptr;
};

}  // namespace Marivo
