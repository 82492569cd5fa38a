/*
 * Runs each engine module's own registration function in turn, then hands the scene manager its
 * loading functions from outside.
 */
#include "engine/EngineComponents.h"

#include "engine/animation/AnimationModule.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/render/RenderModule.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneLoader.h"
#include "engine/spline/Spline.h"
#include "engine/ui/UIModule.h"

namespace engine {

void RegisterEngineComponents() {
  RegisterPhysicsComponents();
  RegisterRenderComponents();
  RegisterUIComponents();
  RegisterAnimationComponents();
  RegisterSplineComponents();
  // Goes to whichever engine Engine::Get() returns, so the intended one must be current here;
  // loading and prefab clearing are passed as a pair.
  Engine::Get().sceneManager().SetReader({&SceneLoader::LoadScene, &SceneLoader::ClearPrefabAssets});
}

}  // namespace engine
