#pragma once
// Level reporting: initialises the social SDK and the analytics SDK once per run, keeps the social
// app session active, and turns each level start, pass and fail into one app event and one
// progression event. Lives in the entry scene and is kept across scene loads.
#include <functional>
#include <string>

#include "game/base/MonoSingleton.h"

namespace game {

class Analytics : public MonoSingleton<Analytics> {
  PF_COMPONENT(Analytics)

 public:
  /// Initialises the analytics SDK and asks the social SDK to initialise.
  void Start() override;
  /// On resume, activates the social app session again.
  void OnApplicationPause(bool pauseStatus) override;

  /// Reports a level start; `index` is the stage counter.
  static void LevelStarted(int index);
  /// Reports a level pass; `index` is the stage counter.
  static void LevelPassed(int index);
  /// Reports a level fail; `index` is the stage counter.
  static void LevelFailed(int index);
  /// Reports a session of `duration` seconds in the scene with build index `sceneIndex`.
  static void LogSession(int sceneIndex, const std::string& state, float duration);

 protected:
  /// Registration; the registered one is kept across loads, a duplicate destroys itself.
  void Awake() override;

 private:
  /// Initialises the social SDK with `callback` on completion, or runs it now if already done.
  void InitFacebookSDK(std::function<void()> callback);
  /// Social SDK initialisation finished (successfully or not).
  void OnInitComplete();
  /// 0.25 s after the social SDK's initialisation: tracking on, app activated.
  void StartGame();
  /// One line to the debug log, prefixed by whether an Analytics instance is live.
  static void Log(const std::string& msg);
};

}  // namespace game
