#pragma once
// The stage's camera references: the main camera that turns finger positions into world points,
// the two virtual cameras the scene frames the stage with, and the confetti of a won stage.
#include <string>

#include "engine/core/Object.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "game/base/MonoSingleton.h"

namespace engine {
class Camera;
class VirtualCamera;
class ParticleSystem;
}  // namespace engine

namespace game {

class CameraManager : public MonoSingleton<CameraManager> {
  PF_COMPONENT(CameraManager)

 public:
  engine::Ref<engine::Camera> mainCam;            ///< the stage's main camera
  engine::Ref<engine::VirtualCamera> gameCam;     ///< the game-view virtual camera (scene-driven)
  engine::Ref<engine::VirtualCamera> vehicleCam;  ///< the vehicle-view virtual camera (scene-driven)
  engine::Ref<engine::ParticleSystem> confetti;   ///< played, with its children, when the stage is won

  /// A two-dimensional input (x sideways, y forward) as a horizontal world vector seen from the
  /// main camera; not normalised.
  engine::Vector3 ConvertToCameraRelativeInput(engine::Vector2 input) const;

  void Fields(engine::FieldVisitor& v) override;
  bool Validate(std::string& error) override;
  void Start() override;

 private:
  void OnLevelSuccess();
};

}  // namespace game
