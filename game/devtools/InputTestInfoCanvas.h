#pragma once
// For input test scenes: prints the touch manager's state and every touch record on a label.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/input/InputManager.h"

namespace engine {
class Text;
}

namespace game {

class InputTestInfoCanvas : public engine::MonoBehaviour {
  PF_COMPONENT(InputTestInfoCanvas)

 public:
  /// The label the state is printed on; set in the scene.
  engine::Ref<engine::Text> infoText;

  /// Prints the level's state, the touch state, the finger position and `data` (handler of the
  /// start, continue and end events).
  void PrintData(TouchData data);
  /// The text PrintData writes, fourteen lines each ended by "\n".
  static std::string Describe(bool isLevelActive, TouchState state, engine::Vector3 fingerScreenPos,
                              const TouchData& data);

  void Fields(engine::FieldVisitor& v) override;
  void Start() override;
};

}  // namespace game
