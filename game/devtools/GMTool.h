#pragma once
// The hidden vehicle picker for testers: six taps in the top-left corner of the screen fade its
// panel in; its dropdown lists the vehicle types, and Apply stores the chosen one as the one-shot
// vehicle override and reloads the stage, which then rides that vehicle.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Vector2.h"

namespace engine {
class Dropdown;
}

namespace game {

class CanvasVisibilityController;

class GMTool : public engine::MonoBehaviour {
  PF_COMPONENT(GMTool)

 public:
  /// The list of vehicle types; option i is VehicleType i. Set in the scene.
  engine::Ref<engine::Dropdown> dropdown;
  /// The panel's fading canvas group, found on this object or its children at creation.
  engine::Ref<CanvasVisibilityController> visibility;
  /// Corner taps so far; never reset while the panel lives.
  int32_t tapCount = 0;

  /// Counts a finger going down at `screenPos` (pixels, origin bottom-left) when it is in the
  /// left tenth and the top tenth of the screen at once; from the sixth, shows the panel.
  void OnCornerTouch(engine::Vector2 screenPos);
  /// Stores the selected type under "hbz_vehicleOverride" and reloads the current scene.
  void OnTapApply();

  void Fields(engine::FieldVisitor& v) override;
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  static constexpr int kTapsToShow = 6;
  static constexpr float kCornerRight = 0.1f;   // share of the screen's width: the corner lies left of it
  static constexpr float kCornerBottom = 0.9f;  // share of the screen's height: the corner lies above it
};

}  // namespace game
