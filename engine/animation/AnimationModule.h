#pragma once

namespace engine {

/// Registers the animation component types (Animator) with the component registry.
void RegisterAnimationComponents();

}  // namespace engine
