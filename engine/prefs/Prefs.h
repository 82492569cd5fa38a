#pragma once
// The key-value settings store: integer and float values by string key, kept in
// <dataDir>/prefs.sqlite (with its write-ahead log beside it while open). Every write has reached
// the file system before the call returns, so a crash of the process loses none; a power cut may
// lose the last writes, never the file.
//
// The store is the current engine's: each engine has its own (a memory one until it opens a
// file), and closing the engine closes its store and lets go of the data folder.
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

  /// Opens (or creates) <dataDir>/prefs.sqlite, creating dataDir if needed. A corrupt or unreadable
  /// file is moved aside to prefs.sqlite.corrupt-<YYYYmmdd-HHMMSS> and a new one started; if no file
  /// can be written at all, values are kept in memory only. Either way the debug log says so.
  /// An empty dataDir keeps values in memory only. Closes any store opened before.
  static void Open(const std::string& dataDir);
  /// Closes the file. Until the next Open, calls use a fresh in-memory store (as before the first Open).
  static void Close();
  /// Path of the open settings file; empty while values are kept in memory only.
  static std::string FilePath();

  /// The integer stored under `key`, or `defaultValue` if there is none or it is a float.
  static int GetInt(const std::string& key, int defaultValue = 0);
  /// The float stored under `key`, or `defaultValue` if there is none or it is an integer.
  static float GetFloat(const std::string& key, float defaultValue = 0.0f);
  /// Stores an integer under `key`, replacing whatever the key held.
  static void SetInt(const std::string& key, int value);
  /// Stores a float under `key`, replacing whatever the key held. A NaN or infinity is refused with a
  /// message and the key keeps its old value. -0 reads back as 0.
  static void SetFloat(const std::string& key, float value);
  /// True if `key` holds an integer or a float.
  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();
  /// Every stored value, sorted by key (byte order).
  static std::vector<Entry> All();
};

}  // namespace engine
