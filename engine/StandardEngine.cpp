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

template <class T>
void Drop(std::unique_ptr<T>& system, Engine& engine) {
  if (!system) return;
  engine.RemoveSystem(system.get());
  system.reset();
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
  // The renderer draws the UI system's draw list over the scene (the UI system goes after it).
  if (ui_ && render_) {
    render_->SetUiBuilder([ui = ui_.get()](UiDrawList& list, int w, int h) { ui->BuildDrawList(list, w, h); });
    render_->SetUiWarmUp([ui = ui_.get()](UiDrawList& list, int w, int h) { ui->BuildWarmUpList(list, w, h); });
  }
}

StandardEngine::~StandardEngine() {
  {
    Engine::Current self(*engine_);
    engine_->UnloadAll();  // the scenes' components still reach their systems as they go
    if (observer_) engine_->RemoveSystem(observer_);
    // Newest first, each leaving the engine's list before it goes.
    Drop(audio_, *engine_);
    Drop(render_, *engine_);
    Drop(sdk_, *engine_);
    Drop(physics_, *engine_);
    Drop(tweens_, *engine_);
    Drop(ui_, *engine_);
    Drop(input_, *engine_);
  }
  engine_.reset();
}

// Null just removes the current observer.
void StandardEngine::SetObserver(EngineSystem* observer) {
  if (observer_) engine_->RemoveSystem(observer_);
  observer_ = observer;
  if (observer_) engine_->AddSystem(observer_);
}

}  // namespace engine
