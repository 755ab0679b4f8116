#pragma once
// The local player's turn timer as plain state that is handed the time: it starts when
// the player may fire (again for an extra shot, and for an aim), stops once the player
// has fired or the time ran out, stands still while it is held (a first-match tip is up;
// the held time is added to the turn's start) and runs out `length` seconds after its
// start. The rival never has a timer on this device.

namespace Marivo {

class TurnTimer {
 public:
  // A new turn or shot window: the full length again, and no hold carried over.
  void Start(double now) {
    turnStartTime = now;
    yourTurnIsOver = false;
    heldSince_ = -1;
  }
  void Stop() { yourTurnIsOver = true; }
  bool Stopped() const { return yourTurnIsOver; }
  // Holding starts at the first call; releasing moves the start by the time held.
  void Hold(double now) {
    if (heldSince_ < 0) heldSince_ = now;
  }
  void Release(double now) {
    if (heldSince_ < 0) return;
    turnStartTime += now - heldSince_;
    heldSince_ = -1;
  }
  double Elapsed(double now) const { return now - turnStartTime; }
  bool RanOut(double now, double length) const { return Elapsed(now) >= length; }
  // The part of `length` left, (length - elapsed) / length: 1 at the start, below 0 past
  // the end.
  double LeftShare(double now, double length) const { return (length - Elapsed(now)) / length; }

  double turnStartTime = 0;     // when the current turn or shot window began
  bool yourTurnIsOver = false;  // the player has fired, or the time ran out

 private:
  double heldSince_ = -1;  // when the timer last stood still; negative while it runs
};

}  // namespace Marivo
