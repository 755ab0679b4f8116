#pragma once
// The finding-match screen: the spinning radar, a ring round it that drains as the search
// time runs out, the time left in words, and the cancel button. Once a rival is found the
// title says so, with the rival's name, while the two devices exchange their match
// information: the ring and a line under the name count down how long the rival is
// waited for, and a leave button takes the cancel button's place.

#include <functional>
#include <string>

namespace engine {
class Node;
}

namespace Marivo {

class FindingMatchScreen {
 public:
  // `text` gives the text of a key in the language in force; `onCancel` is the press of
  // the cancel button and of the leave button that replaces it once a rival is found.
  FindingMatchScreen(engine::Node& parent, std::function<std::string(const std::string&)> text,
                     std::function<void()> onCancel);

  engine::Node* Root() const { return root_; }
  engine::Node* CancelButton() const { return cancel_; }

  // The search runs: `secondsLeft` of `total` remain (never below zero on screen).
  void ShowSearching(double secondsLeft, double total);
  // A rival is in the room (`rivalName` shows under the title); the match starts once
  // both devices hold each other's information, and the rival is waited for `secondsLeft`
  // of `total` more.
  void ShowOpponentFound(const std::string& rivalName, double secondsLeft, double total);
  engine::Node* LeaveButton() const { return leave_; }

 private:
  void SetTitleKey(const std::string& key);

  std::function<std::string(const std::string&)> text_;
  engine::Node* root_ = nullptr;
  engine::Node* title_ = nullptr;
  engine::Node* timeLeft_ = nullptr;
  engine::Node* hint_ = nullptr;
  engine::Node* rivalWait_ = nullptr;
  engine::Node* ring_ = nullptr;
  engine::Node* cancel_ = nullptr;
  engine::Node* leave_ = nullptr;
  int shownSeconds_ = -1;
};

// "0:12": whole seconds left, rounded up, as minutes and seconds.
std::string CountdownClock(double secondsLeft);

}  // namespace Marivo
