#include "engine/render/RenderModule.h"

namespace engine {

void RegisterRenderComponents() {}

}  // namespace engine
