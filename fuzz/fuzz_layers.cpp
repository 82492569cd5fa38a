// content/physics.json: layer names and the layer collision matrix.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static engine::Engine engine;  // the layer settings are an engine's
  std::string error;
  if (engine::Physics::LoadLayerSettingsFromText("physics.json", std::string(reinterpret_cast<const char*>(data), size),
                                                 error)) {
    for (int a = 0; a < 32; ++a) (void)engine::Physics::GetLayerCollisionMask(a);
  }
  engine::Physics::ResetLayerSettings();
  return 0;
}
