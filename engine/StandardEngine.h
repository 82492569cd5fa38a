#pragma once
// The door for starting a game: an Engine with the standard systems, added in frame order.
//
//   StandardEngine game;                              // every standard system
//   StandardEngine physicsOnly(StandardEngine::kPhysics);  // a test that needs only bodies
//   game.engine().RunFrames(60, 1.0f / 60.0f);
//
// The systems run in this order at each of their places in the frame (see Engine::Frame):
//   input    first: the fingers are updated before anything routes them
//   ui       routes the fingers to the UI at the same input step
//   tweens
//   physics  bodies, contacts and queries; steps at each fixed step
//   sdk      SDK completions at the frame's start
//   render   the null backend unless a window (or offscreen context) is open; draws the ui
//            system's draw list over the scene when both are chosen
//   audio    mixes the frame's sounds into the device's queue, at the frame's end
// then the observer, when one is given, after every other system.
#include <memory>

#include "engine/core/Engine.h"

namespace engine {

class AudioSystem;
class InputSystem;
class PhysicsSystem;
class RenderSystem;
class SdkSystem;
class TweenSystem;
class UISystem;

class StandardEngine {
 public:
  /// The standard systems, to pick a few (tests); a system left out is never made.
  enum Systems : unsigned {
    kInput = 1u << 0,
    kUi = 1u << 1,
    kTweens = 1u << 2,
    kPhysics = 1u << 3,
    kSdk = 1u << 4,
    kRender = 1u << 5,
    kAudio = 1u << 6,
    kAll = kInput | kUi | kTweens | kPhysics | kSdk | kRender | kAudio,
  };

  explicit StandardEngine(unsigned systems = kAll);
  /// The scenes go before the systems they use.
  ~StandardEngine();
  StandardEngine(const StandardEngine&) = delete;
  StandardEngine& operator=(const StandardEngine&) = delete;

  Engine& engine() { return *engine_; }

  /// Each system; only those chosen at construction exist.
  UISystem& ui() { return *ui_; }
  TweenSystem& tweens() { return *tweens_; }
  PhysicsSystem& physics() { return *physics_; }
  RenderSystem& render() { return *render_; }

  /// Runs `observer` after every standard system (not owned; it must outlive this engine, which
  /// calls it while it shuts down). One at a time: a second replaces the first.
  void SetObserver(EngineSystem* observer);

 private:
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<InputSystem> input_;
  std::unique_ptr<UISystem> ui_;
  std::unique_ptr<TweenSystem> tweens_;
  std::unique_ptr<PhysicsSystem> physics_;
  std::unique_ptr<SdkSystem> sdk_;
  std::unique_ptr<RenderSystem> render_;
  std::unique_ptr<AudioSystem> audio_;
  EngineSystem* observer_ = nullptr;
};

}  // namespace engine
