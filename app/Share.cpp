/*
 * Sharing reads a stage file, checks it and encodes the parsed document; importing hands the code
 * straight to the game's own import. Each step stops at the first failure and passes its reason up
 * through `error`, which the Run functions print before returning 1.
 */
#include "app/Share.h"

#include <iostream>

#include "engine/core/ContentPath.h"
#include "game/app/StageCheck.h"
#include "game/editor/ShareCode.h"

namespace app {

bool ReadStageFile(const std::string& contentDir, const std::string& file, game::StageDocument& doc,
                   std::string& error) {
  std::string text;
  if (!engine::ContentPath::ReadFile(file, engine::ContentPath::kMaxJsonBytes, text, error)) {
    // Only a failed read gets the file name put in front here; CheckStage receives `file` itself
    // and its error is passed on unchanged.
    error = file + ": " + error;
    return false;
  }
  return game::CheckStage(contentDir, file, text, doc, error);
}

bool ShareStage(const std::string& contentDir, const std::string& file, std::string& code, std::string& error) {
  game::StageDocument doc;
  if (!ReadStageFile(contentDir, file, doc, error)) return false;
  // The code is built from the checked document written out again, not from the file's raw text.
  return game::ShareCode::Encode(doc.ToCompactText(), code, error);
}

bool ImportStage(const std::string& contentDir, const std::string& dataDir, const std::string& code, std::string& path,
                 std::string& error) {
  return game::ImportSharedStage(contentDir, dataDir, code, path, error);
}

int RunShare(const std::string& contentDir, const std::string& file) {
  std::string code, error;
  if (!ShareStage(contentDir, file, code, error)) {
    std::cerr << "pathfall share: " << error << "\n";
    return 1;
  }
  // Standard output carries nothing but the code, so a script can capture it directly.
  std::cout << code << "\n";
  return 0;
}

int RunImport(const std::string& contentDir, const std::string& dataDir, const std::string& code) {
  std::string path, error;
  if (!ImportStage(contentDir, dataDir, code, path, error)) {
    std::cerr << "pathfall import: " << error << "\n";
    return 1;
  }
  std::cout << path << "\n";
  return 0;
}

}  // namespace app
