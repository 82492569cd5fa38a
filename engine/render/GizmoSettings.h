#pragma once

namespace engine {

/// Whether editor-style debug drawing (gizmos) is shown in the current engine. F1 in the window
/// toggles `enabled()`; `--gizmos` sets `forced()` so screenshots show it regardless.
struct GizmoSettings {
  static bool& enabled();
  static bool& forced();
  static bool visible();
  static void Toggle();
};

}  // namespace engine
