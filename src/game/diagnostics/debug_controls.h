#pragma once
// Controls beside the debug console for testing online play by hand: a small "DBG" button
// that opens a column of actions (feeding the receive dispatch as if the rival had sent a
// message). Only internal test builds with the debug console on get them, and they show
// only while `visible` holds; the game itself never presses them.

#include <functional>
#include <string>
#include <vector>

namespace engine {
struct Engine;
class Node;
}  // namespace engine

namespace Marivo {

class DebugControls {
 public:
  struct Action {
    std::string label;
    std::function<void()> press;
  };

  DebugControls(engine::Engine& engine, engine::Node& parent, std::vector<Action> actions,
                std::function<bool()> visible);
  ~DebugControls();
  DebugControls(const DebugControls&) = delete;
  DebugControls& operator=(const DebugControls&) = delete;

  engine::Node* Root() const { return root_; }
  // The button of the action labelled `label` (for tests); null when there is none.
  engine::Node* ActionButton(const std::string& label) const;

 private:
  void Toggle();

  engine::Engine& engine_;
  std::function<bool()> visible_;
  engine::Node* root_ = nullptr;
  engine::Node* list_ = nullptr;
};

}  // namespace Marivo
