/*
 * Converts input scripts between JSON text and a list of events ordered by frame. Load reads the
 * file and hands its text to Parse, which checks the top-level fields and then passes each entry
 * to ParseEvent, stopping at the first fault with a message that names the file and the place.
 * ToJsonText writes the same keys back, leaving out optional values that are not set. ReadScreen
 * fetches the screen size by itself, without checking the events.
 */
#include "engine/input/InputScript.h"

#include <cmath>
#include <sstream>

#include "engine/core/Commands.h"
#include "engine/core/ContentPath.h"

namespace engine {
namespace {

// Arguments are plain values and short lists; copying and printing them recurses per level.
constexpr int kMaxArgsDepth = 16;

// True if no array or object in `j` lies more than `maxDepth` levels deep. Walks without
// recursion, so a hostile depth cannot overflow the stack here.
bool JsonDepthWithin(const nlohmann::json& j, int maxDepth) {
  // The outermost value counts as level 1, so [[1]] is 2 levels deep. The list holds pointers into
  // j, which must not change during the walk.
  std::vector<std::pair<const nlohmann::json*, int>> pending{{&j, 1}};
  while (!pending.empty()) {
    // Copied out, because pop_back destroys the entry.
    auto [node, depth] = pending.back();
    pending.pop_back();
    // Plain values add no level.
    if (!node->is_structured()) continue;
    if (depth > maxDepth) return false;
    for (const auto& child : *node) pending.push_back({&child, depth + 1});
  }
  return true;
}

// The first key found of touch, tap, select and call decides the kind, and the others are ignored.
// On failure ev may be partly filled, so the caller must drop it.
bool ParseEvent(const nlohmann::json& e, const std::string& where, ScriptEvent& ev, std::string& error) {
  // Looking up a missing key in a const JSON object is undefined, so each lookup below follows a
  // check that the key is there.
  if (!e.is_object()) {
    error = where + ": an event is an object";
    return false;
  }
  // Checked at full width (4294967297 must not become 1), and kept far enough below INT_MAX that
  // the frames a run adds after its last event cannot overflow.
  if (!e.contains("frame") || !e["frame"].is_number_integer() ||
      (e["frame"].is_number_unsigned()
           ? e["frame"].get<uint64_t>() > uint64_t{InputScript::kMaxFrame}
           : (e["frame"].get<int64_t>() < 1 || e["frame"].get<int64_t>() > InputScript::kMaxFrame))) {
    error = where + ": \"frame\" must be an integer from 1 to " + std::to_string(InputScript::kMaxFrame);
    return false;
  }
  ev.frame = e["frame"].get<int>();
  // Optional: a time that is not a number is passed over without an error, and ev.time keeps its
  // default.
  if (auto t = e.find("time"); t != e.end() && t->is_number()) ev.time = t->get<float>();
  if (e.contains("touch")) {
    const auto& t = e["touch"];
    // A value that is not a string becomes "", which ends in the error branch below.
    std::string phase = t.is_string() ? t.get<std::string>() : "";
    if (phase == "down") {
      ev.touch = ScriptEvent::TouchPhase::Down;
    } else if (phase == "move") {
      ev.touch = ScriptEvent::TouchPhase::Move;
    } else if (phase == "up") {
      ev.touch = ScriptEvent::TouchPhase::Up;
    } else {
      error = where + ": \"touch\" must be \"down\", \"move\" or \"up\"";
      return false;
    }
    // Required for "up" as well, not just for "down" and "move".
    if (!e.contains("x") || !e["x"].is_number() || !e.contains("y") || !e["y"].is_number()) {
      error = where + ": a touch needs numbers \"x\" and \"y\" (pixels)";
      return false;
    }
    ev.kind = ScriptEvent::Kind::Touch;
    ev.x = e["x"].get<float>();
    ev.y = e["y"].get<float>();
    // Tested after the conversion to float: 1e39 is a finite double but infinite as a float.
    if (!std::isfinite(ev.x) || !std::isfinite(ev.y)) {
      error = where + ": touch coordinates must be finite";
      return false;
    }
    return true;
  }
  if (e.contains("tap")) {
    // Checks the form of the name; whether such an object exists is not looked at here.
    if (!e["tap"].is_string() || e["tap"].get<std::string>().empty()) {
      error = where + ": \"tap\" names a UI object";
      return false;
    }
    ev.kind = ScriptEvent::Kind::Tap;
    ev.name = e["tap"].get<std::string>();
    return true;
  }
  if (e.contains("select")) {
    if (!e["select"].is_string() || e["select"].get<std::string>().empty()) {
      error = where + ": \"select\" names a dropdown";
      return false;
    }
    // An unsigned value too big for int64_t turns negative in the conversion (18446744073709551615
    // becomes -1) and is refused by the test below 0. The upper limit keeps the later cast to int
    // in range.
    if (!e.contains("index") || !e["index"].is_number_integer() || e["index"].get<int64_t>() < 0 ||
        e["index"].get<int64_t>() > 100000) {
      error = where + ": a select needs \"index\", the option's whole number from 0";
      return false;
    }
    ev.kind = ScriptEvent::Kind::Select;
    ev.name = e["select"].get<std::string>();
    ev.index = static_cast<int>(e["index"].get<int64_t>());
    return true;
  }
  if (e.contains("call")) {
    if (!e["call"].is_string()) {
      error = where + ": \"call\" names a command";
      return false;
    }
    ev.kind = ScriptEvent::Kind::Call;
    ev.name = e["call"].get<std::string>();
    // The command must already be known when the script is parsed, or the whole script is refused.
    if (!Commands::Has(ev.name)) {
      error = where + ": unknown command \"" + ev.name + "\"";
      return false;
    }
    if (e.contains("args")) {
      if (!e["args"].is_array()) {
        error = where + ": \"args\" must be a list";
        return false;
      }
      // Has to come before the copy into ev.args, which recurses once per level.
      if (!JsonDepthWithin(e["args"], kMaxArgsDepth)) {
        error = where + ": \"args\" nest deeper than " + std::to_string(kMaxArgsDepth) + " levels";
        return false;
      }
      ev.args = e["args"];
    }
    return true;
  }
  error = where + ": an event needs \"touch\", \"tap\", \"select\" or \"call\"";
  return false;
}

// Compares at full width before narrowing to int, and writes w and h just on success, so a failed
// call leaves the caller's values alone.
bool ParseScreen(const nlohmann::json& s, int& w, int& h) {
  if (!s.is_array() || s.size() != 2 || !s[0].is_number_integer() || !s[1].is_number_integer()) return false;
  const long long a = s[0].get<long long>(), b = s[1].get<long long>();
  if (a < 1 || a > 16384 || b < 1 || b > 16384) return false;
  w = static_cast<int>(a);
  h = static_cast<int>(b);
  return true;
}

}  // namespace

bool InputScript::ReadScreen(const std::string& file, int& width, int& height) {
  // Read as Load() reads it: a FIFO, a folder or an oversized file is left for Load() to refuse.
  std::string text, why;
  if (!ContentPath::ReadFile(file, ContentPath::kMaxJsonBytes, text, why)) return false;
  // With exceptions turned off, bad JSON gives a discarded value, which is not an object and so
  // ends in false on the next line.
  const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (!doc.is_object() || !doc.contains("screen")) return false;
  return ParseScreen(doc["screen"], width, height);
}

// Once the outline is accepted, out is overwritten, and a later failure leaves it partly filled.
// Use it only when the result is true.
bool InputScript::Parse(const std::string& text, const std::string& fileName, InputScript& out, std::string& error) {
  nlohmann::json doc;
  try {
    doc = nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception& e) {  // syntax, and numbers out of range such as 1e400
    error = fileName + ": not valid JSON: " + e.what();
    return false;
  }
  if (!doc.is_object() || !doc.contains("events") || !doc["events"].is_array()) {
    error = fileName + ": a script is {\"events\": [...]}";
    return false;
  }
  // Clears what an earlier parse left, so a script without frameTime or screen gets the defaults.
  out = InputScript{};
  if (auto ft = doc.find("frameTime"); ft != doc.end()) {
    // Checked as the float it is stored in: 1e-300 is a double above 0 but a float of 0.
    const float dt = ft->is_number() ? ft->get<float>() : 0.0f;
    // As the rounded float is tested, 1.00000001 becomes 1 and passes.
    if (!ft->is_number() || !std::isfinite(dt) || dt <= 0.0f || dt > 1.0f) {
      error = fileName + ": /frameTime: the frame time must be in (0, 1] seconds";
      return false;
    }
    out.frameTime = dt;
  }
  if (auto sc = doc.find("screen"); sc != doc.end()) {
    if (!ParseScreen(*sc, out.screenWidth, out.screenHeight)) {
      error = fileName + ": /screen: must be [width, height], whole pixels from 1 to 16384";
      return false;
    }
  }
  // Below the lowest allowed frame, 1, so the first event passes the order check.
  int lastFrame = 0;
  for (size_t i = 0; i < doc["events"].size(); ++i) {
    // Fresh for each entry, so no field carries over from the event before.
    ScriptEvent ev;
    std::string where = fileName + ": event " + std::to_string(i);
    if (!ParseEvent(doc["events"][i], where, ev, error)) return false;
    // Equal frames are fine and keep their order in the list: 5, 5, 7 passes, while 5, 4 is
    // refused at event 1.
    if (ev.frame < lastFrame) {
      error = where + ": frame " + std::to_string(ev.frame) + " goes back (the event before is at frame " +
              std::to_string(lastFrame) + ")";
      return false;
    }
    lastFrame = ev.frame;
    out.events.push_back(std::move(ev));
  }
  return true;
}

bool InputScript::Load(const std::string& file, InputScript& out, std::string& error) {
  std::string text, why;
  if (!ContentPath::ReadFile(file, ContentPath::kMaxJsonBytes, text, why)) {
    error = file + ": " + why;
    return false;
  }
  return Parse(text, file, out, error);
}

// Uses the ordered JSON type so that keys come out in the order they are set here instead of
// sorted by name.
std::string InputScript::ToJsonText() const {
  nlohmann::ordered_json doc;
  // Parse refuses a frame time of 0 and a screen side below 1, so unset values are left out rather
  // than written.
  if (frameTime > 0) doc["frameTime"] = frameTime;
  if (screenWidth > 0 && screenHeight > 0) doc["screen"] = {screenWidth, screenHeight};
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const ScriptEvent& ev : events) {
    nlohmann::ordered_json e;
    e["frame"] = ev.frame;
    // A negative time is treated as not given.
    if (ev.time >= 0) e["time"] = ev.time;
    switch (ev.kind) {
      case ScriptEvent::Kind::Touch:
        e["touch"] = ev.touch == ScriptEvent::TouchPhase::Down   ? "down"
                     : ev.touch == ScriptEvent::TouchPhase::Move ? "move"
                                                                 : "up";
        e["x"] = ev.x;
        e["y"] = ev.y;
        break;
      case ScriptEvent::Kind::Tap:
        e["tap"] = ev.name;
        break;
      case ScriptEvent::Kind::Select:
        e["select"] = ev.name;
        e["index"] = ev.index;
        break;
      case ScriptEvent::Kind::Call:
        e["call"] = ev.name;
        // Empty args are dropped, so a call read with "args": [] is written back without the key.
        if (!ev.args.empty()) e["args"] = ev.args;
        break;
    }
    list.push_back(std::move(e));
  }
  doc["events"] = std::move(list);
  // An indent of 1 puts entries on their own lines, one space deeper per level.
  return doc.dump(1);
}

}  // namespace engine
