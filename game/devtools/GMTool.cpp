/*
 * Counts touches that begin in one screen corner, shows a panel once there are enough of them, and
 * on apply stores the dropdown's choice in the preferences and reloads the active scene.
 */
#include "game/devtools/GMTool.h"

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Dropdown.h"
#include "game/ui/CanvasVisibilityController.h"
#include "game/vehicle/VehicleManager.h"
#include "game/vehicle/VehicleType.h"

namespace game {

void GMTool::Fields(engine::FieldVisitor& v) {
  v("dropdown", dropdown);
  v("visibility", visibility);
  v("tapCount", tapCount);
}

void GMTool::Awake() { visibility = GetComponentInChildren<CanvasVisibilityController>(true); }

void GMTool::Start() {
  engine::Dropdown* list = dropdown.Get();
  if (!list) return;
  // Cleared first so that an entry's index equals its position in kVehicleTypeNames; OnTapApply
  // stores that index.
  list->ClearOptions();
  list->AddOptions(std::vector<std::string>(std::begin(kVehicleTypeNames), std::end(kVehicleTypeNames)));
}

void GMTool::Update() {
  // Every finger that went down at this frame's input step, whatever part of the interface it
  // landed on: a button or a panel over the corner must not swallow the taps.
  for (const engine::Touch& touch : engine::Input::touches())
    if (touch.began()) OnCornerTouch(touch.position);
}

void GMTool::OnCornerTouch(engine::Vector2 screenPos) {
  const float w = static_cast<float>(engine::Screen::width());
  const float h = static_cast<float>(engine::Screen::height());
  // Position is compared as a share of the screen, so the corner scales with the resolution; the
  // negated form also turns away NaN.
  if (!(screenPos.x / w < kCornerRight && screenPos.y / h > kCornerBottom)) return;
  ++tapCount;
  // The count is not reset here, so each later corner touch calls Show again.
  if (tapCount >= kTapsToShow)
    if (CanvasVisibilityController* panel = visibility.Get()) panel->Show();
}

void GMTool::OnTapApply() {
  const engine::Dropdown* list = dropdown.Get();
  // Without a dropdown -1 is stored. The write comes before the reload, so the new scene starts
  // with the choice already set.
  engine::Prefs::SetInt(VehicleManager::overrideKey, list ? list->value : -1);
  engine::SceneManager& scenes = engine::Engine::Get().sceneManager();
  scenes.LoadScene(scenes.GetActiveScene().buildIndex());
}

}  // namespace game
