// Key state. Like fingers, a key changes at most once per input step: a press and release that
// both arrive between two frames show as a key-down frame, then a key-up frame.
#include <algorithm>
#include <vector>

#include "engine/input/Input.h"

namespace engine {
namespace {

constexpr int kKeyCount = static_cast<int>(KeyCode::Count);

struct KeyEvent {
  KeyCode key;
  bool down;
};

// The current engine's keys.
struct KeyboardState {
  bool held[kKeyCount] = {};
  bool down[kKeyCount] = {};
  bool up[kKeyCount] = {};
  std::vector<KeyEvent> pending;
  std::vector<KeyEvent> deferred;
  KeyboardState() {
    pending.reserve(32);
    deferred.reserve(32);
  }
};

KeyboardState& Keys() { return EngineContext::Current().Get<KeyboardState>(); }

bool Valid(KeyCode key) { return key > KeyCode::None && key < KeyCode::Count; }
int Index(KeyCode key) { return static_cast<int>(key); }

}  // namespace

bool Input::GetKey(KeyCode key) { return Valid(key) && Keys().held[Index(key)]; }
bool Input::GetKeyDown(KeyCode key) { return Valid(key) && Keys().down[Index(key)]; }
bool Input::GetKeyUp(KeyCode key) { return Valid(key) && Keys().up[Index(key)]; }

void Input::InjectKey(KeyCode key, bool down) {
  if (Valid(key)) Keys().pending.push_back({key, down});
}

void Input::UpdateKeys() {
  KeyboardState& k = Keys();
  std::fill(std::begin(k.down), std::end(k.down), false);
  std::fill(std::begin(k.up), std::end(k.up), false);
  k.deferred.clear();
  for (const KeyEvent& ev : k.pending) {
    const int i = Index(ev.key);
    const bool changed = k.down[i] || k.up[i];
    const bool waiting =
        std::any_of(k.deferred.begin(), k.deferred.end(), [&](const KeyEvent& d) { return d.key == ev.key; });
    if (changed || waiting) {
      k.deferred.push_back(ev);
      continue;
    }
    if (k.held[i] == ev.down) continue;  // a repeated down or a stray up changes nothing
    k.held[i] = ev.down;
    (ev.down ? k.down : k.up)[i] = true;
  }
  k.pending.swap(k.deferred);
  k.deferred.clear();
}

void Input::ResetKeys() {
  KeyboardState& k = Keys();
  std::fill(std::begin(k.held), std::end(k.held), false);
  std::fill(std::begin(k.down), std::end(k.down), false);
  std::fill(std::begin(k.up), std::end(k.up), false);
  k.pending.clear();
  k.deferred.clear();
}

}  // namespace engine
