#pragma once
// Stress for headless runs, kept apart from what the automatic player does: frame times
// that vary the way a real desktop's do (short and long frames, stalls while a window is
// dragged or a debugger holds the process), and a check of both boards after every frame.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/world.h"
#include "engine/random.h"

namespace engine {
struct Engine;
}
namespace Marivo {
class Grid;
class MatchEngine;
struct Square;
}  // namespace Marivo

namespace app {

struct Options;

// Irregular frame steps from a seed of their own, so the game's random draws stay those
// of the same seed with steady frames. As in the window, the clock moves by the whole
// step while a frame's time is capped at kMaxFrameTime.
class IrregularFrameTimes {
 public:
  explicit IrregularFrameTimes(uint64_t seed) : random_(seed ^ 0x9e3779b97f4a7c15ull) {}
  FrameStep Next();

 private:
  engine::Random random_;
};

// The frame times --frame-times asks for; null for steady ones.
FrameSource FrameTimesOf(const Options& options);

// Checks after every frame, on both boards of the match in play:
// - a fire mark stands only on a revealed ship square, and a final (X) mark only on a
//   revealed square: every mark matches an attack resolved there;
// - each ship has exactly as many revealed squares as hits;
// - every fire and X shown on a board stands on a square that has that mark;
// - nothing goes backwards: a revealed square stays revealed, a final mark stays, a sunk
//   ship stays sunk, and a fire goes out only when its ship has sunk.
// The first fault found is kept, with the frame and time.
class BoardCheck {
 public:
  // `matchInPlay` gives the match engine while a match is in play, null otherwise.
  BoardCheck(engine::Engine& engine, std::function<Marivo::MatchEngine*()> matchInPlay);
  ~BoardCheck();
  BoardCheck(const BoardCheck&) = delete;
  BoardCheck& operator=(const BoardCheck&) = delete;

  // Runs the checks on the state as it stands; also called before every frame.
  void Check();
  const std::string& Fault() const { return fault_; }
  long Checks() const { return checks_; }

 private:
  struct SquareSeen {
    bool revealed = false;
    bool finalMark = false;
    bool burning = false;
  };
  Marivo::MatchEngine* InPlay() const { return matchInPlay_ ? matchInPlay_() : nullptr; }
  void CheckBoard(bool rival);
  void CheckShown();
  void CheckMarksShown(bool rival, const Marivo::Grid& grid);
  void Fail(bool rival, const Marivo::Square& square, const std::string& what);

  engine::Engine& engine_;
  std::function<Marivo::MatchEngine*()> matchInPlay_;
  const void* match_ = nullptr;  // the match the memory below belongs to
  std::vector<SquareSeen> seen_[2];
  std::vector<bool> sunk_[2];
  std::string fault_;
  long checks_ = 0;
};

std::unique_ptr<BoardCheck> MakeBoardCheck(engine::Engine& engine, std::function<Marivo::MatchEngine*()> matchInPlay);

}  // namespace app
