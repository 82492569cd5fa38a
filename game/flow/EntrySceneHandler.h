#pragma once
// Lives in the entry scene (build index 0) for the whole run and opens the stage stored as last
// played.
#include "game/base/MonoSingleton.h"

namespace game {

class EntrySceneHandler : public MonoSingleton<EntrySceneHandler> {
  PF_COMPONENT(EntrySceneHandler)

 public:
  /// After one frame: frame settings; 0.25 s later: the stage to play is loaded.
  void Start() override;

 protected:
  /// Registration; the registered handler is kept across scene loads.
  void Awake() override;

 private:
  engine::Routine OpenStageRoutine();
  /// Build index stored as last played, or the first stage when that index is not a stage.
  int StageToOpen() const;
};

}  // namespace game
