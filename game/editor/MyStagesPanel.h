#pragma once
// "My stages" on the stage map: a NEW button that opens the editor on a new stage, then a button
// per stage of my stages (the newest names first, as many as fit a row) that opens it in the
// editor, each with a small X that deletes it. Rebuilt whenever the map opens.
#include <string>

#include "engine/core/Component.h"

namespace game {

class MyStagesPanel final : public engine::MonoBehaviour {
  PF_COMPONENT(MyStagesPanel)

 public:
  static constexpr int kShown = 4;  ///< my stages shown beside NEW

  void OnEnable() override { Refresh(); }
  /// Rebuilds the row from the data folder.
  void Refresh();
  /// The data folder, from the settings store's place ("" while the store is in memory only).
  static std::string DataDir();
};

}  // namespace game
