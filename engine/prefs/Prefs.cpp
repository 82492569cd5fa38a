#include "engine/prefs/Prefs.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <system_error>

#include "engine/core/Debug.h"
#include "engine/core/EngineContext.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// The `type` column: which of ivalue / fvalue holds the key's value.
constexpr int kTypeInt = 0;
constexpr int kTypeFloat = 1;
// How long to wait for another process (the `pathfall prefs` command) to release the file.
constexpr int kBusyTimeoutMs = 2000;

struct Value {
  bool isFloat = false;
  int i = 0;
  float f = 0.0f;
};

enum class Problem { kNone, kDamaged, kLocked, kReadOnly };

class Store;
struct OpenResult {
  std::unique_ptr<Store> store;  // set when the file can at least be read
  Problem problem = Problem::kNone;
  std::string what;  // SQLite's words for the problem
};

// Resets a cached statement when the call using it is done, so no read transaction stays open
// (which would keep the file locked) and no binding outlives the key it points into.
class StatementUse {
 public:
  explicit StatementUse(sqlite3_stmt* stmt) : stmt_(stmt) {}
  ~StatementUse() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }
  StatementUse(const StatementUse&) = delete;
  StatementUse& operator=(const StatementUse&) = delete;

 private:
  sqlite3_stmt* stmt_;
};

// One SQLite connection (a file, or memory when `file` is empty) with its statements prepared once.
class Store {
 public:
  static OpenResult Open(const std::string& file);
  ~Store() {
    for (sqlite3_stmt* stmt : {get_, set_, delete_, deleteAll_, all_}) sqlite3_finalize(stmt);
    if (wal_) {
      // At rest the store is one file again (the log checkpointed into it and removed), which a
      // read-only folder can still read. Another connection still open keeps the log: no wait.
      sqlite3_busy_timeout(db_, 0);
      Run("PRAGMA journal_mode = DELETE");
    }
    sqlite3_close_v2(db_);
  }

  const std::string& file() const { return file_; }
  /// Reads are answered from memory once a key has been read or written: only for a store no other
  /// process writes (memory, or a file in a data folder whose lock we hold).
  void CacheReads();
  std::optional<Value> Get(const std::string& key);
  void Set(const std::string& key, const Value& value);
  void Delete(const std::string& key);
  void DeleteAll();
  std::vector<Prefs::Entry> All();

 private:
  explicit Store(std::string file) : file_(std::move(file)) {
    if (file_.empty()) CacheReads();
  }
  // Sets the connection up, checks the file and prepares the statements; `what` may get details.
  int Setup(std::string& what);
  // Runs a one-off statement to its end; `firstValue` gets the first row's first column.
  int Run(const char* sql, std::string* firstValue = nullptr);
  std::optional<Value> Decode(sqlite3_stmt* row, int typeColumn, const char* key);
  void Report(const char* doing, const std::string& key);

  // What the file holds for one key (nullopt: nothing usable).
  struct Known {
    std::string key;
    std::optional<Value> value;
  };
  // Keys remembered at most, each up to the length reserved: the room is made when caching starts,
  // so remembering a key mid-ride allocates nothing. Keys beyond either are read from the file.
  static constexpr size_t kKnownKeys = 64, kKnownKeyLength = 64;
  Known* Find(const std::string& key);
  // Notes what the file holds for `key` after a read or a write; a failed write (`known` false)
  // forgets the key, so the next read asks the file again.
  void Remember(const std::string& key, const std::optional<Value>& value, bool known);

  std::string file_;
  bool cacheReads_ = false;
  std::vector<Known> known_;  // kKnownKeys entries, the first knownCount_ in use
  size_t knownCount_ = 0;
  std::set<std::string> warned_;  // keys whose bad rows were reported already
  sqlite3* db_ = nullptr;
  bool wal_ = false;  // the file is open in write-ahead-log mode
  sqlite3_stmt* get_ = nullptr;
  sqlite3_stmt* set_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
  sqlite3_stmt* deleteAll_ = nullptr;
  sqlite3_stmt* all_ = nullptr;
};

Problem Classify(int rc) {
  const int primary = rc & 0xff;
  if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) return Problem::kLocked;
  if (primary == SQLITE_READONLY) return Problem::kReadOnly;
  return Problem::kDamaged;
}

OpenResult Store::Open(const std::string& file) {
  OpenResult result;
  std::unique_ptr<Store> store(new Store(file));
  const char* name = file.empty() ? ":memory:" : file.c_str();
  int rc = sqlite3_open_v2(name, &store->db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc == SQLITE_OK) rc = store->Setup(result.what);
  if (rc != SQLITE_OK) {
    result.problem = Classify(rc);
    if (result.what.empty()) result.what = store->db_ ? sqlite3_errmsg(store->db_) : sqlite3_errstr(rc);
    return result;
  }
  // Writing the schema version proves the file and its directory take writes. A file that reads
  // but takes no writes is handed back so its values can be carried over.
  if ((rc = store->Run("PRAGMA user_version = 1")) != SQLITE_OK) {
    // Anything short of damage or a lock (read-only file or directory, no room, no journal) is a
    // store that cannot be written.
    const int primary = rc & 0xff;
    const bool damaged = primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
    result.problem = Classify(rc) == Problem::kLocked ? Problem::kLocked
                     : damaged                        ? Problem::kDamaged
                                                      : Problem::kReadOnly;
    result.what = sqlite3_errmsg(store->db_);
    if (result.problem == Problem::kReadOnly) result.store = std::move(store);
    return result;
  }
  result.store = std::move(store);
  return result;
}

int Store::Setup(std::string& what) {
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);
  std::string check;
  int rc = Run("PRAGMA quick_check(1)", &check);
  if (rc != SQLITE_OK) return rc;
  if (check != "ok") {
    // quick_check reports one problem per line; the log wants one line.
    std::replace(check.begin(), check.end(), '\n', ' ');
    what = "integrity check failed: " + check;
    return SQLITE_CORRUPT;
  }
  rc =
      Run("CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, ivalue INTEGER, "
          "fvalue REAL)");
  const std::pair<const char*, sqlite3_stmt**> statements[] = {
      {"SELECT type, ivalue, fvalue FROM prefs WHERE key = ?1", &get_},
      {"INSERT INTO prefs (key, type, ivalue, fvalue) VALUES (?1, ?2, ?3, ?4) ON CONFLICT (key) DO UPDATE SET "
       "type = excluded.type, ivalue = excluded.ivalue, fvalue = excluded.fvalue",
       &set_},
      {"DELETE FROM prefs WHERE key = ?1", &delete_},
      {"DELETE FROM prefs", &deleteAll_},
      {"SELECT key, type, ivalue, fvalue FROM prefs ORDER BY key", &all_},
  };
  // A table of the right name but another shape fails here.
  for (const auto& [sql, stmt] : statements)
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr);
  if (rc != SQLITE_OK || file_.empty()) return rc;
  // Only a file that has passed the checks changes mode (a bad one is moved aside as it was).
  // While open, a write-ahead log with synchronous=NORMAL: a commit is appended to
  // prefs.sqlite-wal and is in the operating system's hands when sqlite3_step returns, so it
  // survives the process being killed, and only checkpoints sync; a power cut may lose the last
  // commits but never corrupts the file. (The rollback journal with synchronous=FULL synced
  // several times per commit, about 4 ms each on ext4, on the frame thread.) A writer thread of its
  // own would take the syncs off the frame too, but a write still queued dies with the process, and
  // waiting for it before the result is reported brings the syncs' wait back (bench/prefs_bench).
  // A file that takes no writes stays as it is, with full syncs should it ever take one.
  std::string mode;
  wal_ = Run("PRAGMA journal_mode = WAL", &mode) == SQLITE_OK && mode == "wal";
  return Run(wal_ ? "PRAGMA synchronous = NORMAL" : "PRAGMA synchronous = FULL");
}

int Store::Run(const char* sql, std::string* firstValue) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr);
  bool first = true;
  while (rc == SQLITE_OK && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    if (first && firstValue) {
      const unsigned char* text = sqlite3_column_text(stmt, 0);
      *firstValue = text ? reinterpret_cast<const char*>(text) : "";
    }
    first = false;
    rc = SQLITE_OK;
  }
  sqlite3_finalize(stmt);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

void Store::Report(const char* doing, const std::string& key) {
  Debug::LogError(std::string("Prefs: could not ") + doing + " '" + key + "' in '" +
                  (file_.empty() ? "memory" : file_) + "': " + sqlite3_errmsg(db_));
}

// Reads (type, ivalue, fvalue) starting at `typeColumn`. Rows edited by hand or by another version
// may hold anything; those are treated as absent rather than turned into garbage or UB.
std::optional<Value> Store::Decode(sqlite3_stmt* row, int typeColumn, const char* key) {
  const char* wrong = nullptr;
  Value value;
  const sqlite3_int64 type = sqlite3_column_int64(row, typeColumn);
  const int valueType = sqlite3_column_type(row, typeColumn + (type == kTypeFloat ? 2 : 1));
  if (sqlite3_column_type(row, typeColumn) != SQLITE_INTEGER || (type != kTypeInt && type != kTypeFloat)) {
    wrong = "unknown value type";
  } else if (type == kTypeInt) {
    const sqlite3_int64 i = sqlite3_column_int64(row, typeColumn + 1);
    if (valueType != SQLITE_INTEGER || i < INT_MIN || i > INT_MAX) wrong = "not a 32-bit integer";
    value.i = static_cast<int>(i);
  } else {
    const double f = sqlite3_column_double(row, typeColumn + 2);
    if ((valueType != SQLITE_FLOAT && valueType != SQLITE_INTEGER) || !(std::fabs(f) <= FLT_MAX))
      wrong = "not a finite 32-bit float";
    value.isFloat = true;
    if (!wrong) value.f = static_cast<float>(f);
  }
  if (!wrong) return value;
  if (warned_.insert(key).second)
    Debug::LogWarning(std::string("Prefs: ignoring key '") + key + "' in '" + (file_.empty() ? "memory" : file_) +
                      "': " + wrong);
  return std::nullopt;
}

void Store::CacheReads() {
  if (cacheReads_) return;
  cacheReads_ = true;
  known_.resize(kKnownKeys);
  for (Known& k : known_) k.key.reserve(kKnownKeyLength);
}

Store::Known* Store::Find(const std::string& key) {
  for (size_t i = 0; i < knownCount_; ++i)
    if (known_[i].key == key) return &known_[i];
  return nullptr;
}

void Store::Remember(const std::string& key, const std::optional<Value>& value, bool known) {
  if (!cacheReads_) return;
  Known* k = Find(key);
  if (!known) {
    if (k) std::swap(*k, known_[--knownCount_]);  // swapping strings keeps both buffers
    return;
  }
  if (!k) {
    if (knownCount_ == known_.size() || key.size() > kKnownKeyLength) return;
    k = &known_[knownCount_++];
    k->key.assign(key);
  }
  k->value = value;
  if (value && value->isFloat && value->f == 0.0f) k->value->f = 0.0f;  // -0 reads back as 0
}

std::optional<Value> Store::Get(const std::string& key) {
  if (cacheReads_)
    if (const Known* k = Find(key)) return k->value;
  StatementUse use(get_);
  sqlite3_bind_text(get_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  const int rc = sqlite3_step(get_);
  std::optional<Value> value;
  if (rc == SQLITE_ROW) {
    value = Decode(get_, 0, key.c_str());
  } else if (rc != SQLITE_DONE) {
    Report("read", key);
    return std::nullopt;  // a failed read says nothing of the file: not remembered
  }
  Remember(key, value, true);
  return value;
}

void Store::Set(const std::string& key, const Value& value) {
  StatementUse use(set_);
  sqlite3_bind_text(set_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  sqlite3_bind_int(set_, 2, value.isFloat ? kTypeFloat : kTypeInt);
  if (value.isFloat)
    sqlite3_bind_double(set_, 4, value.f);
  else
    sqlite3_bind_int(set_, 3, value.i);
  const bool written = sqlite3_step(set_) == SQLITE_DONE;
  if (!written) Report("save", key);
  Remember(key, value, written);
}

void Store::Delete(const std::string& key) {
  StatementUse use(delete_);
  sqlite3_bind_text(delete_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  const bool written = sqlite3_step(delete_) == SQLITE_DONE;
  if (!written) Report("delete", key);
  Remember(key, std::nullopt, written);
}

void Store::DeleteAll() {
  StatementUse use(deleteAll_);
  if (sqlite3_step(deleteAll_) != SQLITE_DONE) Report("delete", "all keys");
  knownCount_ = 0;  // done or not, the next reads ask the file
}

std::vector<Prefs::Entry> Store::All() {
  StatementUse use(all_);
  std::vector<Prefs::Entry> entries;
  int rc;
  while ((rc = sqlite3_step(all_)) == SQLITE_ROW) {
    const char* key = reinterpret_cast<const char*>(sqlite3_column_text(all_, 0));
    std::string keyText(key ? key : "", static_cast<size_t>(sqlite3_column_bytes(all_, 0)));
    if (std::optional<Value> v = Decode(all_, 1, keyText.c_str()))
      entries.push_back({std::move(keyText), v->isFloat, v->isFloat ? 0 : v->i, v->isFloat ? v->f : 0.0f});
  }
  if (rc != SQLITE_DONE) Report("list", "all keys");
  return entries;
}

// Renames a bad file to <file>.corrupt-<YYYYmmdd-HHMMSS>[-N], never over an earlier one.
bool MoveAside(const std::string& file, std::string& aside, std::error_code& ec) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  const std::string base = file + ".corrupt-" + stamp;
  aside = base;
  for (int n = 1; fs::exists(fs::symlink_status(aside, ec)); ++n) aside = base + "-" + std::to_string(n);
  fs::rename(file, aside, ec);
  if (ec) return false;
  // A journal left beside the new file would be played into it, so the side files must go. They keep
  // the suffixes SQLite looks for, so the moved file can still be opened, journal and all, by hand.
  for (const char* suffix : {"-journal", "-wal", "-shm"}) {
    const std::string side = file + suffix;
    if (!fs::exists(fs::symlink_status(side, ec))) continue;
    fs::rename(side, aside + suffix, ec);
    if (ec && !fs::remove(side, ec)) return false;
  }
  ec.clear();
  return true;
}

std::unique_ptr<Store> OpenMemory(const std::vector<Prefs::Entry>& seed = {}) {
  OpenResult opened = Store::Open("");
  if (!opened.store) {
    // Only an out-of-memory SQLite gets here; nothing sensible can run after that.
    Debug::LogError("Prefs: cannot create the in-memory settings store: " + opened.what);
    std::abort();
  }
  for (const Prefs::Entry& e : seed) opened.store->Set(e.key, {e.isFloat, e.intValue, e.floatValue});
  return std::move(opened.store);
}

std::unique_ptr<Store> OpenOrRecover(const std::string& file) {
  OpenResult opened = Store::Open(file);
  if (opened.problem == Problem::kNone) return std::move(opened.store);
  const std::string head = "Prefs: settings file '" + file + "' ";
  const std::string inMemory = "; settings are kept in memory only and will not be saved.";
  if (opened.problem == Problem::kLocked) {
    Debug::LogError(head + "is locked by another program (" + opened.what + ")" + inMemory);
    return OpenMemory();
  }
  std::error_code ec;
  if (!fs::exists(fs::symlink_status(file, ec))) {
    Debug::LogError(head + "cannot be created (" + opened.what + ")" + inMemory);
    return OpenMemory();
  }

  // A file that reads but takes no writes still holds good values: they go with us.
  std::vector<Prefs::Entry> carried;
  if (opened.store) carried = opened.store->All();
  opened.store.reset();  // SQLite must let go of the file before it moves
  const std::string trouble =
      (opened.problem == Problem::kReadOnly ? "cannot be written (" : "is corrupt or unreadable (") + opened.what + ")";
  std::string aside;
  if (!MoveAside(file, aside, ec)) {
    Debug::LogError(head + trouble + " and could not be moved aside (" + ec.message() + ")" + inMemory);
    return OpenMemory(carried);
  }
  Debug::LogError(head + trouble + "; moved it to '" + aside + "' and started " +
                  (carried.empty() ? "with default settings." : "a new file with its values."));
  OpenResult fresh = Store::Open(file);
  if (fresh.problem != Problem::kNone) {
    Debug::LogError("Prefs: cannot create a new settings file '" + file + "' (" + fresh.what + ")" + inMemory);
    return OpenMemory(carried);
  }
  for (const Prefs::Entry& e : carried) fresh.store->Set(e.key, {e.isFloat, e.intValue, e.floatValue});
  return std::move(fresh.store);
}

// The engine's settings: its store, and the lock on the data folder held while a store is open
// there (two games writing one folder would each overwrite the other's progress without a word).
// Both go with the engine: the store is closed, then the lock released. The lock is an flock on
// a descriptor of our own, so a second engine of this process on the same folder is turned away
// like another process.
struct PrefsState {
  std::unique_ptr<Store> store;
  int lockFd = -1;
  ~PrefsState() { Close(); }
  void Close() {
    store.reset();
    if (lockFd >= 0) ::close(lockFd);  // closing drops the flock
    lockFd = -1;
  }
};

PrefsState& State() { return EngineContext::Current().Get<PrefsState>(); }

std::unique_ptr<Store>& Slot() { return State().store; }

// The open store, or a memory one for calls made before Open or after Close.
Store& Active() {
  std::unique_ptr<Store>& store = Slot();
  if (!store) store = OpenMemory();
  return *store;
}

enum class LockResult { kHeld, kTaken, kUnavailable };

LockResult LockFolder(const std::string& dataDir, std::string& what) {
  const std::string file = (fs::path(dataDir) / "prefs.lock").string();
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    what = std::strerror(errno);
    return LockResult::kUnavailable;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int err = errno;
    ::close(fd);
    what = std::strerror(err);
    return err == EWOULDBLOCK ? LockResult::kTaken : LockResult::kUnavailable;
  }
  State().lockFd = fd;
  return LockResult::kHeld;
}

}  // namespace

void Prefs::Open(const std::string& dataDir) {
  Close();
  if (dataDir.empty()) return;
  std::error_code ec;
  fs::create_directories(dataDir, ec);
  if (ec) {
    Debug::LogError("Prefs: cannot create the data directory '" + dataDir + "' (" + ec.message() +
                    "); settings are kept in memory only and will not be saved.");
    return;
  }
  const std::string file = (fs::path(dataDir) / "prefs.sqlite").string();
  std::string what;
  bool held = false;
  switch (LockFolder(dataDir, what)) {
    case LockResult::kHeld:
      held = true;
      break;
    case LockResult::kTaken: {
      // Another game plays on this folder: play from its values, but save nothing.
      std::vector<Prefs::Entry> carried;
      if (fs::exists(file, ec)) {
        OpenResult peek = Store::Open(file);
        if (peek.problem == Problem::kNone && peek.store) carried = peek.store->All();
      }
      Debug::LogError("Prefs: the data folder '" + dataDir +
                      "' is in use by another running game; settings are kept in memory only and will not be "
                      "saved.");
      Slot() = OpenMemory(carried);
      return;
    }
    case LockResult::kUnavailable:
      // A folder that takes no lock file is most likely read-only: the store below says so.
      break;
  }
  Slot() = OpenOrRecover(file);
  // With the folder's lock no other game writes the file, and `pathfall prefs` opens it the same way.
  if (held) Slot()->CacheReads();
}

void Prefs::Close() { State().Close(); }

std::string Prefs::FilePath() { return Slot() ? Slot()->file() : std::string(); }

int Prefs::GetInt(const std::string& key, int defaultValue) {
  const std::optional<Value> v = Active().Get(key);
  return v && !v->isFloat ? v->i : defaultValue;
}

float Prefs::GetFloat(const std::string& key, float defaultValue) {
  const std::optional<Value> v = Active().Get(key);
  return v && v->isFloat ? v->f : defaultValue;
}

void Prefs::SetInt(const std::string& key, int value) { Active().Set(key, {false, value, 0.0f}); }

void Prefs::SetFloat(const std::string& key, float value) {
  if (!std::isfinite(value)) {
    Debug::LogError("Prefs: refused to store " + std::to_string(value) + " under '" + key +
                    "': not a finite number; the key keeps its old value.");
    return;
  }
  Active().Set(key, {true, 0, value});
}

bool Prefs::HasKey(const std::string& key) { return Active().Get(key).has_value(); }
void Prefs::DeleteKey(const std::string& key) { Active().Delete(key); }
void Prefs::DeleteAll() { Active().DeleteAll(); }
std::vector<Prefs::Entry> Prefs::All() { return Active().All(); }

}  // namespace engine
