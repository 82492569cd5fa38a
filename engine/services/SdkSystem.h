#pragma once
#include "engine/core/Engine.h"

namespace engine {

/// Delivers the SDKs' completion callbacks on the main thread, once per frame.
class SdkSystem final : public EngineSystem {
 public:
  void OnFrameBegin() override;
};

}  // namespace engine
