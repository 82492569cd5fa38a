#include "engine/EngineComponents.h"

#include "engine/animation/AnimationModule.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/render/RenderModule.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/UIModule.h"

namespace engine {

void RegisterEngineComponents() {
  RegisterPhysicsComponents();
  RegisterRenderComponents();
  RegisterUIComponents();
  RegisterAnimationComponents();
  SceneManager::SetReader({&SceneLoader::LoadScene, &SceneLoader::ClearPrefabAssets});
}

}  // namespace engine
