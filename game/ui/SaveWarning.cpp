#include "game/ui/SaveWarning.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/RectTransform.h"

namespace game {

void SaveWarning::Fields(engine::FieldVisitor& v) { v("line", line); }

bool SaveWarning::Validate(std::string& error) {
  if (line && line->gameObject() != gameObject()) return true;
  error = "SaveWarning: \"line\" must name a child object (the strip shown while progress cannot be saved)";
  return false;
}

// Set from the first frame, so a store that failed at launch is said at once, and a healthy one
// never flashes the line.
void SaveWarning::Awake() { Update(); }

void SaveWarning::Update() {
  engine::RectTransform* strip = line.Get();
  if (!strip) return;
  const bool show = !engine::Prefs::CanSave();
  if (strip->gameObject()->activeSelf() != show) strip->gameObject()->SetActive(show);
}

}  // namespace game
