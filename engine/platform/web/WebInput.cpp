/*
 * Converts browser values to Input's terms. Apart from TouchFingers the functions keep no state.
 * There, Find assigns an id when a touch starts and returns it for later events, and Release comes
 * after the last Find, since an unknown touch gives -1.
 */
#include "engine/platform/web/WebInput.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine::web {

Vector2 CssToScreen(double cssX, double cssY, double cssWidth, double cssHeight, int drawableWidth,
                    int drawableHeight) {
  const double sx = cssWidth > 0.0 ? drawableWidth / cssWidth : 1.0;
  const double sy = cssHeight > 0.0 ? drawableHeight / cssHeight : 1.0;
  // On a 400x800 CSS canvas with an 800x1600 drawable, (100, 200) becomes (200, 1200). An empty
  // CSS size uses scale 1, avoiding a division by zero.
  return {static_cast<float>(cssX * sx), static_cast<float>((cssHeight - cssY) * sy)};
}

int DrawablePixels(double css, double devicePixelRatio) {
  const double ratio = devicePixelRatio > 0.0 && std::isfinite(devicePixelRatio) ? devicePixelRatio : 1.0;
  // 333 CSS pixels at ratio 1.5 give 499.5, rounded to 500. A NaN fails the comparison below and
  // gives 1.
  const double px = std::round(css * ratio);
  return px >= 1.0 && std::isfinite(px) ? static_cast<int>(px) : 1;
}

KeyCode KeyFromDomCode(std::string_view code) {
  auto offset = [](KeyCode first, int n) { return static_cast<KeyCode>(static_cast<int>(first) + n); };
  if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z')
    return offset(KeyCode::A, code[3] - 'A');
  if (code.size() == 6 && code.substr(0, 5) == "Digit" && code[5] >= '0' && code[5] <= '9')
    return offset(KeyCode::Alpha0, code[5] - '0');
  // "F12" parses to 12 and maps to F1 + 11; "F0" and "F13" give None.
  if (code.size() >= 2 && code.size() <= 3 && code[0] == 'F') {
    int n = 0;
    for (char c : code.substr(1)) {
      if (c < '0' || c > '9') return KeyCode::None;
      n = n * 10 + (c - '0');
    }
    return n >= 1 && n <= 12 ? offset(KeyCode::F1, n - 1) : KeyCode::None;
  }
  static constexpr std::pair<std::string_view, KeyCode> kNamed[] = {
      {"Space", KeyCode::Space},
      {"Enter", KeyCode::Return},
      {"NumpadEnter", KeyCode::Return},
      {"Backspace", KeyCode::Backspace},
      {"Tab", KeyCode::Tab},
      {"ArrowLeft", KeyCode::LeftArrow},
      {"ArrowRight", KeyCode::RightArrow},
      {"ArrowUp", KeyCode::UpArrow},
      {"ArrowDown", KeyCode::DownArrow},
      {"ShiftLeft", KeyCode::LeftShift},
      {"ShiftRight", KeyCode::RightShift},
      {"ControlLeft", KeyCode::LeftControl},
      {"ControlRight", KeyCode::RightControl},
  };
  for (const auto& [name, key] : kNamed)
    if (code == name) return key;
  return KeyCode::None;
}

int TouchFingers::Find(long identifier, bool starting) {
  for (const auto& [dom, id] : held_)
    if (dom == identifier) return id;  // a second start of a held touch is still that finger
  if (!starting) return -1;
  const int id = next_;
  // Wraps to 1, not 0, which is the mouse's.
  next_ = next_ >= 1000000 ? 1 : next_ + 1;
  held_.push_back({identifier, id});
  return id;
}

void TouchFingers::Release(long identifier) {
  held_.erase(std::remove_if(held_.begin(), held_.end(), [&](const auto& f) { return f.first == identifier; }),
              held_.end());
}

}  // namespace engine::web
