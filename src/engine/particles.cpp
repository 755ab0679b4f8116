#include "engine/particles.h"

#include <algorithm>

#include "engine/random.h"

namespace engine {

namespace {

Particle Spawn(const ParticleEmitter& e, Random& random) {
  Particle p;
  p.velocity = {random.RangeReal(e.speedMin.x, e.speedMax.x), random.RangeReal(e.speedMin.y, e.speedMax.y)};
  p.spin = random.RangeReal(-e.spinMax, e.spinMax);
  p.rotation = random.RangeReal(0, 360);
  p.life = random.RangeReal(e.lifeMin, e.lifeMax);
  p.size = random.RangeReal(e.sizeMin, e.sizeMax);
  if (!e.colors.empty()) p.color = e.colors[static_cast<size_t>(random.Range(0, static_cast<int>(e.colors.size())))];
  if (!e.sprites.empty()) p.sprite = e.sprites[static_cast<size_t>(random.Range(0, static_cast<int>(e.sprites.size())))];
  return p;
}

}  // namespace

void ParticleEmitter::Burst(Random& random, int count) {
  for (int i = 0; i < count; ++i) particles.push_back(Spawn(*this, random));
}

void ParticleEmitter::Update(Random& random, float dt) {
  if (emitting && rate > 0) {
    pending_ += rate * dt;
    while (pending_ >= 1) {
      particles.push_back(Spawn(*this, random));
      pending_ -= 1;
    }
  }
  for (auto& p : particles) {
    p.age += dt;
    p.velocity = p.velocity + gravity * dt;
    p.position = p.position + p.velocity * dt;
    p.rotation += p.spin * dt;
  }
  std::erase_if(particles, [](const Particle& p) { return p.age >= p.life; });
}

}  // namespace engine
