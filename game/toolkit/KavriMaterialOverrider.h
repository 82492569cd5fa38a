#pragma once
// Gives the renderer on this object a private toon material and typed access to its properties:
// toon values live on the material instance, outline values in a property block applied to the
// renderer. Setting the alpha also moves the material between the opaque and transparent toon
// shaders and their render queues.
//   overrider->TriggerPulse(3, 0.1f);     // flash three times, 0.1 s on and 0.1 s off
//   overrider->AnimateAlpha(0.0f, 0.5f);  // fade out over 0.5 s (a tween)
#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/tween/Tween.h"

namespace game {

class KavriMaterialOverrider : public engine::MonoBehaviour {
  PF_COMPONENT(KavriMaterialOverrider)

 public:
  /// The renderer on this object (set at creation).
  engine::Ref<engine::Renderer> overriddenRenderer;
  /// That renderer's own material instance (set at creation; destroyed with this component).
  engine::Ref<engine::Material> overriddenMaterial;

  // ---- Render Queues ----
  int opaqueQueue = 2450;       ///< queue while on the opaque toon shader
  int transparentQueue = 3000;  ///< queue while on the transparent toon shader
  // ---- Default Outline ----
  /// Apply the three values below at creation (else the outline comes from the material asset).
  bool overrideDefaultOutlineProperties = false;
  float defaultOutlineThickness = 0.0f;  ///< world units
  float defaultOutlineAlpha = 0.0f;      ///< 0..1
  engine::Color defaultOutlineColor = engine::Color::clear();

  void SetTint(engine::Color tint);
  engine::Color GetTint() const;
  void SetMaskColor(engine::Color maskColor);
  engine::Color GetMaskColor() const;
  /// Null writes the engine's plain white texture.
  void SetTexture(engine::Texture* tex);
  engine::Texture* GetTexture() const;
  /// Below 1 switches to the transparent shader and queue, 1 or more (approximately) back to
  /// the opaque ones; then writes "_alpha".
  void SetAlpha(float value);
  float GetAlpha() const;
  void SetExposure(float value);
  float GetExposure() const;
  /// 0 off, 1 on.
  void SetPulse(float value);
  float GetPulse() const;
  void SetPulseColor(engine::Color color);
  engine::Color GetPulseColor() const;

  // Outline values go to the property block and cannot be read back.
  void SetOutlineColor(engine::Color color);
  void SetOutlineThickness(float value);
  void SetOutlineAlpha(float value);

  // Tweens of the library's default easing; the caller may change them on the returned tween.
  engine::Tween AnimateAlpha(float to, float duration);
  engine::Tween AnimateExposure(float to, float duration);
  engine::Tween AnimateTint(engine::Color to, float duration);
  engine::Tween AnimateOutlineThickness(float from, float to, float duration);
  engine::Tween AnimateOutlineAlpha(float from, float to, float duration);
  engine::Tween AnimatePulse(float from, float to, float duration);

  /// `count` cycles of pulse on for `delay` seconds and off for `delay` seconds; restarts a
  /// running sequence from its first cycle.
  void TriggerPulse(int count, float delay);
  /// Whether a pulse sequence is running.
  bool isPulsing() const { return static_cast<bool>(pulseRoutine); }

  void Fields(engine::FieldVisitor& v) override;
  bool Validate(std::string& error) override;
  void Awake() override;
  void OnDestroy() override;

 private:
  void ApplyDefaultOutlineProperties();
  void ApplyPropertyBlock();
  engine::Routine PulseRoutine(int count, float delay);
  engine::Tween AnimateFloat(float from, float to, float duration, void (KavriMaterialOverrider::*setter)(float));

  engine::MaterialPropertyBlock outlinePropertyBlock;
  engine::RoutineHandle pulseRoutine;
  bool pulseFinished_ = false;  // set by the routine when it ends inside its first step
};

}  // namespace game
