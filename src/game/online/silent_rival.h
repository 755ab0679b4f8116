#pragma once
// How long this device waits for a rival that says nothing. A live rival's handshake
// messages come every two seconds until it is complete; a live rival's turn ends by its
// own turn timer and automatic shot. A rival that stays quiet far past either is treated
// as gone, with a countdown on screen before it comes to that. A handshake that goes on
// being answered (a slow device, stalls of seconds) is waited for up to a cap.

#include <optional>

namespace Marivo {

class SilentRival {
 public:
  enum class Wait { None, Handshake, RivalTurn };
  // Seconds of silence before the rival is gone: in the handshake, and in its turn as
  // this many turn lengths (its own timer fires after one).
  static constexpr double kHandshakeLimit = 20;
  // The longest a handshake is waited for, however often the rival is heard.
  static constexpr double kHandshakeCap = 60;
  static constexpr double kRivalTurnLengths = 3;
  // In the rival's turn the countdown shows once the rival is this much past its turn.
  static constexpr double kRivalTurnGrace = 2;

  explicit SilentRival(double turnTime) : turnTime_(turnTime) {}
  void SetTurnTime(double turnTime) { turnTime_ = turnTime; }

  // Once a frame: what this device waits for, and whether anything of the rival has just
  // been heard or is playing (which starts the silence afresh).
  void Watch(Wait wait, bool rivalHeard, double now);
  Wait Waiting() const { return wait_; }
  // Seconds left before the rival counts as gone; none while nothing is awaited.
  std::optional<double> SecondsLeft(double now) const;
  double Limit() const;
  // The countdown is for the player to see: from the start of the handshake, and in the
  // rival's turn once the rival's own timer should have fired.
  bool CountdownShown(double now) const;
  bool Expired(double now) const;

 private:
  double turnTime_;
  Wait wait_ = Wait::None;
  double quietSince_ = 0;
  double waitSince_ = 0;
};

}  // namespace Marivo
