#include "engine/ui/UIModule.h"

namespace engine {

void RegisterUIComponents() {}

}  // namespace engine
