/*
 * Adds Animator to the shared component registry, keyed by its C++ type.
 */
#include "engine/animation/AnimationModule.h"

#include "engine/animation/Animator.h"
#include "engine/scene/ComponentRegistry.h"

namespace engine {

void RegisterAnimationComponents() { ComponentRegistry::Get().Register<Animator>(); }

}  // namespace engine
