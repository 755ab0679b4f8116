#pragma once
// First-match guidance: short tips, each shown once, on the pre-match screen and in the
// first match; each group is saved as done once all its tips were shown. The settings can
// show them again.
//
// A tip never blocks the screen: only its own two buttons ("Got it", "Skip tips") take
// the pointer, so every other control works while it shows, the automatic player's too.
//
// Node paths: CoachMarks/Bubble/{Text,Ok,Skip}, CoachMarks/Ring (around the tip's target).

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "engine/geometry.h"

namespace engine {
struct Engine;
class Node;
}  // namespace engine

namespace Marivo {

class SavedState;

class MatchEngine;

enum class CoachTip : uint8_t { Drag, Rotate, Random, Ready, Fire, Timer, HitAgain, PowerUps };

class CoachMarks {
 public:
  explicit CoachMarks(SavedState& saved) : saved_(saved) {}

  // Asks for a tip; it shows (after those asked before it) unless it has been shown or
  // its guidance is done.
  void Offer(CoachTip tip);
  std::optional<CoachTip> Current() const;
  // The first tip asked for of one guidance: the match's, or the pre-match screen's. A
  // tip left up on one screen never holds back the other's.
  std::optional<CoachTip> Current(bool inMatch) const;
  // "Got it": the tip counts as shown; the next one asked for follows. Only a tip asked
  // for and not yet shown is taken.
  void Dismiss(CoachTip tip);
  void Dismiss();
  // "Skip tips": every tip still to come counts as shown, the pre-match screen's and the
  // match's alike, as the button's label promises.
  void Skip(CoachTip tip);
  void Skip();
  // The settings entry: both guidances from the start, at the next chance.
  void ShowAgain();
  bool WasShown(CoachTip tip) const { return (shown_ & Bit(tip)) != 0; }
  bool GuidanceDone(CoachTip tip) const;

  static const char* TextKey(CoachTip tip);
  static bool InMatch(CoachTip tip) { return tip >= CoachTip::Fire; }

 private:
  static uint32_t Bit(CoachTip tip) { return 1u << static_cast<unsigned>(tip); }
  void MarkShown(CoachTip tip);

  SavedState& saved_;
  uint32_t shown_ = 0;
  std::deque<CoachTip> queue_;
};

// Draws the current tip beside what it explains and asks for tips as the player reaches
// them: the pre-match screen, the first turn, the first hit, the first power-up ready.
class CoachMarkView {
 public:
  CoachMarkView(engine::Engine& engine, CoachMarks& marks, MatchEngine& match);
  ~CoachMarkView();
  CoachMarkView(const CoachMarkView&) = delete;
  CoachMarkView& operator=(const CoachMarkView&) = delete;

  // A tip of the match is on screen (it holds the first match's turn timer).
  bool ShowsMatchTip() const { return shown_ && CoachMarks::InMatch(*shown_); }
  // While it answers true the pre-match screen's tips stand aside: its hint line, which
  // their bubble covers, is saying what is wrong with the arrangement.
  std::function<bool()> preMatchHintWarns;

 private:
  void Sync();
  void OfferWhatIsReached();
  // Where the tip's bubble goes and what its ring surrounds; false when its screen is not
  // in front now.
  bool Place(CoachTip tip);
  struct Box {
    engine::Vec2 centre, size;
  };
  void Layout(const Box& box);
  void SizeRing(engine::Vec2 size);

  engine::Engine& engine_;
  CoachMarks& marks_;
  MatchEngine& match_;
  engine::Node* root_ = nullptr;
  engine::Node* bubble_ = nullptr;
  engine::Node* text_ = nullptr;
  engine::Node* ring_ = nullptr;
  int TappedShots() const;
  std::optional<CoachTip> shown_;  // the tip on screen, which its buttons answer
  // The player's shots fired by a tap before the current turn began.
  int tappedBeforeTurn_ = 0;
};

}  // namespace Marivo
