#pragma once
// The logic of the attack effects: what each effect does at the moments its animation
// calls back (plane sound, mark removal, impact, end). The game screen plays the
// animations and calls these; the impacts place the marks and hand the turn on through
// the "Shake" animation or by telling the pacing (MatchPacing) what they showed, which
// decides when the turn passes. No effect decides a rule or a wait: they show the outcome
// the attack resolution already fixed.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "game/board/records.h"
#include "game/model/after_shake_action.h"

namespace Marivo {

class MatchEngine;
class Sounds;

// The attacker's plane picture, shadow and sound, from the firing side's ship skin.
struct PlaneLook {
  std::string planeImage;
  std::string shadowImage;
  std::string planeSound;
};

// The sound of a plane by its picture: the seagull, the drones, then the planes.
const char* PlaneSound(int planeSpriteID);

class AttackEffect {
 public:
  explicit AttackEffect(MatchEngine& gm) : gm_(gm) {}
  virtual ~AttackEffect() = default;
  // The effect's animation has ended; the view removes it.
  void Destroy() { destroyed_ = true; }
  bool IsDestroyed() const { return destroyed_; }

 protected:
  MatchEngine& gm_;
  bool destroyed_ = false;
};

// A plane that drops one charge on one cell: the plain shot and each triple missile.
class PlaneStrikeEffect : public AttackEffect {
 public:
  using AttackEffect::AttackEffect;
  void StartPlaneSound();
  void RemoveAttackMark();

  PlaneLook look;
  bool toEnemy_ = false;
  int row_ = 0, col_ = 0;
  bool hit_ = false;

 protected:
  void SetStrike(bool toEnemy, int row, int col, bool hit);
};

// A plane crossing the target of a plain shot.
class AirAttackAnimationFunctions : public PlaneStrikeEffect {
 public:
  using PlaneStrikeEffect::PlaneStrikeEffect;
  void SetAttackParameters(bool toEnemy, int row, int col, bool hit) { SetStrike(toEnemy, row, col, hit); }
  void Explosion();
};

// One missile of a triple attack; the last one decides what follows.
class TripleAttackUnitAnimationFunctions : public PlaneStrikeEffect {
 public:
  using PlaneStrikeEffect::PlaneStrikeEffect;
  void SetAttackParameters(bool toEnemy, int row, int col, bool hit, bool isLast, bool anySunk);
  void Explosion();

  bool isLast_ = false;
  bool anySunk_ = false;
  bool uncoveredBefore_ = false;  // its square was uncovered before: nothing new lands there
};

// A bomb on a 3 x 3 block.
class AtomicAttackAnimationFunctions : public AttackEffect {
 public:
  using AttackEffect::AttackEffect;
  void SetAttackParameters(bool toEnemy, int row, int col, std::vector<RowCol> missedSquares,
                           std::vector<RowCol> hitSquares);
  void Explosion();

  int row_ = 0, col_ = 0;
  bool toEnemy_ = false;
  std::vector<RowCol> missedSquares_, hitSquares_;
  float volume = 1;  // of its own sound: 0 with the game's sound off
};

// A plane strafing five squares of a column, top to bottom.
class BurstAttackAnimationFunctions : public AttackEffect {
 public:
  using AttackEffect::AttackEffect;
  void SetAttackParameters(bool toEnemy, int row, int col, std::array<bool, 5> affectedSquares,
                           AfterShake_Action afterLastShakeAction);
  void StartPlaneSound();
  void StartMachineGunSound();
  // Impact callbacks Explosion1 .. Explosion5.
  void PlaceExplosion(int squareIndex);
  void Explosion1() { PlaceExplosion(0); }
  void Explosion2() { PlaceExplosion(1); }
  void Explosion3() { PlaceExplosion(2); }
  void Explosion4() { PlaceExplosion(3); }
  void Explosion5() { PlaceExplosion(4); }

  PlaneLook look;
  int row_ = 0, col_ = 0;
  bool toEnemy_ = false;
  std::array<bool, 5> affectedSquares_{};
  std::array<bool, 5> uncoveredBefore_{};  // squares uncovered before the burst: passed by
  AfterShake_Action afterLastShakeAction_ = AfterShake_Action::ChangeTurn;
  int lastExplosionIndex = -1;
};

// The full-screen warning while the rival's special attack comes in.
class OpponentsSpecialAttackEffect {
 public:
  // The alarm, a manual sound of the audio manager made when the warning first shows.
  void Setup(Sounds* sounds, std::string alarmClip) {
    sounds_ = sounds;
    alarmClip_ = std::move(alarmClip);
  }
  // The warning becomes active: idle and silent.
  void OnEnable();
  void Show(bool soundOn);
  void Hide();
  void HideInmediatly();

  bool isVisible = false;
  std::string lastTrigger;  // "Show", "Hide" or "Idle", for the view's animation
  int triggerCount = 0;

 private:
  void Trigger(const char* name);
  Sounds* sounds_ = nullptr;
  std::string alarmClip_;
  engine::AudioSource* AS_ = nullptr;
};

}  // namespace Marivo
