#pragma once
// Replays: `--record FILE` writes what was played, and `--replay FILE` plays it back.
//
// A replay is an input script ({"events": [...]}, each event with its frame and the game time of
// that frame) with what else it takes to play the same run again:
//   "frameTime":  the frame time the run started with (seconds)
//   "frameTimes": every frame's time, run-length coded as [[seconds, frames], ...]
//   "screen":     [width, height]: the screen in pixels the run was played at
//   "seed":       the random seed of the run
//   "prefs":      the settings store as the run found it: [{"key", "type": "int"|"float", "value"}]
//   "end":        {"scene", "buildIndex", "frames", "hash"}: where the run ended and the pose hash
//   "content":    {"hash", "files": {path: hash}}: the pack the run was played on (ContentHashes)
// The replay runs from a fresh settings store holding "prefs", so it ends where the recording did,
// and only on the pack it was recorded on: the same play on another pack is another run.
#include <map>
#include <string>
#include <vector>

#include "app/Options.h"
#include "engine/prefs/Prefs.h"
#include "game/app/GameApp.h"

namespace app {

/// Records what a run is fed: the script's events when it has a script, else the fingers that the
/// input step sees (a person at the mouse or the touch screen), and every frame's time.
class Recorder : public game::RunObserver {
 public:
  explicit Recorder(bool fromScript) : fromScript_(fromScript) {}
  void OnScriptEvent(const engine::ScriptEvent& ev, int frame) override;
  void OnInput() override;
  void OnFrameDone(int frame, float dt) override;

  const engine::InputScript& script() const { return script_; }
  /// Frame times as [seconds, count] runs.
  const std::vector<std::pair<float, int>>& frameTimes() const { return frameTimes_; }
  /// The screen of the first frame in pixels (0 before it has run).
  int screenWidth() const { return screenWidth_; }
  int screenHeight() const { return screenHeight_; }

 private:
  bool fromScript_;
  engine::InputScript script_;
  std::vector<engine::ScriptEvent> pending_;  // this frame's events, stamped with its time when done
  std::vector<std::pair<float, int>> frameTimes_;
  int finger_ = -1;  // the finger being followed
  int screenWidth_ = 0, screenHeight_ = 0;
};

/// Most frames a replay may hold or run: 10 million (about 46 hours at 60 per second).
constexpr int kMaxReplayFrames = 10000000;

/// Where a run ended, as written to and compared with a replay.
struct RunEnd {
  std::string scene;
  int buildIndex = -1;
  int frames = 0;
  std::string hash;
};

/// The files of a pack that a run can load, by path relative to the pack ("scenes/Stage1.json"),
/// each with the hash of its bytes: every file but the solutions, the notes (.md) and the
/// generators (.py).
struct ContentHashes {
  std::string hash;                          ///< over every path and its file's hash, in path order
  std::map<std::string, std::string> files;  ///< path -> 16 hex digits
};

/// Hashes the pack in `contentDir`. A file that cannot be read hashes as its refusal, so that it
/// still differs from a readable one. False with `error` when the folder cannot be listed.
bool HashContent(const std::string& contentDir, ContentHashes& out, std::string& error);
/// What differs between the pack a replay was recorded on and this one: "scenes/Stage1.json
/// differs", "prefabs/A.json is new", ..., at most `limit` named; empty when they are the same.
std::string ContentDifference(const ContentHashes& recorded, const ContentHashes& now, size_t limit = 5);

/// A replay file read back.
struct Replay {
  engine::InputScript script;  ///< events, checked as an input script
  std::vector<float> frameTimes;
  bool hasSeed = false;
  uint32_t seed = 0;
  std::vector<engine::Prefs::Entry> prefs;
  bool hasEnd = false;
  RunEnd end;
  bool hasScreen = false;
  int screenWidth = 0, screenHeight = 0;  ///< pixels the recording was played at
  bool hasContent = false;                ///< false in replays recorded before they carried it
  ContentHashes content;
};

/// "Input.Key" [key code, down]: a key going down or up at the next input step (what a person
/// pressed, in a recording).
void RegisterReplayCommands();

/// The replay file's text for a recorded run; `content` is left out when it has no hash.
std::string ReplayText(const Recorder& recorder, float frameTime, uint32_t seed,
                       const std::vector<engine::Prefs::Entry>& prefs, const RunEnd& end,
                       const ContentHashes& content = {});
/// Reads a replay; false with `error` naming the file, the place and the fault.
bool LoadReplay(const std::string& file, Replay& out, std::string& error);
/// The same from the file's text; `file` names it in messages.
bool LoadReplayText(const std::string& text, const std::string& file, Replay& out, std::string& error);

/// `pathfall --record FILE ...`: plays as usual and writes the replay when the run ends.
int RunRecorded(const CommandLine& cl);
/// `pathfall --replay FILE ...`: plays the replay back from a fresh store and checks its end. A
/// replay recorded on other content is refused (played with a warning under
/// --replay-any-content); one without its end plays but is unverified, exit 1.
int RunReplay(const CommandLine& cl);

}  // namespace app
