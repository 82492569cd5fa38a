/*
 * Builds an engine with a chosen set of systems, owning each one while the engine holds only a raw
 * pointer to it. The order of the Make calls sets the frame order, and destruction runs the other
 * way round from the member order.
 */
#include "engine/StandardEngine.h"

#include "engine/audio/AudioSystem.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/services/SdkSystem.h"
#include "engine/tween/Tween.h"
#include "engine/ui/EventSystem.h"

namespace engine {
namespace {

// Leaves the pointer null when the system is not wanted, so its accessor must not be used then.
template <class T>
void Make(std::unique_ptr<T>& system, bool wanted, Engine& engine) {
  if (!wanted) return;
  system = std::make_unique<T>();
  engine.AddSystem(system.get());
}

}  // namespace

StandardEngine::StandardEngine(unsigned systems) : engine_(std::make_unique<Engine>()) {
  // The frame order of the systems: see the header.
  Make(input_, systems & kInput, *engine_);
  Make(ui_, systems & kUi, *engine_);
  Make(tweens_, systems & kTweens, *engine_);
  Make(physics_, systems & kPhysics, *engine_);
  Make(sdk_, systems & kSdk, *engine_);
  Make(render_, systems & kRender, *engine_);
  Make(audio_, systems & kAudio, *engine_);
}

// Members die in reverse order of declaration, which would destroy the systems before engine_.
// Resetting it first lets shutdown still call them.
StandardEngine::~StandardEngine() { engine_.reset(); }

// Null just removes the current observer.
void StandardEngine::SetObserver(EngineSystem* observer) {
  if (observer_) engine_->RemoveSystem(observer_);
  observer_ = observer;
  if (observer_) engine_->AddSystem(observer_);
}

}  // namespace engine
