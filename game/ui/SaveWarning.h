#pragma once
// A line on the stage's interface that tells the player their progress is not being kept: shown
// while the settings store cannot save (a full disk, a folder without write permission, another
// game playing on the same folder), hidden again as soon as a write reaches the file.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class RectTransform;
}  // namespace engine

namespace game {

class SaveWarning : public engine::MonoBehaviour {
  PF_COMPONENT(SaveWarning)

 public:
  engine::Ref<engine::RectTransform> line;  ///< the strip and its text; active only while progress cannot be saved

  void Fields(engine::FieldVisitor& v) override;
  bool Validate(std::string& error) override;
  void Awake() override;
  void Update() override;
};

}  // namespace game
