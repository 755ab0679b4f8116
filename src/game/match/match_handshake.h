#pragma once
// The exchange of match information that comes before the first shot of a real online
// match. Every match owns one and starts once it is complete; online play makes and runs
// a real one (OnlineInfoValidator). A match against the computer has nothing to exchange:
// its handshake is complete from the start.

namespace Marivo {

class MatchHandshake {
 public:
  virtual ~MatchHandshake() = default;
  // Each side holds the other's match information and knows the other holds its own.
  virtual bool IsValidated() const = 0;
  // The rival's match information is held; the first to arrive is the one kept.
  virtual bool RivalInfoHeld() const = 0;
  virtual void HoldRivalInfo() = 0;
};

class CompleteHandshake final : public MatchHandshake {
 public:
  bool IsValidated() const override { return true; }
  bool RivalInfoHeld() const override { return true; }
  void HoldRivalInfo() override {}
};

}  // namespace Marivo
