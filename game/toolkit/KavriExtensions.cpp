/*
 * Switches materials between the two toon shaders and fades a renderer's opacity, destroying the
 * object afterwards if asked. Fade reads the current alpha and starts FadeRoutine on the
 * StageSignals instance, so the fade does not depend on a routine owner on the faded object. The
 * routine steps the alpha once per frame and hands the renderer to the callback at the end.
 */
#include "game/toolkit/KavriExtensions.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "game/base/LevelSignals.h"

namespace game {

using engine::Material;
using engine::Mathf;
using engine::Renderer;

void KavriExtensions::SetKavriShader(Material* material, KavriShaderType shaderType) {
  switch (shaderType) {
    case KavriShaderType::Transparent:
      material->SetShader(KavriShaderUtilities::transparentShader());
      break;
    case KavriShaderType::Opaque:
      material->SetShader(KavriShaderUtilities::opaqueShader());
      break;
  }
}

void KavriExtensions::Fade(Renderer* renderer, float to, float duration, RendererCallback callback) {
  const int alphaId = KavriShaderUtilities::KavriToonKeywords::Get().alpha;
  float from = renderer->material()->GetFloat(alphaId);
  StageSignals* owner = StageSignals::instance().Get();
  assert(owner && "Fade needs a GameManager in the scene to own its routine");
  if (!owner) return;
  owner->StartCoroutine(FadeRoutine(renderer, from, to, duration, std::move(callback)));
}

void KavriExtensions::FadeOutAndDestroy(Renderer* renderer, float duration) {
  Fade(renderer, 0.0f, duration, &KavriExtensions::AfterFadingOut);
}

engine::Routine KavriExtensions::FadeRoutine(Renderer* renderer, float from, float to, float duration,
                                             RendererCallback callback) {
  const int alphaId = KavriShaderUtilities::KavriToonKeywords::Get().alpha;
  // The routine outlives frames, so it holds checked references: a renderer (or material)
  // destroyed mid-fade ends the fade quietly instead of writing through a dead pointer.
  engine::Ref<Renderer> target(renderer);
  engine::Ref<Material> material(renderer->material());
  SetKavriShader(material.Get(), KavriShaderType::Transparent);
  float elapsed = 0.0f;
  while (elapsed < duration) {
    // The first pass writes the starting alpha, as elapsed is still 0. Fading from 1 to 0 over 0.5
    // s, 0.125 s in gives 1 + 0.25 · (0 − 1) = 0.75.
    material->SetFloat(alphaId, from + Mathf::Clamp01(elapsed / duration) * (to - from));
    elapsed += engine::Time::deltaTime();
    co_await engine::NextFrame{};
    if (!target || !material) co_return;
  }
  // The loop can stop short of the target, so it is written exactly here; a duration of 0 skips
  // the loop and lands here at once.
  material->SetFloat(alphaId, to);
  if (to > 1.0f || Mathf::Approximately(1.0f, to)) SetKavriShader(material.Get(), KavriShaderType::Opaque);
  co_await engine::NextFrame{};
  if (callback && target) callback(target.Get());
}

void KavriExtensions::AfterFadingOut(Renderer* renderer) {
  // Fetched before the object is destroyed, because it is reached through the renderer.
  Material* own = renderer->material();
  engine::GameObject::Destroy(renderer->gameObject());
  Material::Destroy(own);
}

}  // namespace game
