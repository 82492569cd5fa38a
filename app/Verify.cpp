/*
 * Plays the stages of a build with their solution scripts, headless, and prints one table row per
 * stage: won or lost, frames, seconds, a pose hash and, if asked, win rates from a stroke search.
 * RunVerify takes the stage names from the build list and gives each stage that has a script to a
 * child process or a worker thread. There PlayStage steps a GameApp in a temporary data folder of
 * its own while a LevelEndWatcher looks for the level's end. The outcome comes back as JSON text
 * and goes into the slot of its build index. Rows are printed from those slots in stage order,
 * whatever order the runs end in.
 */
#include "app/Verify.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>
#include <vector>

#include "app/ChildPool.h"
#include "app/Solve.h"
#include "app/WorkerThreads.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/StateDump.h"
#include "game/flow/GameManager.h"
#include "game/vehicle/VehicleType.h"

namespace app {
namespace {

/// Reads one int field of a component by its declared name.
class IntFieldReader final : public engine::FieldVisitor {
 public:
  // Only the pointer is kept, so the name must outlive the reader; a string literal does.
  explicit IntFieldReader(const char* name) : name_(name) {}
  int value = -1;
  bool found = false;
  void Visit(const char* n, int& v) override {
    if (n && std::strcmp(n, name_) == 0) {
      value = v;
      found = true;
    }
  }
  // The other kinds of field are passed over, so a field of the right name that is not an int
  // leaves `found` false.
  void Visit(const char*, bool&) override {}
  void Visit(const char*, float&) override {}
  void Visit(const char*, std::string&) override {}
  void Visit(const char*, engine::Vector2&) override {}
  void Visit(const char*, engine::Vector3&) override {}
  void Visit(const char*, engine::Quaternion&) override {}
  void Visit(const char*, engine::Color&) override {}
  void VisitRef(const char*, engine::RefField&) override {}
  void VisitList(const char*, engine::ListField&) override {}

 private:
  const char* name_;
};

/// The stage's vehicle as its VehicleManager declares it, by name.
std::string StageVehicle() {
  // The first object that carries the component decides. A known number gives its name, an unknown
  // one such as 99 gives "type 99", and a missing component or field gives "-".
  for (const auto& go : engine::Engine::Get().sceneManager().GetActiveScene().objects()) {
    engine::Component* c = go->GetComponentByTypeName("VehicleManager");
    if (!c) continue;
    IntFieldReader reader("vehicleType");
    c->Fields(reader);
    if (reader.found && game::IsKnownVehicleType(reader.value)) return game::kVehicleTypeNames[reader.value];
    return reader.found ? "type " + std::to_string(reader.value) : "-";
  }
  return "-";
}

// FromJson asks for every key written here, so a field added to or dropped from one of the two
// must change in the other as well.
nlohmann::json ToJson(const StageOutcome& o) {
  return {{"buildIndex", o.buildIndex},
          {"scene", o.scene},
          {"vehicle", o.vehicle},
          {"ended", o.ended},
          {"won", o.won},
          {"frames", o.frames},
          {"seconds", o.seconds},
          {"hash", engine::HashText(o.hash)},
          {"note", o.note}};
}

// `at` and `get` throw on a missing key or a wrong type; OutcomeOf turns that into a lost stage
// with a note. The hash travels as text and is read back in base 16.
StageOutcome FromJson(const nlohmann::json& j) {
  StageOutcome o;
  o.buildIndex = j.at("buildIndex").get<int>();
  o.scene = j.at("scene").get<std::string>();
  o.vehicle = j.at("vehicle").get<std::string>();
  o.ended = j.at("ended").get<bool>();
  o.won = j.at("won").get<bool>();
  o.frames = j.at("frames").get<int>();
  o.seconds = j.at("seconds").get<float>();
  o.hash = std::strtoull(j.at("hash").get<std::string>().c_str(), nullptr, 16);
  o.note = j.at("note").get<std::string>();
  return o;
}

// The outcome a stage run's child (its id the stage's build index) handed back, or why there is none.
StageOutcome OutcomeOf(const ChildPool::Done& done) {
  // Empty or broken text throws in the parser, so a run that handed back nothing takes the same
  // path as one with a bad result. `done.ok` only chooses the wording of the note.
  try {
    return FromJson(nlohmann::json::parse(done.text));
  } catch (const std::exception&) {
    StageOutcome failed;
    failed.buildIndex = done.id;
    failed.note = done.ok ? "the stage run ended without a result" : "the stage run " + done.note;
    return failed;
  }
}

}  // namespace

// Searches from the newest line back. "rror" matches both "Error" and "error"; with no such line
// the last line of the log stands in, and an empty log gives an empty string.
std::string LastLogError() {
  const auto& lines = engine::Debug::History();
  for (auto it = lines.rbegin(); it != lines.rend(); ++it)
    if (it->find("rror") != std::string::npos) return *it;
  return lines.empty() ? "" : lines.back();
}

// A pool with a single slot, so the one WaitOne below gets this stage's end. A start that fails
// comes back as a lost outcome with the reason in its note, not as an exception.
StageOutcome PlayStageIsolated(const std::string& contentDir, int buildIndex, const std::string& scriptFile) {
  ChildPool one(1);
  std::string error;
  ChildPool::Done done;
  if (!one.Start(
          buildIndex, [&] { return ToJson(PlayStage(contentDir, buildIndex, scriptFile)).dump(); }, error)) {
    StageOutcome failed;
    failed.buildIndex = buildIndex;
    failed.note = error;
    return failed;
  }
  one.WaitOne(done);
  return OutcomeOf(done);
}

std::vector<StageOutcome> PlayStagesAtOnce(const std::string& contentDir,
                                           const std::vector<std::pair<int, std::string>>& stages) {
  // Sized before any thread starts and never resized, so each thread can write its own slot
  // without a lock.
  std::vector<StageOutcome> outcomes(stages.size());
  std::vector<std::thread> threads;
  // One thread per stage, with no cap on how many run at once. `i` is captured by value because
  // the loop moves on while the threads run; the rest is captured by reference, so all must be
  // joined before the return.
  for (size_t i = 0; i < stages.size(); ++i)
    threads.emplace_back([&, i] { outcomes[i] = PlayStage(contentDir, stages[i].first, stages[i].second); });
  for (std::thread& t : threads) t.join();
  return outcomes;
}

// The end event only raises a flag. Frame number, time and pose hash are taken here, once the
// frame is done, and after `done_` is set nothing in the outcome changes.
void LevelEndWatcher::OnFrameDone(int frame, float /*dt*/) {
  if (done_) return;
  engine::SceneManager& sm = engine::Engine::Get().sceneManager();
  auto finish = [&](const std::string& note) {
    outcome_.frames = frame;
    outcome_.seconds = engine::Time::time();
    outcome_.hash = engine::PoseHash();
    outcome_.note = note;
    done_ = true;
  };
  if (endedThisFrame_) {
    finish(outcome_.won ? "" : "the level ended as failed");
    return;
  }
  const int index = sm.GetActiveScene().buildIndex();
  if (index <= 0) return;  // still on the entry scene
  // The first stage seen is the one watched. Restarting it keeps the same build index, so the loss
  // of its manager is what gives a restart away. This test has to come before the subscription
  // below, which would otherwise take up the new manager and hide the change.
  if (stageIndex_ < 0) {
    stageIndex_ = index;
    outcome_.buildIndex = index;
    outcome_.scene = sm.GetActiveScene().name();
    outcome_.vehicle = StageVehicle();
  } else if (index != stageIndex_ || (hadManager_ && !manager_)) {
    finish("the stage was left (restarted or changed) before the level ended");
    return;
  }
  game::GameManager* gm = game::GameManager::instance().Get();
  // The manager may appear some frames after the scene opens, so it is looked for on every frame.
  // The comparison keeps it to one subscription per manager.
  if (gm && !(manager_ == gm)) {
    manager_ = engine::Ref<game::GameManager>(gm);
    hadManager_ = true;
    gm->LevelEndedEvent.Subscribe(gm, std::function<void()>([this] { OnLevelEnded(); }));
  }
}

std::string LevelEndLine(const LevelEndWatcher& watcher, int framesRun) {
  const StageOutcome& o = watcher.outcome();
  if (watcher.stageIndex() < 0) return "level: no stage opened in " + std::to_string(framesRun) + " frames";
  if (!watcher.done()) return "level: not ended in " + std::to_string(framesRun) + " frames on " + o.scene;
  char buf[64];
  std::snprintf(buf, sizeof buf, " at frame %d (%.2f s) on ", o.frames, static_cast<double>(o.seconds));
  std::string line = std::string("level: ") + (o.won ? "won" : "lost") + buf + o.scene;
  if (!o.ended) line += ": " + o.note;
  return line;
}

// Only the first end event counts. The success flag is read at that moment, and without a live
// manager the level counts as not won.
void LevelEndWatcher::OnLevelEnded() {
  if (endedThisFrame_ || done_) return;
  endedThisFrame_ = true;
  outcome_.ended = true;
  outcome_.won = manager_ && manager_->isLevelSuccessful;
}

// Leaves the stage's index in the store as the last played stage. The store must be closed again
// while its engine is alive, and before the game is started on the same folder.
void SeedStore(const std::string& dataDir, int buildIndex) {
  engine::Engine owner;  // the store belongs to an engine
  engine::Debug::SetEchoToStdout(false);
  engine::Prefs::Open(dataDir);
  engine::Prefs::SetInt(game::GameManager::lastPlayedStageKey, buildIndex);
  engine::Prefs::Close();
}

// `mkdtemp` replaces the X's in place and creates the folder, so it needs a writable,
// null-terminated buffer. The unique name keeps runs played at once out of each other's data.
// Empty when the folder could not be made.
std::string MakeTempDir(const std::string& prefix) {
  std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "XXXXXX")).string();
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  if (!mkdtemp(buf.data())) return "";
  return buf.data();
}

// The grace time is rounded up to whole frames: a last event at frame 300, 2 s of grace and frames
// of 0.03 s give 300 + 67 = 367. `frameTime` must be above zero.
int FrameLimit(const engine::InputScript& script, float frameTime, float graceSeconds) {
  return script.lastFrame() + static_cast<int>(std::ceil(graceSeconds / frameTime));
}

// The seed is the same for every run, so that two runs of one script do not differ by their random
// numbers and their pose hashes can be compared.
game::GameOptions StageRunOptions(const std::string& contentDir, const std::string& dataDir,
                                  const std::string& scriptFile) {
  game::GameOptions options;
  options.headless = true;
  options.dataDir = dataDir;
  options.contentDir = contentDir;
  options.scriptFile = scriptFile;
  options.hasSeed = true;
  options.seed = 1;
  options.echoLog = false;
  return options;
}

// The engine exists only for the reading, so the list is stored in the caller's vector before it
// goes. On failure `list` is left as it was.
bool ReadBuildList(const std::string& contentDir, std::vector<engine::BuildScene>& list, std::string& error) {
  engine::Engine reader;
  if (!reader.sceneManager().LoadBuildList(contentDir, error)) return false;
  list = reader.sceneManager().buildList();
  return true;
}

// Keeps the build's order, so a name's position is its build index. Cleared first: a failed read
// leaves `names` empty.
bool ReadBuildNames(const std::string& contentDir, std::vector<std::string>& names, std::string& error) {
  std::vector<engine::BuildScene> list;
  names.clear();
  if (!ReadBuildList(contentDir, list, error)) return false;
  for (const engine::BuildScene& s : list) names.push_back(s.name);
  return true;
}

StageOutcome PlayStage(const std::string& contentDir, int buildIndex, const std::string& scriptFile) {
  return PlayStageRun(contentDir, buildIndex, "", scriptFile);
}

StageOutcome PlayStageRun(const std::string& contentDir, int buildIndex, const std::string& sceneFile,
                          const std::string& scriptFile) {
  StageOutcome out;
  out.buildIndex = buildIndex;
  const std::string dir = MakeTempDir("pathfall-verify-");
  if (dir.empty()) {
    out.note = "could not make a temporary data folder";
    return out;
  }
  // A scene file is named directly in the options, so only a stage of the build is set up through
  // the store.
  if (sceneFile.empty()) SeedStore(dir, buildIndex);
  game::GameOptions options = StageRunOptions(contentDir, dir, scriptFile);
  options.sceneFile = sceneFile;
  // Declared outside the block so that it outlives the GameApp that holds a pointer to it. The
  // block also ends the game before its data folder is deleted.
  LevelEndWatcher watcher;
  {
    game::GameApp gameApp(options);
    gameApp.SetObserver(&watcher);
    std::string error;
    const bool started = gameApp.Start(error);
    engine::Engine::Current current(gameApp.engine());
    if (!started) {
      out.note = error.empty() ? LastLogError() : error;
    } else {
      const int limit = FrameLimit(gameApp.script(), options.frameTime);
      bool stepped = true;
      // Stops at the level's end, at the frame limit or at a step that fails. The limit ends a
      // ride that never wins or loses.
      while (!watcher.done() && gameApp.frameIndex() < limit && stepped) {
        stepped = gameApp.Step(error);
        if (!stepped) error = error.empty() ? LastLogError() : error;
      }
      if (watcher.done()) {
        out = watcher.outcome();
      } else {
        // Keeps what the watcher learned, such as scene and vehicle, and fills in the rest while
        // the game still exists. The build index is set again because the watcher may never have
        // seen a stage open.
        out = watcher.outcome();
        out.buildIndex = buildIndex;
        out.frames = gameApp.frameIndex();
        out.seconds = engine::Time::time();
        out.hash = engine::PoseHash();
        out.note = stepped ? "the level did not end within " + std::to_string(limit) + " frames" : error;
      }
      if (out.scene.empty()) out.scene = gameApp.engine().sceneManager().GetActiveScene().name();
    }
  }
  // With an error code the removal does not throw for a file it cannot delete, so the outcome
  // stands either way.
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return out;
}

namespace {

// The win rate columns of stage `buildIndex`: the share of a stroke search's attempts that win,
// as drawn and without their Jump tap, each with its 95% interval, and the attempts played.
std::string WinRate(const VerifyOptions& options, int buildIndex) {
  SolveOptions solve;
  solve.contentDir = options.contentDir;
  solve.stage = std::to_string(buildIndex);
  solve.attempts = options.difficultyAttempts;
  // The time allowed grows with the attempts asked for, so that a long table is not cut short.
  solve.seconds = options.difficultySeconds + 0.25f * static_cast<float>(options.difficultyAttempts);
  solve.jobs = options.jobs;
  solve.quiet = true;
  // The search loads the stage into this process's engine: a child of its own keeps this one
  // clean for the next stage.
  ChildPool one(1);
  std::string error;
  ChildPool::Done done;
  if (!one.Start(
          buildIndex,
          [&] {
            // Four numbers in the order they are read back below: "12 50 9 50" is 12 wins of 50 as
            // drawn and 9 of 50 without Jump. Empty text marks a search that did not run, which
            // shows as "-" like any other failure.
            const SolveResult r = Solve(solve);
            return r.ran ? std::to_string(r.wins) + " " + std::to_string(r.attempts) + " " +
                               std::to_string(r.noJump.wins) + " " + std::to_string(r.noJump.n)
                         : std::string();
          },
          error) ||
      !one.WaitOne(done) || !done.ok || done.text.empty())
    return "  -";
  Rate with, without;
  std::istringstream in(done.text);
  in >> with.wins >> with.n >> without.wins >> without.n;
  char buf[128];
  // The widths match the table's header in RunVerify; change them together.
  std::snprintf(buf, sizeof buf, "  %-19s  %-19s  %d", with.Text().c_str(), without.Text().c_str(), with.n);
  return buf;
}

// One process per stage, as many at once as asked.
void PlayInChildren(const VerifyOptions& options, int stages, const std::function<std::string(int)>& scriptOf,
                    std::vector<StageOutcome>& outcomes, std::vector<bool>& finished,
                    const std::function<bool(const ChildPool::Done&)>& take) {
  const std::string& contentDir = options.contentDir;
  ChildPool pool(options.jobs);
  int next = 1;
  // Fills the free slots, then waits for one child to end, which makes room for the next stage.
  // The loop is over when there is no child left to wait for.
  for (;;) {
    while (pool.HasRoom() && next <= stages) {
      const int i = next++;
      const std::string script = scriptOf(i);
      StageOutcome& o = outcomes[static_cast<size_t>(i)];
      o.buildIndex = i;
      std::string error;
      // A stage without a script, or whose child does not start, is finished on the spot and takes
      // no slot, so the filling goes on with the next one.
      if (!std::filesystem::exists(script)) {
        o.note = "no solution script " + script;
        finished[static_cast<size_t>(i)] = true;
      } else if (!pool.Start(
                     i, [&] { return ToJson(PlayStage(contentDir, i, script)).dump(); }, error)) {
        o.note = error;
        finished[static_cast<size_t>(i)] = true;
      }
    }
    ChildPool::Done done;
    if (!pool.WaitOne(done)) break;
    take(done);
  }
}

}  // namespace

int RunVerify(const VerifyOptions& options) {
  const std::string& contentDir = options.contentDir;
  std::vector<std::string> names;
  if (std::string error; !ReadBuildNames(contentDir, names, error)) {
    std::fprintf(stderr, "pathfall verify: %s\n", error.c_str());
    return 1;
  }
  // Entry 0 of the list is the entry scene, not a stage, so one stage means at least two names.
  if (names.size() < 2) {
    std::fprintf(stderr, "pathfall verify: %s/build.json lists no stage\n", contentDir.c_str());
    return 1;
  }
  std::printf(
      "%-5s  %-12s  %-10s  %-6s  %6s  %8s  %s\n", "index", "scene", "vehicle", "result", "frames", "seconds",
      options.difficulty ? "pose hash         win rate [95%]       without Jump [95%]   attempts" : "pose hash");
  const int stages = static_cast<int>(names.size()) - 1;
  // One slot more than there are stages, so that a build index is used directly: 31 names give 30
  // stages and slots 0 to 30, with slot 0 left unused.
  std::vector<StageOutcome> outcomes(static_cast<size_t>(stages) + 1);
  std::vector<bool> finished(outcomes.size(), false);
  int printed = 0, won = 0;
  // Prints the rows whose stages and all before them have ended.
  auto printReady = [&] {
    // If stages 2 and 3 end first, nothing is printed; once stage 1 ends, rows 1, 2 and 3 come out
    // together. A stage never marked finished would hold back all rows after it.
    while (printed < stages && finished[static_cast<size_t>(printed) + 1]) {
      const int i = ++printed;
      StageOutcome& o = outcomes[static_cast<size_t>(i)];
      if (o.scene.empty()) o.scene = names[static_cast<size_t>(i)];
      if (o.won) ++won;
      // Blocks until the whole search for this stage is over. The search uses `options.jobs`
      // itself, so it would compete with stages still being played.
      const std::string rate = options.difficulty ? WinRate(options, i) : "";
      std::printf("%-5d  %-12s  %-10s  %-6s  %6d  %8.2f  %s%s\n", i, o.scene.c_str(), o.vehicle.c_str(),
                  o.won ? "won" : "lost", o.frames, static_cast<double>(o.seconds), engine::HashText(o.hash).c_str(),
                  rate.c_str());
      if (!o.won) std::printf("       %s: %s\n", o.scene.c_str(), o.note.c_str());
      std::fflush(stdout);
    }
  };

  auto scriptOf = [&](int i) { return contentDir + "/solutions/" + names[static_cast<size_t>(i)] + ".json"; };
  auto take = [&](const ChildPool::Done& done) {
    outcomes[static_cast<size_t>(done.id)] = OutcomeOf(done);
    finished[static_cast<size_t>(done.id)] = true;
    if (!options.difficulty) printReady();  // with the search, rows wait until every stage has played
    return true;
  };
  if (options.isolation == Isolation::Threads) {
    // Each stage on a thread, in a GameApp of its own, as many at once as asked.
    std::vector<int> playable;
    for (int i = 1; i <= stages; ++i) {
      outcomes[static_cast<size_t>(i)].buildIndex = i;
      if (std::filesystem::exists(scriptOf(i))) {
        playable.push_back(i);
      } else {
        outcomes[static_cast<size_t>(i)].note = "no solution script " + scriptOf(i);
        finished[static_cast<size_t>(i)] = true;
      }
    }
    WorkerThreads::Options threads;
    threads.threads = options.jobs;
    std::string error;
    // The work returns the same JSON text as a child process does, so `take` serves both ways. It
    // refers to locals of this function, which stay alive until Run returns.
    const WorkerThreads::MakeWork makeWork = [&] {
      return [&](int i) { return ToJson(PlayStage(contentDir, i, scriptOf(i))).dump(); };
    };
    if (!WorkerThreads::Run(playable, threads, makeWork, take, error)) {
      // Stages that had already ended keep their outcome; only those still open get the error, and
      // being marked finished lets their rows print.
      for (const int i : playable)
        if (!finished[static_cast<size_t>(i)]) {
          outcomes[static_cast<size_t>(i)].note = error;
          finished[static_cast<size_t>(i)] = true;
        }
    }
  } else {
    PlayInChildren(options, stages, scriptOf, outcomes, finished, take);
  }
  // Prints what no `take` has printed: every row when the win rates are asked for, and otherwise
  // rows such as a last stage without a script.
  printReady();
  std::printf("%d of %d stages won\n", won, stages);
  // A stage that could not be played counts as lost, so the exit code is 0 only when every stage
  // in the list was won.
  return won == stages ? 0 : 1;
}

}  // namespace app
