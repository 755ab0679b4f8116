#pragma once
// The few things the economy asks of subsystems that own them: the win window's
// double-coins reward, the audio manager's sound switch and the analytics events. Each is
// a small interface so the economy works (and is tested) before and without them.

#include <cstdint>
#include <functional>
#include <string>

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

// Reports an analytics event of the game's category: its name and its value.
using EventReport = std::function<void(const std::string& name, const std::string& value)>;

// The single sound-and-music switch, kept by the audio manager.
class SoundSwitch {
 public:
  virtual ~SoundSwitch() = default;
  // Switches sound and music on or off; stores the switch and saves at once.
  virtual void SetVolume(bool on) = 0;
  virtual bool IsOn() const = 0;
};

}  // namespace Marivo
