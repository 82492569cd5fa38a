/*
 * Turns a stage document into a JSON file under the data folder and finds, lists and removes such
 * files again. Paths are built from Folder and a name in SafeName's form: SaveNew makes the name
 * so, while List and Delete pass over or refuse names that are not. Nothing is cached, so each
 * call sees the disk as it is then. Links are not followed when a stage file is checked, so a link
 * in the folder is neither overwritten, listed nor deleted.
 */
#include "game/editor/MyStages.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "engine/core/ContentPath.h"
#include "engine/core/OutputFile.h"
#include "game/editor/ShareCode.h"

namespace game {
namespace fs = std::filesystem;

std::string MyStages::Folder(const std::string& dataDir) { return dataDir + "/stages"; }

std::string MyStages::SafeName(const std::string& wanted) {
  std::string out;
  for (char c : wanted) {
    if (out.size() >= kMaxNameChars) break;
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    // Works byte by byte, so a letter of two UTF-8 bytes becomes two underscores; "my cave!"
    // becomes "my_cave_".
    out.push_back(ok ? c : '_');
  }
  if (out.empty()) out = "Stage";
  return out;
}

std::string MyStages::ImportName(const std::string& documentText) {
  char hex[16];
  std::snprintf(hex, sizeof hex, "%08x", ShareCode::Crc32(documentText));
  return std::string("Shared-") + hex;
}

bool MyStages::SaveNew(const std::string& dataDir, const std::string& name, const StageDocument& doc, std::string& path,
                       std::string& error) {
  const std::string folder = Folder(dataDir);
  std::error_code ec;
  fs::create_directories(folder, ec);
  // Tested apart from the creation's result, because the folder may already exist. symlink_status
  // looks at the entry itself, so a link named "stages" is refused.
  if (!fs::is_directory(fs::symlink_status(folder, ec))) {
    error = folder + ": cannot make the folder of my stages (or it is not a folder)";
    return false;
  }
  const std::string text = doc.ToText();
  const std::string base = SafeName(name);
  for (int n = 1; n < 10000; ++n) {
    // The first try has no suffix: "Cave.json", then "Cave-2.json", "Cave-3.json".
    const std::string file = folder + "/" + base + (n == 1 ? "" : "-" + std::to_string(n)) + ".json";
    const fs::file_status st = fs::symlink_status(file, ec);
    if (fs::exists(st)) {
      std::string old, why;
      // The same stage again keeps its file; anything else there (another stage, a link) is left.
      if (!fs::is_regular_file(st) ||
          !engine::ContentPath::ReadFile(file, engine::ContentPath::kMaxJsonBytes, old, why) || old != text)
        continue;
      path = file;
      return true;
    }
    if (!engine::OutputFile::Write(file, text, error)) return false;
    path = file;
    return true;
  }
  error = folder + ": no free name for " + base;
  return false;
}

std::vector<std::string> MyStages::List(const std::string& dataDir) {
  std::vector<std::string> names;
  std::error_code ec;
  // The error_code forms do not throw: a folder that is missing simply gives an empty list.
  for (fs::directory_iterator it(Folder(dataDir), ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path p = it->path();
    if (p.extension() != ".json" || !it->is_regular_file(ec) || it->is_symlink(ec)) continue;
    const std::string stem = p.stem().string();
    // Names SafeName would change are skipped, so each name listed is one Delete accepts.
    if (SafeName(stem) != stem) continue;
    names.push_back(stem);
    if (names.size() >= kMaxListed) break;
  }
  std::sort(names.begin(), names.end());
  return names;
}

bool MyStages::Delete(const std::string& dataDir, const std::string& name, std::string& error) {
  // Checked before the path is built: a name with '/' or '.' in it would reach outside the folder.
  if (SafeName(name) != name) {
    error = "\"" + name + "\" is not the name of one of my stages";
    return false;
  }
  const std::string file = Folder(dataDir) + "/" + name + ".json";
  std::error_code ec;
  if (!fs::is_regular_file(fs::symlink_status(file, ec)) || !fs::remove(file, ec)) {
    error = file + ": no such stage";
    return false;
  }
  return true;
}

}  // namespace game
