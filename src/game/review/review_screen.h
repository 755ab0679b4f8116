#pragma once
// The review of a finished match: both boards replayed from the match's story, one attack
// at a time, with the square each shot lands on lit and a power-up's whole pattern shown;
// step back and forward, play and pause at two speeds; the result window's numbers
// below. A second page shows a heat map per side: where that side fired, each square
// numbered in the order of that side's attacks, hits and misses told apart by shape as
// well as colour.
//
// It draws only from a ReviewStory, so it needs no match and no game controller.

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/review/review_story.h"

namespace engine {
class Node;
class Scheduler;
}

namespace Marivo {

class MatchSummaryView;

class ReviewScreen {
 public:
  enum class Page { Replay, PlayerHeatMap, RivalHeatMap, FleetCheck };

  // Seconds between attacks while playing, at the two speeds.
  static constexpr double kStepSeconds = 0.9;
  static constexpr double kFastStepSeconds = 0.3;

  // `text` gives the text of a key in the language in force; `onClose` is the close button.
  ReviewScreen(engine::Node& parent, std::function<std::string(const std::string&)> text,
               std::function<void()> onClose);
  ~ReviewScreen();
  ReviewScreen(const ReviewScreen&) = delete;
  ReviewScreen& operator=(const ReviewScreen&) = delete;

  engine::Node* Root() const { return root_; }
  // Plays on the scheduler's clock: each attack at its due time, so the window's loop
  // wakes for it even when nothing else moves. Without one, Advance moves it on.
  void UseScheduler(engine::Scheduler* scheduler) { scheduler_ = scheduler; }
  // Stops playing (the review is going out of sight).
  void Pause();
  // Where the fleet page's copy button puts the sealed text; false when it could not.
  void SetCopy(std::function<bool(const std::string&)> copy) { copy_ = std::move(copy); }
  // Puts the sealed text (fleet string, colon, salt) on the clipboard.
  bool CopySealedText();

  // Shows a match from its first attack, paused. The avatars head the summary's columns.
  // `seconds` is the match's length.
  void Show(ReviewStory story, const std::string& playerAvatar, const std::string& rivalAvatar,
            double seconds);

  // The controls (the buttons call these).
  void StepBack();
  void StepForward();
  void TogglePlay();
  void ToggleFast();
  void ShowPage(Page page);
  // While playing without a scheduler, moves on one attack each step time; called once
  // per frame.
  void Advance(double seconds);
  // Jumps to the moment after `count` attacks (clamped to the match).
  void GoTo(size_t count);

  size_t Position() const { return position_; }  // attacks shown so far
  bool Playing() const { return playing_; }
  bool Fast() const { return fast_; }
  Page CurrentPage() const { return page_; }
  const ReviewStory& Story() const { return story_; }
  // The boards as shown now.
  const ReviewBoards& Boards() const { return boards_; }

 private:
  struct BoardView {
    engine::Node* root = nullptr;
    std::array<engine::Node*, GRID_SIZE * GRID_SIZE> marks{};
    std::array<engine::Node*, GRID_SIZE * GRID_SIZE> lights{};
    engine::Node* ships = nullptr;
    float cell = 0;
  };
  struct HeatView {
    engine::Node* root = nullptr;
    std::array<engine::Node*, GRID_SIZE * GRID_SIZE> cells{};
  };

  void BuildReplay(engine::Node& parent);
  void BuildHeatMaps(engine::Node& parent);
  void BuildFleetCheck(engine::Node& parent);
  void SyncFleetCheck();
  void PlaceReplayButtons();
  // With a scheduler: the next attack at its time while playing, else none.
  void Schedule();
  BoardView BuildBoard(engine::Node& parent, const std::string& name, engine::Vec2 centre, float cell);
  void SyncBoards();
  void SyncBoard(BoardView& view, const Grid& grid, const std::vector<Ship>& fleet, bool revealAll);
  void SyncCaption();
  void SyncControls();
  void SyncHeatMap(bool player);
  std::string AttackName(Marivo_AttackType type) const;

  std::function<std::string(const std::string&)> text_;
  std::function<void()> onClose_;
  std::function<bool(const std::string&)> copy_;
  engine::Scheduler* scheduler_ = nullptr;
  ReviewStory story_;
  ReviewBoards boards_;
  size_t position_ = 0;
  bool playing_ = false;
  bool fast_ = false;
  double sinceStep_ = 0;
  Page page_ = Page::Replay;

  engine::Node* root_ = nullptr;
  engine::Node* replay_ = nullptr;
  engine::Node* heat_ = nullptr;
  BoardView playerBoard_, rivalBoard_;
  engine::Node* caption_ = nullptr;
  engine::Node* detail_ = nullptr;
  engine::Node* playButton_ = nullptr;
  engine::Node* speedButton_ = nullptr;
  engine::Node* summaryPanel_ = nullptr;
  std::unique_ptr<MatchSummaryView> summary_;
  double seconds_ = 0;
  std::string playerAvatar_, rivalAvatar_;
  HeatView heatMap_;
  engine::Node* heatTitle_ = nullptr;
  engine::Node* heatTabPlayer_ = nullptr;
  engine::Node* heatTabRival_ = nullptr;
  engine::Node* heatTotals_ = nullptr;
  engine::Node* fleetPage_ = nullptr;
  BoardView fleetBoard_;
  engine::Node* heatMapsButton_ = nullptr;
  engine::Node* fleetButton_ = nullptr;
  engine::Node* closeButton_ = nullptr;
  engine::Node* copyButton_ = nullptr;
};

}  // namespace Marivo
