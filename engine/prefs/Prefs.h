#pragma once
// The key-value settings store: integer and float values by string key, kept in
// <dataDir>/prefs.sqlite (with its write-ahead log beside it while open). Every write has reached
// the file system before the call returns, so a crash of the process loses none; a power cut may
// lose the last writes, never the file.
//
// The store is the current engine's: each engine has its own (a memory one until it opens a
// file), and closing the engine closes its store and lets go of the data folder.
//
// Beside the file, prefs.sqlite.good is the last good copy: refreshed when the file has passed its
// checks at Open and when a session that wrote to it closes, and put back when the file is
// missing, empty or damaged. A file that cannot be written (a full disk, an I/O error, no
// permission) is never replaced: the game plays on from its values in memory, and CanSave() says
// that progress is not being saved.
#include <string>
#include <vector>

namespace engine {

class Prefs {
 public:
  /// One stored value, as listed by All().
  struct Entry {
    std::string key;
    bool isFloat = false;     ///< which of the two values the key holds
    int intValue = 0;         ///< the value when !isFloat, else 0
    float floatValue = 0.0f;  ///< the value when isFloat, else 0
  };

  /// Opens (or creates) <dataDir>/prefs.sqlite, creating dataDir if needed, and checks it whole. A
  /// file SQLite finds corrupt, or that is no settings store, is moved aside to
  /// prefs.sqlite.corrupt-<YYYYmmdd-HHMMSS>, and the last good copy (or a new store) takes its
  /// place. A file that cannot be written, or is locked, is left as it is and its values are kept
  /// in memory only. The debug log says what happened. An empty dataDir keeps values in memory
  /// only. Closes any store opened before.
  static void Open(const std::string& dataDir);
  /// Closes the file. Until the next Open, calls use a fresh in-memory store (as before the first Open).
  static void Close();
  /// False while progress cannot be saved: the file asked for takes no writes, or refused the
  /// latest one. True for a store kept in memory by choice (no data folder).
  static bool CanSave();
  /// Writes since Open (or Close) that did not reach the file.
  static int LostWrites();
  /// Path of the open settings file; empty while values are kept in memory only.
  static std::string FilePath();

  /// The integer stored under `key`, or `defaultValue` if there is none or it is a float.
  static int GetInt(const std::string& key, int defaultValue = 0);
  /// The float stored under `key`, or `defaultValue` if there is none or it is an integer.
  static float GetFloat(const std::string& key, float defaultValue = 0.0f);
  // The writes return true once the change is in the file (or, with no data folder, in memory).
  // False: it is not saved; if the file takes no more writes, the session keeps it in memory.
  /// Stores an integer under `key`, replacing whatever the key held.
  static bool SetInt(const std::string& key, int value);
  /// Stores a float under `key`, replacing whatever the key held. A NaN or infinity is refused with a
  /// message and the key keeps its old value. -0 reads back as 0.
  static bool SetFloat(const std::string& key, float value);
  /// True if `key` holds an integer or a float.
  static bool HasKey(const std::string& key);
  static bool DeleteKey(const std::string& key);
  static bool DeleteAll();
  /// Every stored value, sorted by key (byte order).
  static std::vector<Entry> All();
};

}  // namespace engine
