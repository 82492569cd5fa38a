#pragma once
// One-shot effects of the hazards: sparks where a limb is cut, smoke where a vehicle breaks. Each
// burst is an object of its own with a particle system of a named preset ("Sparks", "Smoke",
// "Explosion", "Confetti"); it removes itself once its particles are gone. Particle systems draw
// from their own random numbers, so a burst never changes the game's random sequence.
#include <string>

#include "engine/core/Component.h"
#include "engine/math/Vector3.h"

namespace engine {
class ParticleSystem;
}

namespace game {

/// Removes its object once the particle system on it has stopped and its particles are gone.
class OneShotEffect : public engine::MonoBehaviour {
  PF_COMPONENT(OneShotEffect)

 public:
  void Update() override;
};

/// Plays a burst of `preset` at `position`; null (and nothing created) for an unknown preset.
engine::ParticleSystem* PlayEffect(const std::string& preset, engine::Vector3 position);

}  // namespace game
