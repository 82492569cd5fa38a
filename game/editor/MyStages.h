#pragma once
// "My stages": the stages a player made or imported, kept in the data folder as stage files
// (`<dataDir>/stages/<Name>.json`, the scene format of the shipped stages). Names are the game's
// to choose: letters, digits, '-' and '_' only, so no name leads out of that folder.
#include <string>
#include <vector>

#include "game/editor/StageDocument.h"

namespace game {

class MyStages {
 public:
  static constexpr size_t kMaxNameChars = 40;
  /// At most this many stages are listed (the map's page holds fewer).
  static constexpr size_t kMaxListed = 500;

  /// `<dataDir>/stages`.
  static std::string Folder(const std::string& dataDir);
  /// `wanted` kept to letters, digits, '-' and '_' (anything else becomes '_'), at most
  /// kMaxNameChars, never empty ("Stage"), never "." or "..".
  static std::string SafeName(const std::string& wanted);
  /// Saves `doc` as `<Folder>/<SafeName(name)>.json`; a name that is taken by another stage gets
  /// "-2", "-3"... (the same stage saved again keeps its file). The file's path in `path`.
  static bool SaveNew(const std::string& dataDir, const std::string& name, const StageDocument& doc, std::string& path,
                      std::string& error);
  /// The stages' names (without ".json"), sorted.
  static std::vector<std::string> List(const std::string& dataDir);
  /// Removes `<Folder>/<name>.json`; false when `name` is not one SafeName gives or no such stage.
  static bool Delete(const std::string& dataDir, const std::string& name, std::string& error);
  /// The name an imported stage gets: "Shared-" and eight hex digits of its text's checksum.
  static std::string ImportName(const std::string& documentText);
};

}  // namespace game
