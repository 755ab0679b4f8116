#include "game/match/in_game_animations.h"

#include "game/audio/sounds.h"
#include "game/diagnostics/debug_system.h"
#include "game/match/match_engine.h"

namespace Marivo {

void InGameAnimationsFunctions::SetYourTurn() { gm_.SetYourTurn(); }
void InGameAnimationsFunctions::SetOpponentsTurn() { gm_.SetOpponentsTurn(); }
void InGameAnimationsFunctions::AfterShake(const char* from) {
  if (gm_.TestDebug()) Log(std::string("AFTER SHAKE FRRM: [") + from + "]");
  gm_.AfterShake();
}

void InGameAnimationsFunctions::ShowPlayersHUD() {
  gm_.opponentsElements.Show();
  gm_.playersElements.Hide();
}

void InGameAnimationsFunctions::ShowRivalsHUD() {
  gm_.playersElements.Show();
  gm_.opponentsElements.Hide();
}

void InGameAnimationsFunctions::UpdatePlayersCooldowns() {
  if (!gm_.opponentsElements.UpdatePowerUpCooldowns().empty()) gm_.PlaySound("powerup_restored");
}

void InGameAnimationsFunctions::UpdateRivalsCooldowns() {
  const std::vector<int> restored = gm_.playersElements.UpdatePowerUpCooldowns();
  if (!gm_.match_) return;
  for (int index : restored)
    if (static_cast<size_t>(index) < gm_.match_->rivalPowerUpsUses_.size())
      gm_.match_->rivalPowerUpsUses_[static_cast<size_t>(index)] = PowerUpStatus::ENABLED;
}

void InGameAnimationsFunctions::DoSpecialAttack() {
  if (!gm_.match_) return;
  gm_.SendAttackInfo(Marivo_AttackInfo(gm_.nextPowerUpAttackType, gm_.nextpowerUpAttackCoords));
  gm_.match_->clickTime_ = false;
  gm_.turnTimer_.Stop();
}

void InGameAnimationsFunctions::PowerUpMusic() { gm_.PlaySound("powerup_music"); }

void InGameAnimationsFunctions::EnableZoomInSound() {
  // The music ducks under the power-up view.
  if (gm_.sounds_) gm_.sounds_->ChangeMusicVolume(0.2f);
  PowerUpMusic();
  EnableZoomOutSound();
}

void InGameAnimationsFunctions::EnableZoomOutSound() {
  if (!gm_.sounds_) return;
  gm_.sounds_->DeleteManualAudioSource(zoomAS);
  zoomAS = gm_.sounds_->PlayManualSound("zoom", nullptr, 1);
}

void InGameAnimationsFunctions::LockZoom() {
  if (gm_.sounds_) gm_.sounds_->DeleteManualAudioSource(zoomAS);
  zoomAS = nullptr;
  ZoomLockSound();
}

void InGameAnimationsFunctions::ZoomLockSound() { gm_.PlaySound("zoom_lock"); }

void InGameAnimationsFunctions::EnablePowerUpView() {
  if (!gm_.match_) return;
  gm_.PlayPowerUpIntroVoice();
  ShowPowerAttackReticulas();
  if (gm_.nextPowerUpAttackType == Marivo_AttackType::ATOMIC) gm_.atomicScreenEffectShown = true;
  gm_.PaintSpecialAttackTargetRange();
  // A view that comes up after the turn ran out finds the aim completed: no more taps.
  if (gm_.AimAwaitsTarget()) gm_.match_->clickTime_ = true;
}

void InGameAnimationsFunctions::PowerUpIntroAudio() { gm_.PlayPowerUpIntroVoice(); }

void InGameAnimationsFunctions::ShowPowerAttackReticulas() { gm_.powerUpAttackBlackCurtain.ShowReticula(true); }

void InGameAnimationsFunctions::HidePowerAttackReticulas() {
  gm_.powerUpAttackBlackCurtain.ShowReticula(false);
  gm_.atomicScreenEffectShown = false;
}

void InGameAnimationsFunctions::PowerUpConfirmedAudio() { gm_.PlayPowerUpConfirmedVoice(); }

void InGameAnimationsFunctions::RestoreBackgroundMusicVolume() {
  if (gm_.sounds_) gm_.sounds_->ChangeMusicVolume(0.6f);
}

void InGameAnimationsFunctions::Update() {
  controlPanelHiderColor = cpColor.WithAlpha(controlPanelAlpha);
  if (!gm_.SoundOn()) return;
  HudElements& hud = hudOwner == Owner::PLAYER ? gm_.opponentsElements : gm_.playersElements;
  if (hud.isAnyFire && hud.fireAudioSource_) hud.fireAudioSource_->SetVolume(1 - controlPanelAlpha);
}

}  // namespace Marivo
