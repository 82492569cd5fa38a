#pragma once

namespace engine {

/// Whether editor-style debug drawing (gizmos) is shown. F1 in the window toggles `enabled`;
/// `--gizmos` sets `forced` so screenshots show it regardless.
struct GizmoSettings {
  static inline bool enabled = false;
  static inline bool forced = false;
  static bool visible() { return enabled || forced; }
  static void Toggle() { enabled = !enabled; }
};

}  // namespace engine
