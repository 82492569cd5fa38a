#pragma once
// Starts the stage's level two frames after the scene starts, once every component of the scene
// has had its first frame and subscribed to the level events.
#include "engine/core/Component.h"

namespace game {

class GameStarter : public engine::MonoBehaviour {
  PF_COMPONENT(GameStarter)

 public:
  void Start() override;

 private:
  engine::Routine StartGameRoutine();
};

}  // namespace game
