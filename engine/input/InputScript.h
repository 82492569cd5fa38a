#pragma once
// Input scripts for headless runs, tests and replays:
//   {"events": [{"frame": 12, "touch": "down", "x": 300, "y": 900},
//               {"frame": 40, "tap": "StartButton"},
//               {"frame": 60, "select": "VehicleDropdown", "index": 2},
//               {"frame": 90, "call": "GameManager.EndGame", "args": [true]}],
//    "screen": [1080, 1920]}
// Frames count from 1 (the first frame of the run); pixels have their origin bottom-left, on the
// screen the script was made at ("screen", optional), which a headless run then plays at.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace engine {

struct ScriptEvent {
  enum class Kind { Touch, Tap, Call, Select };
  enum class TouchPhase { Down, Move, Up };
  int frame = 0;
  Kind kind = Kind::Call;
  TouchPhase touch = TouchPhase::Down;
  float x = 0, y = 0;
  std::string name;  ///< the UI object to tap, the dropdown to choose on, or the command to call
  int index = 0;     ///< the dropdown option to choose (select)
  nlohmann::json args = nlohmann::json::array();
  float time = -1;  ///< game time of the frame, when recorded (replays)
};

struct InputScript {
  /// The last frame an event may name: a billion (over six months at 60 per second), far enough
  /// below the int limit that the frames a run adds after the last event still fit.
  static constexpr int kMaxFrame = 1000000000;
  std::vector<ScriptEvent> events;
  /// Frame time the script was recorded with (replays), or 0.
  float frameTime = 0;
  /// The screen the script was made at, pixels; 0: not given.
  int screenWidth = 0, screenHeight = 0;

  /// Parses a script; false with `error` naming the event and the problem. Commands are checked
  /// against the registered ones; frames must not go back.
  static bool Parse(const std::string& text, const std::string& fileName, InputScript& out, std::string& error);
  static bool Load(const std::string& file, InputScript& out, std::string& error);
  /// Only the script's "screen", before commands are registered (the run's screen is chosen
  /// before the game is set up). False when the file gives none or cannot be read; a malformed
  /// one is refused later by Load.
  static bool ReadScreen(const std::string& file, int& width, int& height);
  int lastFrame() const { return events.empty() ? 0 : events.back().frame; }
  /// The script as JSON text (what --record writes).
  std::string ToJsonText() const;
};

}  // namespace engine
