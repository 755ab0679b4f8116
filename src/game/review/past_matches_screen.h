#pragma once
// The past matches list over the main menu: the kept matches, newest first, one line each
// (the rival, the result, the mode and when), each opening the match's review. A list
// longer than the screen scrolls by drag or by the mouse wheel; an empty list says so; a
// match whose record cannot be read is a line that says so and opens nothing.
//
// Node paths: PastMatches/{Title,Empty,Close}, PastMatches/List/Rows/Row_<n> (0: the newest),
// PastMatches/Review.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/model/record_store.h"
#include "game/review/past_match_row.h"

namespace engine {
class Node;
struct PointerEvent;
}  // namespace engine

namespace Marivo {

class ReviewScreen;

class PastMatchesScreen {
 public:
  static constexpr float kRowHeight = 112;
  static constexpr float kRowStep = 124;  // a row and the gap below it

  // `text` gives a key's text in the language in force; `playerAvatar` the player's avatar
  // sprite for the review; `onClose` runs when the list closes (its close button or the
  // back key).
  PastMatchesScreen(engine::Node& parent, std::function<std::string(const std::string&)> text,
                    std::function<std::string()> playerAvatar, std::function<void()> onClose);
  ~PastMatchesScreen();
  PastMatchesScreen(const PastMatchesScreen&) = delete;
  PastMatchesScreen& operator=(const PastMatchesScreen&) = delete;

  engine::Node* Root() const { return root_; }
  bool IsShowing() const;
  bool ReviewShowing() const;
  ReviewScreen& Review() { return *review_; }

  // Shows these matches (newest first), scrolled to the top.
  void Open(std::vector<StoredMatch> matches);
  // The back key: closes the review when it is open, else the list. False when neither
  // was showing.
  bool Back();
  void Close();
  // Opens the review of the row (a readable one); false otherwise.
  bool OpenRow(size_t index);
  // Moves the list by `dy` canvas units (positive: the rows move down), within its ends.
  void ScrollBy(float dy);
  float Scroll() const { return scroll_; }
  float MaxScroll() const;
  const std::vector<PastMatchRow>& Rows() const { return rows_; }
  // Called once per frame: plays the review.
  void Advance(double seconds);

 private:
  void BuildRow(size_t index);
  void PlaceRows();

  std::function<std::string(const std::string&)> text_;
  std::function<std::string()> playerAvatar_;
  std::function<void()> onClose_;
  std::vector<StoredMatch> matches_;
  std::vector<PastMatchRow> rows_;
  float scroll_ = 0;  // how far the list is scrolled up

  engine::Node* root_ = nullptr;
  engine::Node* list_ = nullptr;
  engine::Node* rowsNode_ = nullptr;
  std::vector<engine::Node*> rowNodes_;  // by row
  engine::Node* empty_ = nullptr;
  engine::Node* scrollBar_ = nullptr;
  std::unique_ptr<ReviewScreen> review_;
};

}  // namespace Marivo
