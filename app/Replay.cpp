/*
 * Turns a played run into a JSON replay and plays such a replay back to see whether it ends the
 * same way. When recording, RunRecorded takes the content hashes and stored settings before play,
 * a Recorder gathers input and frame times during it, and ReplayText joins them with the end state
 * while the engine still exists. When replaying, LoadReplayText validates the text, CheckContent
 * compares packs, and RunReplay feeds the values to a fresh game over a temporary store and
 * compares ends. Loaders return false with a message that names the file and the place at fault.
 */
#include "app/Replay.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string_view>

#include "app/Verify.h"
#include "engine/core/Commands.h"
#include "engine/core/ContentPath.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/OutputFile.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/scene/StateDump.h"
#include "game/app/GameComponents.h"

namespace app {
namespace {

using ojson = nlohmann::ordered_json;

// Reads the live engine, so it has to be called while the game app still exists. Recording and
// replay both call it straight after Run() returns, which makes their pose hashes comparable.
RunEnd CurrentEnd(int frames) {
  engine::Scene& scene = engine::Engine::Get().sceneManager().GetActiveScene();
  return {scene.name(), scene.buildIndex(), frames, engine::HashText(engine::PoseHash())};
}

// Needs to run before the game app is built: the engine here is a short-lived one of its own, and
// the entries have to be those the run starts with, not those it leaves behind.
std::vector<engine::Prefs::Entry> ReadStore(const std::string& dataDir) {
  engine::Engine owner;  // the store belongs to an engine, and closes with it
  engine::Prefs::Open(dataDir);
  std::vector<engine::Prefs::Entry> all = engine::Prefs::All();
  engine::Prefs::Close();
  return all;
}

// Entries are set in list order, each through the setter of its own type. The store is closed
// before the function returns, so the game that follows can open the same folder.
void WriteStore(const std::string& dataDir, const std::vector<engine::Prefs::Entry>& entries) {
  engine::Engine owner;  // the store belongs to an engine, and closes with it
  engine::Prefs::Open(dataDir);
  for (const engine::Prefs::Entry& e : entries) {
    if (e.isFloat) {
      engine::Prefs::SetFloat(e.key, e.floatValue);
    } else {
      engine::Prefs::SetInt(e.key, e.intValue);
    }
  }
  engine::Prefs::Close();
}

// Expands the run-length coded times into one float per frame: [[0.5, 2], [0.25, 1]] becomes 0.5,
// 0.5, 0.25. A missing key is accepted and leaves `out` as it was. On failure `out` may already
// hold the earlier runs.
bool ReadFrameTimes(const nlohmann::json& doc, const std::string& file, std::vector<float>& out, std::string& error) {
  auto it = doc.find("frameTimes");
  if (it == doc.end()) return true;
  if (!it->is_array()) {
    error = file + ": /frameTimes: must be a list of [seconds, frames] runs";
    return false;
  }
  long long total = 0;
  for (size_t i = 0; i < it->size(); ++i) {
    const auto& run = (*it)[i];
    const std::string where = file + ": /frameTimes/" + std::to_string(i);
    if (!run.is_array() || run.size() != 2 || !run[0].is_number() || !run[1].is_number_integer()) {
      error = where + ": a run is [seconds, frames]";
      return false;
    }
    const float dt = run[0].get<float>();
    // An unsigned count is compared before it is converted, because one above the signed 64-bit
    // range would turn negative: 18446744073709551615 would read as -1. Anything over the limit
    // becomes 10000001, which the total check below then refuses with the right message.
    const long long count = run[1].is_number_unsigned() && run[1].get<uint64_t>() > uint64_t{kMaxReplayFrames}
                                ? kMaxReplayFrames + 1LL
                                : run[1].get<long long>();
    if (!std::isfinite(dt) || dt <= 0.0f || dt > 1.0f || count < 1) {
      error = where + ": the frame time must be in (0, 1] seconds and the count at least 1";
      return false;
    }
    // The total is at most 10000000 before this addition and the count is capped at 10000001, so
    // the sum cannot overflow. Checking it before the insert keeps a tiny file from asking for a
    // huge allocation.
    total += std::min<long long>(count, kMaxReplayFrames + 1LL);
    if (total > kMaxReplayFrames) {
      error = where + ": the runs add up to more than " + std::to_string(kMaxReplayFrames) + " frames";
      return false;
    }
    out.insert(out.end(), static_cast<size_t>(count), dt);
  }
  return true;
}

// Appends one entry per list element, in file order, and treats a missing "type" as "int". A
// missing "prefs" key is accepted and adds nothing, while a bad element stops the read with the
// earlier entries already in `out`.
bool ReadPrefs(const nlohmann::json& doc, const std::string& file, std::vector<engine::Prefs::Entry>& out,
               std::string& error) {
  auto it = doc.find("prefs");
  if (it == doc.end()) return true;
  if (!it->is_array()) {
    error = file + ": /prefs: must be a list of {\"key\", \"type\", \"value\"}";
    return false;
  }
  for (size_t i = 0; i < it->size(); ++i) {
    const auto& p = (*it)[i];
    const std::string where = file + ": /prefs/" + std::to_string(i);
    if (!p.is_object() || !p.contains("key") || !p["key"].is_string() || !p.contains("value") ||
        !p["value"].is_number()) {
      error = where + ": an entry is {\"key\": TEXT, \"type\": \"int\"|\"float\", \"value\": NUMBER}";
      return false;
    }
    engine::Prefs::Entry e;
    e.key = p["key"].get<std::string>();
    std::string type = "int";
    if (auto t = p.find("type"); t != p.end()) {
      if (!t->is_string() || (*t != "int" && *t != "float")) {
        error = where + "/type: must be \"int\" or \"float\"";
        return false;
      }
      type = t->get<std::string>();
    }
    e.isFloat = type == "float";
    const nlohmann::json& v = p["value"];
    if (e.isFloat) {
      e.floatValue = v.get<float>();
      // A number can be finite as the JSON double and still not fit a float: 1e300 ends up as
      // infinity here and is refused.
      if (!std::isfinite(e.floatValue)) {
        error = where + "/value: a float entry needs a finite number";
        return false;
      }
    } else if (v.is_number_integer() &&
               (v.is_number_unsigned() ? v.get<uint64_t>() <= uint64_t{INT_MAX}
                                       : v.get<int64_t>() >= INT_MIN && v.get<int64_t>() <= INT_MAX)) {
      // The range was tested by signedness first, since a large unsigned value read as signed
      // could wrap into the int range: 18446744073709551615 would pass as -1. A value written as
      // 3.0 is a JSON float and does not get here.
      e.intValue = v.get<int>();
    } else {
      error = where + "/value: an int entry needs a whole number from " + std::to_string(INT_MIN) + " to " +
              std::to_string(INT_MAX);
      return false;
    }
    out.push_back(std::move(e));
  }
  return true;
}

// FNV-1a, 64 bits: the content hash only has to tell packs apart, not resist forgery.
constexpr uint64_t kFnvOffset = 14695981039346656037ULL;
// Takes the running hash as `h`, so calls can be chained: hashing "ab" and then "c" gives the same
// result as hashing "abc". The cast to unsigned char matters where char is signed, because a byte
// such as 0xE9 would otherwise be sign-extended and change the upper bits too.
uint64_t Fnv(uint64_t h, std::string_view bytes) {
  for (const char c : bytes) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
  return h;
}

// A pack of more files than this is no pack the game ships; listing it is refused.
constexpr size_t kMaxContentFiles = 100000;

// A replay without "content" is accepted with hasContent left false, which CheckContent later
// answers with a warning instead of a refusal. The flag is set last, so it is true only once each
// listed file hash has passed.
bool ReadContent(const nlohmann::json& doc, const std::string& file, Replay& out, std::string& error) {
  auto c = doc.find("content");
  if (c == doc.end()) return true;
  const auto isHash = [](const nlohmann::json& h) {
    return h.is_string() && h.get_ref<const std::string&>().size() == 16;
  };
  if (!c->is_object() || !c->contains("hash") || !isHash((*c)["hash"]) || !c->contains("files") ||
      !(*c)["files"].is_object()) {
    error = file + ": /content: must be {\"hash\": 16 hex digits, \"files\": {path: hash}}";
    return false;
  }
  for (const auto& [path, hash] : (*c)["files"].items()) {
    if (!isHash(hash)) {
      error = file + ": /content/files/" + path + ": must be the file's hash (16 hex digits)";
      return false;
    }
    out.content.files[path] = hash.get<std::string>();
  }
  out.content.hash = (*c)["hash"].get<std::string>();
  out.hasContent = true;
  return true;
}

// Refuses (or, with --replay-any-content, warns about) a replay recorded on another pack; warns
// about one that does not say which pack it was recorded on. False: do not play.
bool CheckContent(const CommandLine& cl, const Replay& replay) {
  const char* file = cl.replayFile.c_str();
  if (!replay.hasContent) {
    std::fprintf(stderr,
                 "pathfall: warning: %s holds no content hash (it was recorded before replays had one): "
                 "it cannot be checked against this pack\n",
                 file);
    return true;
  }
  ContentHashes now;
  std::string error;
  if (!HashContent(cl.game.contentDir, now, error)) {
    std::fprintf(stderr, "pathfall: %s\n", error.c_str());
    return false;
  }
  // The overall hash alone decides whether the packs match. The per-file hashes serve to tell the
  // user what changed.
  if (now.hash == replay.content.hash) return true;
  const std::string what = ContentDifference(replay.content, now);
  if (cl.replayAnyContent) {
    std::fprintf(stderr, "pathfall: warning: %s was recorded on other content than %s (%s); playing it anyway\n", file,
                 cl.game.contentDir.c_str(), what.c_str());
    return true;
  }
  std::fprintf(stderr,
               "pathfall: %s was recorded on other content than %s (%s); it would not play the same. "
               "--replay-any-content plays it anyway\n",
               file, cl.game.contentDir.c_str(), what.c_str());
  return false;
}

}  // namespace

// Walks the folder tree and hashes each file that counts under its relative path, then hashes the
// sorted list of paths and hashes into one value. The sorting comes from the map, so the order in
// which the file system lists the files has no effect on the result.
bool HashContent(const std::string& contentDir, ContentHashes& out, std::string& error) {
  namespace fs = std::filesystem;
  out = ContentHashes{};
  const fs::path root(contentDir.empty() ? "." : contentDir);
  std::error_code ec;
  fs::recursive_directory_iterator it(root, ec), end;
  if (ec) {
    error = contentDir + ": cannot list the content folder (" + ec.message() + ")";
    return false;
  }
  for (; it != end; it.increment(ec)) {
    if (ec) {
      error = contentDir + ": cannot list the content folder (" + ec.message() + ")";
      return false;
    }
    // Forward slashes are used on each platform, so a pack recorded on one system has the same
    // keys on another.
    const std::string rel = it->path().lexically_relative(root).generic_string();
    // The comparison is with the whole relative path, so only the top-level folder is left out; a
    // "scenes/solutions" folder would still be hashed.
    if (rel == "solutions" && it->is_directory(ec)) {
      it.disable_recursion_pending();  // the solutions play the pack; they are not part of it
      continue;
    }
    // Notes and the generators that wrote the stages are not read by a run.
    if (it->is_directory(ec) || it->path().extension() == ".md" || it->path().extension() == ".py") continue;
    // Tested before the file is read and added, so exactly 100000 files are accepted and the next
    // one is refused. Skipped files and folders do not count.
    if (out.files.size() >= kMaxContentFiles) {
      error = contentDir + ": the content folder holds more than " + std::to_string(kMaxContentFiles) + " files";
      return false;
    }
    std::string bytes, why;
    if (!engine::ContentPath::ReadInside(root.string(), rel, engine::ContentPath::kMaxJsonBytes, bytes, why))
      bytes = "unreadable: " + why;
    out.files[rel] = engine::HashText(Fnv(kFnvOffset, bytes));
  }
  uint64_t h = kFnvOffset;
  // Chained hashing sees only a stream of bytes, so the zero byte marks where a path ends and its
  // hash begins. Its length is given explicitly because a view made from the literal alone would
  // stop at the zero and be empty.
  for (const auto& [path, hash] : out.files) h = Fnv(Fnv(Fnv(h, path), std::string_view("\0", 1)), hash);
  out.hash = engine::HashText(h);
  return true;
}

// The first pass goes through the recorded files for missing and changed ones, the second through
// the present files for new ones, so new files are named last. With seven differences and a limit
// of 5, five are named and the text ends in " and 2 more".
std::string ContentDifference(const ContentHashes& recorded, const ContentHashes& now, size_t limit) {
  std::vector<std::string> found;
  for (const auto& [path, hash] : recorded.files) {
    auto it = now.files.find(path);
    if (it == now.files.end()) {
      found.push_back(path + " is missing");
    } else if (it->second != hash) {
      found.push_back(path + " differs");
    }
  }
  for (const auto& [path, hash] : now.files)
    if (!recorded.files.count(path)) found.push_back(path + " is new");
  // The file lists can agree while the overall hashes do not, since a loaded replay's overall hash
  // is taken as written and not recomputed from its list. The text then still says that something
  // differs.
  if (found.empty()) return recorded.hash == now.hash ? "" : "the content hash differs";
  std::string text;
  for (size_t i = 0; i < found.size() && i < limit; ++i) text += (i ? ", " : "") + found[i];
  if (found.size() > limit) text += " and " + std::to_string(found.size() - limit) + " more";
  return text;
}

// Takes events only in a scripted run; a live run gets its events from OnInput. The copy is given
// the frame it was reported for, and waits in pending_ until OnFrameDone stamps its time.
void Recorder::OnScriptEvent(const engine::ScriptEvent& ev, int frame) {
  if (!fromScript_) return;
  engine::ScriptEvent copy = ev;
  copy.frame = frame;
  pending_.push_back(std::move(copy));
}

// Commands belong to an engine, so this has to run for each engine that parses or plays a
// recording with key presses. RunReplay therefore needs it twice: for the engine that reads the
// file and for the game's own.
void RegisterReplayCommands() {
  engine::Commands::Register("Input.Key", [](const nlohmann::json& args, std::string& error) {
    const int count = static_cast<int>(engine::KeyCode::Count);
    // Shape and types are tested first, because get<int>() and get<bool>() throw on a value of
    // another type. Code 0 is refused, which fits OnInput, whose loop starts at 1.
    if (!args.is_array() || args.size() != 2 || !args[0].is_number_integer() || !args[1].is_boolean() ||
        args[0].get<int>() <= 0 || args[0].get<int>() >= count) {
      error = "Input.Key takes [key code 1.." + std::to_string(count - 1) + ", down (true/false)]";
      return false;
    }
    engine::Input::InjectKey(static_cast<engine::KeyCode>(args[0].get<int>()), args[1].get<bool>());
    return true;
  });
}

// Live input only: in a scripted run the events already arrive through OnScriptEvent, and
// recording their effect here as well would play them twice.
void Recorder::OnInput() {
  if (fromScript_) return;
  // Keys become "Input.Key" calls at the frames whose input step saw them go down or up.
  for (int k = 1; k < static_cast<int>(engine::KeyCode::Count); ++k) {
    const auto key = static_cast<engine::KeyCode>(k);
    const bool down = engine::Input::GetKeyDown(key);
    if (!down && !engine::Input::GetKeyUp(key)) continue;
    engine::ScriptEvent ev;
    ev.kind = engine::ScriptEvent::Kind::Call;
    ev.frame = engine::Time::frameCount();
    ev.name = "Input.Key";
    ev.args = nlohmann::json::array({k, down});
    pending_.push_back(std::move(ev));
  }
  for (const engine::Touch& t : engine::Input::touches()) {
    // One finger is followed at a time, from its start to its end. If finger 2 lands while finger
    // 1 is followed, it is ignored, and it stays ignored after finger 1 lifts, because only a
    // touch that is just beginning can be taken up.
    if (finger_ < 0 && t.began()) finger_ = t.fingerId;
    if (t.fingerId != finger_) continue;
    engine::ScriptEvent ev;
    ev.kind = engine::ScriptEvent::Kind::Touch;
    ev.frame = engine::Time::frameCount();
    ev.x = t.position.x;
    ev.y = t.position.y;
    if (t.began()) {
      ev.touch = engine::ScriptEvent::TouchPhase::Down;
    } else if (t.ended()) {
      ev.touch = engine::ScriptEvent::TouchPhase::Up;
      finger_ = -1;
    } else if (t.phase == engine::TouchPhase::Moved) {
      ev.touch = engine::ScriptEvent::TouchPhase::Move;
    } else {
      // A finger that rests without moving adds nothing to the recording, so the half-built event
      // is dropped.
      continue;
    }
    pending_.push_back(std::move(ev));
  }
}

// Closes the frame: the events gathered by OnScriptEvent or OnInput get the frame's game time and
// move into the script, and the frame's duration joins the run-length list. It must come after
// those calls, or their events would carry a later frame's time.
void Recorder::OnFrameDone(int frame, float dt) {
  if (frame == 1) {
    screenWidth_ = engine::Screen::width();
    screenHeight_ = engine::Screen::height();
  }
  // The time the frame ran with, as the engine clamped it: a window stalled for seconds still
  // records a frame time that the replay accepts and plays the same.
  dt = std::clamp(dt, 0.0f, engine::Time::maximumDeltaTime());
  for (engine::ScriptEvent& ev : pending_) {
    ev.time = engine::Time::time();
    script_.events.push_back(std::move(ev));
  }
  pending_.clear();
  // Only exactly equal times share a run, so nothing is rounded away: 0.25, 0.25, 0.5 is kept as
  // (0.25, 2), (0.5, 1). The counts add up to the number of frames recorded.
  if (!frameTimes_.empty() && frameTimes_.back().first == dt) {
    ++frameTimes_.back().second;
  } else {
    frameTimes_.push_back({dt, 1});
  }
}

// Lets the input script write its own part, then parses that text back to add the keys only a
// replay has. `prefs` must be the store as it was before the run and `end` the state after it. The
// ordered JSON type keeps the keys in the order they are added.
std::string ReplayText(const Recorder& recorder, float frameTime, uint32_t seed,
                       const std::vector<engine::Prefs::Entry>& prefs, const RunEnd& end,
                       const ContentHashes& content) {
  engine::InputScript script = recorder.script();
  script.frameTime = frameTime;
  // The fingers' pixels mean what they meant only on the screen they were recorded on: the
  // screen of the first frame.
  script.screenWidth = recorder.screenWidth();
  script.screenHeight = recorder.screenHeight();
  ojson doc = ojson::parse(script.ToJsonText());
  ojson runs = ojson::array();
  // The float is widened to a double, which is exact, and the JSON library prints doubles so that
  // they read back unchanged. The replay thus gets the very same frame time.
  for (const auto& [dt, count] : recorder.frameTimes()) runs.push_back(ojson::array({dt, count}));
  doc["frameTimes"] = std::move(runs);
  doc["seed"] = seed;
  ojson store = ojson::array();
  for (const engine::Prefs::Entry& e : prefs) {
    ojson p;
    p["key"] = e.key;
    p["type"] = e.isFloat ? "float" : "int";
    if (e.isFloat) {
      p["value"] = e.floatValue;
    } else {
      p["value"] = e.intValue;
    }
    store.push_back(std::move(p));
  }
  doc["prefs"] = std::move(store);
  // The JSON library makes an object out of a braced list whose elements are all pairs starting
  // with a string, so this yields named fields and not nested arrays.
  doc["end"] = {{"scene", end.scene}, {"buildIndex", end.buildIndex}, {"frames", end.frames}, {"hash", end.hash}};
  if (!content.hash.empty()) {
    ojson files = ojson::object();
    for (const auto& [path, hash] : content.files) files[path] = hash;
    doc["content"] = {{"hash", content.hash}, {"files", std::move(files)}};
  }
  return doc.dump(1) + "\n";
}

bool LoadReplay(const std::string& file, Replay& out, std::string& error) {
  std::string text, why;
  if (!engine::ContentPath::ReadFile(file, engine::ContentPath::kMaxJsonBytes, text, why)) {
    error = file + ": " + why;
    return false;
  }
  return LoadReplayText(text, file, out, error);
}

// Parses the text twice: the input script takes the events, the frame time and the screen, and the
// raw document supplies the keys the script does not keep. Calls in the events are checked against
// registered commands, so an engine with those commands must exist. Pass a fresh `out`: lists are
// appended to, and a failure can leave it partly filled.
bool LoadReplayText(const std::string& text, const std::string& file, Replay& out, std::string& error) {
  if (!engine::InputScript::Parse(text, file, out.script, error)) return false;
  // The last argument turns exceptions off, so bad text gives a discarded value, which is tested
  // next.
  const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded()) {
    error = file + ": not valid JSON";
    return false;
  }
  if (!ReadFrameTimes(doc, file, out.frameTimes, error) || !ReadPrefs(doc, file, out.prefs, error) ||
      !ReadContent(doc, file, out, error))
    return false;
  if (auto s = doc.find("seed"); s != doc.end()) {
    // The unsigned test already rules out -1 and 1.0, and the limit is the largest uint32_t, so
    // the conversion below loses nothing.
    if (!s->is_number_unsigned() || s->get<unsigned long long>() > 4294967295ULL) {
      error = file + ": /seed: must be a whole number from 0 to 4294967295";
      return false;
    }
    out.hasSeed = true;
    out.seed = s->get<uint32_t>();
  }
  if (auto e = doc.find("end"); e != doc.end()) {
    if (!e->is_object() || !e->contains("hash") || !(*e)["hash"].is_string() || !e->contains("frames") ||
        !(*e)["frames"].is_number_integer()) {
      error = file + ": /end: must be {\"scene\", \"buildIndex\", \"frames\", \"hash\"}";
      return false;
    }
    const nlohmann::json& frames = (*e)["frames"];
    // The parser stores whole numbers without a minus sign as unsigned, so each kind is compared
    // in its own type. A huge count cannot wrap to a small or negative one before it is refused.
    if (frames.is_number_unsigned() ? frames.get<uint64_t>() > uint64_t{kMaxReplayFrames}
                                    : (frames.get<int64_t>() < 0 || frames.get<int64_t>() > kMaxReplayFrames)) {
      error = file + ": /end/frames: must be a whole number from 0 to " + std::to_string(kMaxReplayFrames);
      return false;
    }
    if (auto s = e->find("scene"); s != e->end() && !s->is_string()) {
      error = file + ": /end/scene: must be the scene's name";
      return false;
    }
    if (auto b = e->find("buildIndex");
        b != e->end() && (!b->is_number_integer() || (b->is_number_unsigned() ? b->get<uint64_t>() > uint64_t{INT_MAX}
                                                                              : b->get<int64_t>() < -1))) {
      error = file + ": /end/buildIndex: must be a build index (a whole number from -1)";
      return false;
    }
    out.hasEnd = true;
    // value() falls back to the default for a missing key but throws when the key holds another
    // type, which is why scene and buildIndex were checked above. Both may be absent; hash and
    // frames may not.
    out.end.scene = e->value("scene", std::string());
    out.end.buildIndex = e->value("buildIndex", -1);
    out.end.frames = frames.get<int>();
    out.end.hash = (*e)["hash"].get<std::string>();
  }
  // The screen is read with the events (the input script's "screen").
  out.hasScreen = out.script.screenWidth > 0;
  out.screenWidth = out.script.screenWidth;
  out.screenHeight = out.script.screenHeight;
  return true;
}

// The order matters: content and settings are captured before the game starts, because the replay
// has to begin from what this run found. It returns 1 if the pack cannot be hashed or the
// recording cannot be written, and otherwise the game's own status.
int RunRecorded(const CommandLine& cl) {
  game::GameOptions options = cl.game;
  ContentHashes content;
  if (std::string error; !HashContent(options.contentDir, content, error)) {
    std::fprintf(stderr, "pathfall: %s\n", error.c_str());
    return 1;
  }
  const std::vector<engine::Prefs::Entry> prefs = ReadStore(options.dataDir);
  if (!options.hasSeed) {
    // A run without a seed still needs one that the replay can repeat.
    options.hasSeed = true;
    // Keeps the low 32 bits of the clock's count, which fits the seed range that LoadReplayText
    // accepts.
    options.seed = static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  }
  // Declared outside the block below so that it outlives the game app that observes through it;
  // the summary at the end still reads it. A script file on the command line decides which of the
  // two event sources is recorded.
  Recorder recorder(!options.scriptFile.empty());
  int status;
  std::string text;
  {
    game::GameApp gameApp(options);
    gameApp.SetObserver(&recorder);
    gameApp.SetToolCommands(&RegisterReplayCommands);  // a recorded script may press keys
    status = gameApp.Run();
    // If no engine is left after Run(), there is no end state to read, so the text stays empty and
    // no recording is written. Building it inside this block is required, since the scene goes
    // away with the app.
    if (engine::Engine::Exists()) {
      text = ReplayText(recorder, options.frameTime, options.seed, prefs, CurrentEnd(gameApp.frameIndex()), content);
    }
  }
  if (text.empty()) return status;
  if (std::string why; !engine::OutputFile::Write(cl.recordFile, text, why)) {
    std::fprintf(stderr, "pathfall: could not write the recording: %s\n", why.c_str());
    return 1;
  }
  std::printf("recorded %d events over %zu frame-time runs to %s\n", static_cast<int>(recorder.script().events.size()),
              recorder.frameTimes().size(), cl.recordFile.c_str());
  return status;
}

// Goes through four stages: read and check the replay, prepare a temporary store, play with the
// recorded values in place of the usual options, and compare the ends. It returns 0 only if the
// run matches the recorded end and the game's own status is 0.
int RunReplay(const CommandLine& cl) {
  Replay replay;
  std::string error;
  bool read;
  {
    engine::Engine reader;         // the replay's calls are checked against its commands
    game::RegisterGameCommands();  // the same ones the game's engine will have
    RegisterReplayCommands();
    read = LoadReplay(cl.replayFile, replay, error);
  }
  if (!read) {
    std::fprintf(stderr, "pathfall: %s\n", error.c_str());
    return 1;
  }
  // Comes before the temporary folder is made, so a refused replay leaves nothing to clean up.
  if (!CheckContent(cl, replay)) return 1;
  const std::string dir = MakeTempDir("pathfall-replay-");
  if (dir.empty()) {
    std::fprintf(stderr, "pathfall: could not make a temporary data folder for the replay\n");
    return 1;
  }
  WriteStore(dir, replay.prefs);
  game::GameOptions options = cl.game;
  options.dataDir = dir;
  // A replay is itself an input script, so the game reads its events from the same file. Frame
  // times, seed, screen and settings are not left to that path and are handed over separately
  // here.
  options.scriptFile = cl.replayFile;
  options.frameTimes = replay.frameTimes;
  if (replay.script.frameTime > 0) options.frameTime = replay.script.frameTime;
  if (replay.hasScreen) {
    // The layout, and with it every tap and touch, depends on the screen: play at the recorded one.
    options.screenWidth = replay.screenWidth;
    options.screenHeight = replay.screenHeight;
  }
  // A negative count means that none was asked for, so the recorded length is used. A count given
  // by the user is kept, and if the run then ends on another frame than the recording, the
  // comparison below reports a difference.
  if (options.frames < 0 && replay.hasEnd) options.frames = replay.end.frames;
  // Without a recorded seed, the seed options from the command line stay in force.
  if (replay.hasSeed) {
    options.hasSeed = true;
    options.seed = replay.seed;
  }
  int status;
  RunEnd end;
  bool ran = false;
  {
    game::GameApp gameApp(options);
    gameApp.SetToolCommands(&RegisterReplayCommands);
    status = gameApp.Run();
    if (engine::Engine::Exists()) {
      end = CurrentEnd(gameApp.frameIndex());
      ran = true;
    }
  }
  std::error_code ec;
  // Runs after the block has destroyed the game app, so its store is no longer in use. The error
  // code form does not throw, and a failed removal does not change the result.
  std::filesystem::remove_all(dir, ec);
  if (!ran) return status;
  std::printf("replay: %s (build index %d), %d frames, pose hash %s\n", end.scene.c_str(), end.buildIndex, end.frames,
              end.hash.c_str());
  if (replay.hasEnd) {
    // Pose hash, frame count and scene name must all agree. The build index is printed for
    // information and takes no part in the verdict.
    if (end.hash != replay.end.hash || end.frames != replay.end.frames || end.scene != replay.end.scene) {
      std::printf("replay: differs from the recording, which ended on %s after %d frames with pose hash %s\n",
                  replay.end.scene.c_str(), replay.end.frames, replay.end.hash.c_str());
      return 1;
    }
    std::printf("replay: matches the recording\n");
    // A match does not hide a failure of the run itself: the game's status is passed on as it is.
    return status;
  }
  // Played, but with nothing to compare the end with: no verdict is no pass.
  std::printf("replay: unverified: %s has no \"end\" to compare the run with\n", cl.replayFile.c_str());
  return 1;
}

}  // namespace app
