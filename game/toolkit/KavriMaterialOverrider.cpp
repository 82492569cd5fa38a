/*
 * Controls the look of one renderer through two channels. Toon values go to the material taken in
 * Awake and destroyed in OnDestroy; outline values collect in a property block that is applied to
 * the renderer after each change. The setters use both references without a check, so they need a
 * renderer on the object and Awake to have run. Tweens drive these same setters, which means an
 * alpha tween also switches shader and render queue. Pulses run as a coroutine, one sequence at a
 * time.
 */
#include "game/toolkit/KavriMaterialOverrider.h"

#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "game/toolkit/KavriExtensions.h"
#include "game/toolkit/KavriShaderUtilities.h"

namespace game {

using engine::Color;
using engine::Mathf;
using engine::Tween;

namespace {
const KavriShaderUtilities::KavriToonKeywords& Toon() { return KavriShaderUtilities::KavriToonKeywords::Get(); }
const KavriShaderUtilities::KavriPassKeywords& Pass() { return KavriShaderUtilities::KavriPassKeywords::Get(); }
}  // namespace

void KavriMaterialOverrider::Fields(engine::FieldVisitor& v) {
  v("opaqueQueue", opaqueQueue);
  v("transparentQueue", transparentQueue);
  v("overrideDefaultOutlineProperties", overrideDefaultOutlineProperties);
  v("defaultOutlineThickness", defaultOutlineThickness);
  v("defaultOutlineAlpha", defaultOutlineAlpha);
  v("defaultOutlineColor", defaultOutlineColor);
}

bool KavriMaterialOverrider::Validate(std::string&) {
  // Repairs the value instead of refusing it: an alpha of 1.4 becomes 1 and validation still
  // succeeds.
  defaultOutlineAlpha = Mathf::Clamp01(defaultOutlineAlpha);
  return true;
}

void KavriMaterialOverrider::Awake() {
  overriddenRenderer = GetComponent<engine::Renderer>();
  overriddenMaterial = overriddenRenderer ? overriddenRenderer->material() : nullptr;
  // Emptied before the defaults go in, so the block holds nothing but what the outline setters
  // below put there.
  outlinePropertyBlock.Clear();
  ApplyDefaultOutlineProperties();
}

void KavriMaterialOverrider::OnDestroy() {
  // The material may already be gone, because KavriExtensions::AfterFadingOut destroys a
  // renderer's material as well.
  if (engine::Material* m = overriddenMaterial.Get()) engine::Material::Destroy(m);
}

void KavriMaterialOverrider::ApplyDefaultOutlineProperties() {
  // With the override off the block stays empty and is not applied until somebody calls an outline
  // setter.
  if (!overrideDefaultOutlineProperties) return;
  SetOutlineColor(defaultOutlineColor);
  SetOutlineThickness(defaultOutlineThickness);
  SetOutlineAlpha(defaultOutlineAlpha);
}

// The block keeps the outline values set so far, so changing one sends the others along with it. A
// setter that writes to the block has to end with this call, or its value stays in the block.
void KavriMaterialOverrider::ApplyPropertyBlock() { overriddenRenderer->SetPropertyBlock(outlinePropertyBlock); }

// ---- toon values, on the material instance ----

void KavriMaterialOverrider::SetTint(Color tint) { overriddenMaterial->SetColor(Toon().tint, tint); }
Color KavriMaterialOverrider::GetTint() const { return overriddenMaterial->GetColor(Toon().tint); }
void KavriMaterialOverrider::SetMaskColor(Color maskColor) {
  overriddenMaterial->SetColor(Toon().maskColor, maskColor);
}
Color KavriMaterialOverrider::GetMaskColor() const { return overriddenMaterial->GetColor(Toon().maskColor); }

void KavriMaterialOverrider::SetTexture(engine::Texture* tex) {
  // Null stands for plain white, so the material has a texture to sample either way.
  overriddenMaterial->SetTexture(Toon().texture, tex ? tex : engine::Texture2D::whiteTexture());
}
engine::Texture* KavriMaterialOverrider::GetTexture() const { return overriddenMaterial->GetTexture(Toon().texture); }

void KavriMaterialOverrider::SetAlpha(float value) {
  engine::Material* m = overriddenMaterial.Get();
  // The second test runs whenever the first fails, so a value that is just below 1 but counts as
  // 1 flips the shader both ways on repeated calls.
  if (value < 1.0f && m->shader() != KavriShaderUtilities::transparentShader()) {
    KavriExtensions::SetKavriShader(m, KavriShaderType::Transparent);
    // SetKavriShader leaves the render queue as it was, so the matching queue has to be set along
    // with the shader.
    m->SetRenderQueue(transparentQueue);
  } else if ((Mathf::Approximately(1.0f, value) || value > 1.0f) &&
             m->shader() != KavriShaderUtilities::opaqueShader()) {
    KavriExtensions::SetKavriShader(m, KavriShaderType::Opaque);
    m->SetRenderQueue(opaqueQueue);
  }
  // Written after a possible switch and without clamping: 1.2 is passed on as 1.2.
  m->SetFloat(Toon().alpha, value);
}
float KavriMaterialOverrider::GetAlpha() const { return overriddenMaterial->GetFloat(Toon().alpha); }

void KavriMaterialOverrider::SetExposure(float value) { overriddenMaterial->SetFloat(Toon().exposure, value); }
float KavriMaterialOverrider::GetExposure() const { return overriddenMaterial->GetFloat(Toon().exposure); }
void KavriMaterialOverrider::SetPulse(float value) { overriddenMaterial->SetFloat(Toon().pulse, value); }
float KavriMaterialOverrider::GetPulse() const { return overriddenMaterial->GetFloat(Toon().pulse); }
void KavriMaterialOverrider::SetPulseColor(Color color) { overriddenMaterial->SetColor(Toon().pulseColor, color); }
Color KavriMaterialOverrider::GetPulseColor() const { return overriddenMaterial->GetColor(Toon().pulseColor); }

// ---- outline values, through the property block ----

void KavriMaterialOverrider::SetOutlineColor(Color color) {
  outlinePropertyBlock.SetColor(Pass().outlineColor, color);
  ApplyPropertyBlock();
}
void KavriMaterialOverrider::SetOutlineThickness(float value) {
  outlinePropertyBlock.SetFloat(Pass().outlineThickness, value);
  ApplyPropertyBlock();
}
void KavriMaterialOverrider::SetOutlineAlpha(float value) {
  outlinePropertyBlock.SetFloat(Pass().outlineAlpha, value);
  ApplyPropertyBlock();
}

// ---- tweens ----

Tween KavriMaterialOverrider::AnimateFloat(float from, float to, float duration,
                                           void (KavriMaterialOverrider::*setter)(float)) {
  // The start value is the one at the call, not at the tween's first update; tied to this
  // component so the tween stops with it.
  return engine::Tweens::To([from] { return from; }, [this, setter](float v) { (this->*setter)(v); }, to, duration)
      .SetTarget(this);
}

Tween KavriMaterialOverrider::AnimateAlpha(float to, float duration) {
  // The start is the alpha at this moment. Each step passes through SetAlpha, so a fade from 1 to
  // 0 moves to the transparent shader as soon as a step falls below 1.
  return AnimateFloat(GetAlpha(), to, duration, &KavriMaterialOverrider::SetAlpha);
}
Tween KavriMaterialOverrider::AnimateExposure(float to, float duration) {
  return AnimateFloat(GetExposure(), to, duration, &KavriMaterialOverrider::SetExposure);
}
Tween KavriMaterialOverrider::AnimateOutlineThickness(float from, float to, float duration) {
  // The caller supplies the start here, whatever thickness the outline has at the moment of the
  // call.
  return AnimateFloat(from, to, duration, &KavriMaterialOverrider::SetOutlineThickness);
}
Tween KavriMaterialOverrider::AnimateOutlineAlpha(float from, float to, float duration) {
  return AnimateFloat(from, to, duration, &KavriMaterialOverrider::SetOutlineAlpha);
}
Tween KavriMaterialOverrider::AnimatePulse(float from, float to, float duration) {
  return AnimateFloat(from, to, duration, &KavriMaterialOverrider::SetPulse);
}

Tween KavriMaterialOverrider::AnimateTint(Color to, float duration) {
  Color from = GetTint();
  // The tween runs a plain number from 0 to 1 and the colour is blended from it. A channel going
  // from 0.2 to 1.0 stands at 0.2 + 0.8 × 0.25 = 0.4 when t is 0.25. The clamp keeps the tint
  // between its two ends even if t overshoots.
  auto set = [this, from, to](float t) { SetTint(from + (to - from) * Mathf::Clamp01(t)); };
  return engine::Tweens::To([] { return 0.0f; }, set, 1.0f, duration).SetTarget(this);
}

// ---- pulses ----

void KavriMaterialOverrider::TriggerPulse(int count, float delay) {
  // A new trigger replaces a running sequence; two at once would write the same pulse value
  // against each other.
  if (pulseRoutine) StopCoroutine(pulseRoutine);
  pulseRoutine = {};
  // Has to be cleared before StartCoroutine: cleared afterwards, it would wipe out the mark that a
  // sequence without cycles sets during that call, and the handle of an ended routine would be
  // kept.
  pulseFinished_ = false;
  engine::RoutineHandle h = StartCoroutine(PulseRoutine(count, delay));
  // A sequence of no cycles has already ended inside StartCoroutine.
  pulseRoutine = pulseFinished_ ? engine::RoutineHandle{} : h;
}

engine::Routine KavriMaterialOverrider::PulseRoutine(int count, float delay) {
  // Each cycle lasts two delays. A count of 2 with a delay of 0.1 s holds the pulse at 1 for 0.1
  // s, at 0 for 0.1 s, then repeats, ending after about 0.4 s. A count of 0 or less does no cycle.
  for (int i = 0; i < count; ++i) {
    SetPulse(1.0f);
    co_await engine::WaitForSeconds{delay};
    SetPulse(0.0f);
    co_await engine::WaitForSeconds{delay};
  }
  // Dropping the handle at the end spares the next TriggerPulse from stopping a routine that is
  // already over.
  pulseRoutine = {};
  pulseFinished_ = true;
}

}  // namespace game
