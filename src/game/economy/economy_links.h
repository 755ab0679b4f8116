#pragma once
// The few things the economy asks of subsystems that own them: the win window's
// double-coins reward and the audio manager's sound switch. Each is a small interface so
// the economy works (and is tested) before and without those screens.

#include <cstdint>

namespace Marivo {

// What the rewarded video being shown pays.
enum class Marivos_Rewards : int32_t { COINS = 0, DOUBLE_POINTS_WIN = 1 };

// The win window, as the double-coins reward sees it.
class RewardedWinWindow {
 public:
  virtual ~RewardedWinWindow() = default;
  // The coins the shown match paid.
  virtual int32_t CoinsEarned() const = 0;
  // Records the use, doubles the shown amount and disables the button.
  virtual void RewardedHasBeenUsed() = 0;
};

// The single sound-and-music switch, kept by the audio manager.
class SoundSwitch {
 public:
  virtual ~SoundSwitch() = default;
  // Switches sound and music on or off; stores the switch and saves at once.
  virtual void SetVolume(bool on) = 0;
  virtual bool IsOn() const = 0;
};

}  // namespace Marivo
