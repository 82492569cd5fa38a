#pragma once
// The finish line: a trigger volume that wins the stage when a limb of the rider enters it, and
// spins its flag.
#include <string>

#include "engine/core/Transform.h"
#include "game/base/LevelSignals.h"
#include "game/base/MonoSingleton.h"

namespace game {

class FinishLineController : public MonoSingleton<FinishLineController, FinishSignals> {
  PF_COMPONENT(FinishLineController)

 public:
  // OnFinishEvent and isLevelSuccessful: FinishSignals.
  /// The flag that spins when the stage is won.
  engine::Ref<engine::Transform> flagMesh;

  void Fields(engine::FieldVisitor& v) override;
  bool Validate(std::string& error) override;
  void Start() override;
  void OnTriggerEnter(engine::Collider* other) override;

 private:
  /// Seconds of one full turn of the flag, and how many turns it makes.
  static constexpr float kSpinTurnTime = 0.1f;
  static constexpr int kSpinTurns = 5;

  void OnFinish();
};

}  // namespace game
