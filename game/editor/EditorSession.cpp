/*
 * Saves the edited stage and runs one-line text commands on it. Run splits a line into words,
 * checks their number and form, then calls the matching editor command; "play" only raises a flag.
 * A failed save leaves its reason in `status`, which Run copies into `error`.
 */
#include "game/editor/EditorSession.h"

#include <cmath>
#include <sstream>
#include <vector>

#include "game/editor/MyStages.h"

namespace game {

// Without a path the stage is saved as new and SaveNew receives `saveTo` to fill in, so later
// saves go to the same place.
bool EditorSession::Save() {
  if (!editor) return false;
  std::string error;
  if (saveTo.empty()) {
    if (!MyStages::SaveNew(dataDir, name, editor->document(), saveTo, error)) {
      status = "not saved: " + error;
      return false;
    }
  } else if (!editor->Save(saveTo, error)) {
    status = "not saved: " + error;
    return false;
  }
  status = "saved " + saveTo;
  return true;
}

namespace {

// The whole word must be a finite number: "12x", "nan" and an empty word are refused.
bool ToFloat(const std::string& s, float& out) {
  char* end = nullptr;
  out = std::strtof(s.c_str(), &end);
  return !s.empty() && end == s.c_str() + s.size() && std::isfinite(out);
}

}  // namespace

bool EditorSession::Run(const std::string& line, std::string& error) {
  if (!editor) return false;
  // Without a '#' find gives npos and the whole line is kept. Blank and comment lines succeed.
  std::istringstream in(line.substr(0, line.find('#')));
  std::vector<std::string> w;
  for (std::string word; in >> word;) w.push_back(word);
  if (w.empty()) return true;
  const std::string& verb = w[0];
  std::vector<float> n;
  // Demands an exact word count: numbers(2, 2) accepts "move saw 1 2" but not a fifth word.
  auto numbers = [&](size_t from, size_t count) {
    n.clear();
    if (w.size() != from + count) return false;
    for (size_t i = from; i < w.size(); ++i) {
      float f;
      if (!ToFloat(w[i], f)) return false;
      n.push_back(f);
    }
    return true;
  };
  auto piece = [&](int& index) {
    index = w.size() > 1 ? editor->document().Find(w[1]) : -1;
    if (index < 0) error = "no piece called \"" + (w.size() > 1 ? w[1] : std::string()) + "\"";
    return index >= 0;
  };
  int i = -1;
  bool ok = false;
  // Form is tested before the piece is looked up, so a malformed line gets the general message at
  // the end.
  if (verb == "place" && w.size() == 4 && numbers(2, 2)) {
    i = editor->Place(w[1], {n[0], n[1]});
    ok = i >= 0;
    if (ok) selected = i;
  } else if (verb == "move" && numbers(2, 2) && piece(i)) {
    ok = editor->Move(i, {n[0], n[1]});
  } else if (verb == "rotate" && numbers(2, 1) && piece(i)) {
    ok = editor->Rotate(i, n[0]);
  } else if (verb == "scale" && numbers(2, 2) && piece(i)) {
    ok = editor->Scale(i, {n[0], n[1]});
  } else if (verb == "set" && numbers(5, 1) && piece(i)) {
    // A word cannot be empty, so "." stands for the empty path.
    ok = editor->SetValue(i, w[2] == "." ? "" : w[2], w[3], w[4], n[0]);
  } else if (verb == "stage" && numbers(2, 1)) {
    ok = editor->SetStageValue(w[1], n[0]);
  } else if (verb == "colour" && numbers(2, 3)) {
    ok = editor->SetStageColour(w[1], n[0], n[1], n[2]);
  } else if (verb == "delete" && w.size() == 2 && piece(i)) {
    ok = editor->Delete(i);
    selected = -1;
  } else if (verb == "select" && w.size() == 2 && piece(i)) {
    selected = i;
    ok = true;
  } else if (verb == "undo" && w.size() == 1) {
    ok = editor->Undo();
  } else if (verb == "redo" && w.size() == 1) {
    ok = editor->Redo();
  } else if (verb == "save" && w.size() == 1) {
    ok = Save();
    if (!ok) error = status;
  } else if (verb == "play" && w.size() == 1) {
    ok = playRequested = true;
  }
  if (!ok && error.empty()) error = "cannot do \"" + line + "\"";
  return ok;
}

}  // namespace game
