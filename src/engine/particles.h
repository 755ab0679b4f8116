#pragma once
// A small particle emitter (confetti, sparks): sprites thrown from the node's centre that
// fall, spin and fade.

#include <string>
#include <vector>

#include "engine/geometry.h"

namespace engine {

class Random;

struct Particle {
  Vec2 position;  // relative to the emitter's centre
  Vec2 velocity;
  float rotation = 0;
  float spin = 0;
  float age = 0;
  float life = 1;
  float size = 16;
  Color color;
  std::string sprite;
};

struct ParticleEmitter {
  std::vector<std::string> sprites;  // one is picked per particle; empty: squares
  std::vector<Color> colors{Color{}};
  float rate = 0;           // particles per second while emitting
  int burst = 0;            // particles thrown at once by Burst()
  Vec2 speedMin{-200, -600}, speedMax{200, -200};
  Vec2 gravity{0, 600};
  float lifeMin = 1.5f, lifeMax = 2.5f;
  float sizeMin = 10, sizeMax = 22;
  float spinMax = 360;
  bool emitting = false;
  std::vector<Particle> particles;
  float pending_ = 0;

  void Burst(Random& random, int count);
  void Update(Random& random, float dt);
  // Particles are in flight or the emitter throws new ones: every frame moves something.
  bool Active() const { return !particles.empty() || (emitting && rate > 0); }
};

}  // namespace engine
