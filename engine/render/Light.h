#pragma once
// The directional light the toon shading is lit by: its direction is the transform's forward
// axis. With no light in the scene, light falls from above and in front (down and along +z).
//   {"type": "Light", "color": [1, 0.95, 0.9], "intensity": 1}
#include "engine/core/Component.h"

namespace engine {

class Light final : public Component {
  PF_COMPONENT(Light)

 public:
  Light();
  ~Light() override;

  Color color = Color::white();
  float intensity = 1.0f;

  /// The first active, enabled light, or null.
  static Light* main();
  /// Direction the light travels (unit vector, world space).
  Vector3 direction() const;

  void Fields(FieldVisitor& v) override;
};

}  // namespace engine
