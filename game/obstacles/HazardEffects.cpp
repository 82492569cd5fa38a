/*
 * Spawns a particle burst on an object of its own, which destroys itself when the burst is over.
 */
#include "game/obstacles/HazardEffects.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"

namespace game {

void OneShotEffect::Update() {
  const engine::ParticleSystem* fx = GetComponent<engine::ParticleSystem>();
  if (!fx || !fx->isPlaying()) engine::GameObject::Destroy(gameObject());
}

engine::ParticleSystem* PlayEffect(const std::string& preset, engine::Vector3 position) {
  engine::GameObject* go = engine::GameObject::Create(preset + "Burst");
  go->SetActive(false);  // tuned before its creation step
  go->transform()->SetPosition(position);
  auto* fx = go->AddComponent<engine::ParticleSystem>();
  if (!fx->ApplyPreset(preset)) {
    engine::Debug::LogError("PlayEffect: no particle preset \"" + preset + "\"");
    engine::GameObject::Destroy(go);
    return nullptr;
  }
  fx->preset = preset;
  // A looping system would keep playing, and OneShotEffect would never remove the object.
  fx->looping = false;
  go->AddComponent<OneShotEffect>();
  go->SetActive(true);
  // Starts in the same call as the activation, since an Update that finds the system not playing
  // destroys the object.
  fx->Play(false);
  return fx;
}

}  // namespace game
