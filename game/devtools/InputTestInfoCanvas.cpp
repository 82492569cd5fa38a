/*
 * Shows live touch input as text on a label. Start subscribes one handler to the start, continue
 * and end events of the input manager, and that handler rebuilds the whole text each time, so
 * nothing is kept between events.
 */
#include "game/devtools/InputTestInfoCanvas.h"

#include <cstdio>

#include "engine/ui/Text.h"
#include "game/base/LevelSignals.h"

namespace game {

namespace {

// "(x, y, z)" with `decimals` digits after the point.
std::string VectorText(engine::Vector3 v, int decimals) {
  // A text longer than 159 characters is cut there; snprintf still ends it with a null.
  char buf[160];
  std::snprintf(buf, sizeof buf, "(%.*f, %.*f, %.*f)", decimals, static_cast<double>(v.x), decimals,
                static_cast<double>(v.y), decimals, static_cast<double>(v.z));
  return buf;
}

const char* StateName(TouchState state) {
  switch (state) {
    case TouchState::Start:
      return "Start";
    case TouchState::Continue:
      return "Continue";
    case TouchState::End:
      return "End";
    case TouchState::None:
      return "None";
  }
  // A value that matches no case reads as "None" too.
  return "None";
}

}  // namespace

void InputTestInfoCanvas::Fields(engine::FieldVisitor& v) { v("infoText", infoText); }

void InputTestInfoCanvas::Start() {
  InputManager* input = InputManager::instance().Get();
  if (!input) return;
  input->TouchStartEvent.Subscribe(this, &InputTestInfoCanvas::PrintData);
  input->TouchContinueEvent.Subscribe(this, &InputTestInfoCanvas::PrintData);
  input->TouchEndEvent.Subscribe(this, &InputTestInfoCanvas::PrintData);
  // Fills the label at once, so that it shows a state before the first touch event arrives.
  PrintData(input->touchData);
}

// The finger position is rounded to whole numbers, while the vectors from `data` keep three
// decimals: 0.05 reads as 0.050.
std::string InputTestInfoCanvas::Describe(bool isLevelActive, TouchState state, engine::Vector3 fingerScreenPos,
                                          const TouchData& data) {
  std::string s;
  s += std::string("isLevelActive: ") + (isLevelActive ? "True" : "False") + "\n";
  s += "\n";
  s += std::string("touchState:\n    ") + StateName(state) + "\n";
  s += "fingerScreenPos:\n    " + VectorText(fingerScreenPos, 0) + "\n";
  s += "initialPos:\n    " + VectorText(data.initialPos, 3) + "\n";
  s += "currentPos:\n    " + VectorText(data.currentPos, 3) + "\n";
  s += "absoluteDelta:\n    " + VectorText(data.absoluteDelta, 3) + "\n";
  s += "frameDelta:\n    " + VectorText(data.frameDelta, 3) + "\n";
  return s;
}

// Only the touch record comes with the event; the touch state and finger position are read from
// the manager at the moment of printing.
void InputTestInfoCanvas::PrintData(TouchData data) {
  engine::Text* label = infoText.Get();
  const InputManager* input = InputManager::instance().Get();
  if (!label || !input) return;
  // A test scene may have no stage flow at all: then no level is active.
  const StageSignals* stage = StageSignals::instance().Get();
  label->text = Describe(stage && stage->isLevelActive, input->touchState, input->fingerScreenPos, data);
}

}  // namespace game
