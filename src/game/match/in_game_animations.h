#pragma once
// The receiver of the game screen animation's events: the turn setters, the after-hit
// step, the HUD switches and cooldown steps, and the per-frame fade of the control panel
// with the fire sound that fades in under it.

#include "engine/geometry.h"

namespace engine {
class AudioSource;
}

namespace Marivo {

class MatchEngine;

class InGameAnimationsFunctions {
 public:
  enum class Owner { PLAYER = 0, RIVAL = 1 };

  explicit InGameAnimationsFunctions(MatchEngine& gm) : gm_(gm) {}

  void SetYourTurn();
  void SetOpponentsTurn();
  void AfterShake(const char* from);
  void ShowPlayersHUD();
  void ShowRivalsHUD();
  void UpdatePlayersCooldowns();
  void UpdateRivalsCooldowns();
  void DoSpecialAttack();
  // The power-up view: zoom sounds and music, the announcer, the reticle and the range.
  void PowerUpMusic();
  void EnableZoomInSound();
  void EnableZoomOutSound();
  void LockZoom();
  void ZoomLockSound();
  void EnablePowerUpView();
  void PowerUpIntroAudio();
  void ShowPowerAttackReticulas();
  void HidePowerAttackReticulas();
  void PowerUpConfirmedAudio();
  void RestoreBackgroundMusicVolume();

  // Every frame.
  void Update();

  float controlPanelAlpha = 1;  // driven by the animation
  engine::Color cpColor{1, 1, 1, 1};
  engine::Color controlPanelHiderColor{1, 1, 1, 1};
  Owner hudOwner = Owner::PLAYER;
  engine::AudioSource* zoomAS = nullptr;  // the zoom sound, a manual sound of the audio manager

 private:
  MatchEngine& gm_;
};

}  // namespace Marivo
