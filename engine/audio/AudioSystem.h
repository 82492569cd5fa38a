#pragma once
// Feeds the audio device at the end of every frame.
#include "engine/core/Engine.h"

namespace engine {

class AudioSystem final : public EngineSystem {
 public:
  void OnFrameEnd() override;
};

}  // namespace engine
