#pragma once
// Calls the player's attention to the retry button when the ride has stalled: the button beats
// (a scale pulse) and a short hint shows beside it. It sits on the retry button; the level flow
// decides when (StallWatch), this only shows it.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
}

namespace game {

class RetryNudge : public engine::MonoBehaviour {
  PF_COMPONENT(RetryNudge)

 public:
  /// The hint ("Stuck? Tap to retry"), shown only while nudging; a child of the button.
  engine::Ref<engine::GameObject> hint;

  /// Starts the pulse and shows the hint; again while on does nothing.
  void Show();
  /// Stops the pulse (the button back to its own size) and hides the hint.
  void Hide();
  bool Showing() const { return showing; }

  /// Beats per second of the pulse.
  static constexpr float kPulseRate = 1.5f;
  /// The button's scale at the top of a beat, over its own.
  static constexpr float kPulseScale = 0.18f;

  void Fields(engine::FieldVisitor& v) override;
  void Awake() override;
  void LateUpdate() override;

 private:
  bool showing = false;
  float phase = 0.0f;  // seconds since the nudge began
};

}  // namespace game
