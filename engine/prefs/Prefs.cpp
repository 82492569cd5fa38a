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
#include "engine/prefs/StoreFiles.h"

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

// What keeps a file from being the store. Only damage (SQLite's word, or a file that is no
// settings store) lets it be moved aside: a full disk, an I/O error or a missing permission says
// nothing against the file, which then stays exactly as it is.
enum class Problem { kNone, kDamaged, kLocked, kUnwritable };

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
  /// `readOnly`: only read (a copy being checked, a file that takes no writes), never changed.
  static OpenResult Open(const std::string& file, bool readOnly = false);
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
  /// A memory store standing in for a file that cannot be written: nothing set in it is saved.
  bool standIn() const { return standIn_; }
  void SetStandIn() { standIn_ = true; }
  /// Something was written to the file since it was opened.
  bool wrote() const { return wrote_; }
  /// Reads are answered from memory once a key has been read or written: only for a store no other
  /// process writes (memory, or a file in a data folder whose lock we hold).
  void CacheReads();
  std::optional<Value> Get(const std::string& key);
  // The writes return SQLite's result: SQLITE_OK once the change is in the file (or memory).
  int Set(const std::string& key, const Value& value);
  int Delete(const std::string& key);
  int DeleteAll();
  std::vector<Prefs::Entry> All();
  /// Writes a compact, consistent copy of the store (write-ahead log included) to `to`, whole or
  /// not at all.
  bool WriteCopy(const std::string& to, std::string& why);

 private:
  explicit Store(std::string file) : file_(std::move(file)) {
    if (file_.empty()) CacheReads();
  }
  // Sets the connection up, checks the file and prepares the statements; `what` gets SQLite's words.
  Problem Setup(bool readOnly, std::string& what);
  Problem Failed(int rc, std::string& what);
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
  bool standIn_ = false;
  bool wrote_ = false;
  sqlite3_stmt* get_ = nullptr;
  sqlite3_stmt* set_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
  sqlite3_stmt* deleteAll_ = nullptr;
  sqlite3_stmt* all_ = nullptr;
};

Problem Classify(int rc) {
  switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return Problem::kLocked;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
      return Problem::kDamaged;
    default:  // full, an I/O error, read-only, no permission, cannot open, out of memory
      return Problem::kUnwritable;
  }
}

OpenResult Store::Open(const std::string& file, bool readOnly) {
  OpenResult result;
  std::unique_ptr<Store> store(new Store(file));
  const char* name = file.empty() ? ":memory:" : file.c_str();
  const int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
  const int rc = sqlite3_open_v2(name, &store->db_, flags, nullptr);
  result.problem = rc == SQLITE_OK ? store->Setup(readOnly, result.what) : store->Failed(rc, result.what);
  // Writing the schema version proves the file and its directory take writes.
  if (result.problem == Problem::kNone && !readOnly)
    if (const int wrc = store->Run("PRAGMA user_version = 1"); wrc != SQLITE_OK)
      result.problem = store->Failed(wrc, result.what);
  // A file that reads but takes no writes is handed back so its values can be carried over.
  if (result.problem == Problem::kNone || (result.problem == Problem::kUnwritable && store->all_))
    result.store = std::move(store);
  return result;
}

Problem Store::Failed(int rc, std::string& what) {
  what = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
  return Classify(rc);
}

Problem Store::Setup(bool readOnly, std::string& what) {
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);
  // integrity_check, not quick_check: only it compares each index with its table, and a store
  // this small is read whole in well under a millisecond.
  std::string check;
  int rc = Run("PRAGMA integrity_check(1)", &check);
  if (rc != SQLITE_OK) return Failed(rc, what);
  if (check != "ok") {
    std::replace(check.begin(), check.end(), '\n', ' ');
    what = "integrity check failed: " + check;
    return Problem::kDamaged;
  }
  if (!readOnly &&
      (rc = Run("CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, ivalue "
                "INTEGER, fvalue REAL)")) != SQLITE_OK)
    return Failed(rc, what);
  const std::pair<const char*, sqlite3_stmt**> statements[] = {
      {"SELECT type, ivalue, fvalue FROM prefs WHERE key = ?1", &get_},
      {"INSERT INTO prefs (key, type, ivalue, fvalue) VALUES (?1, ?2, ?3, ?4) ON CONFLICT (key) DO UPDATE SET "
       "type = excluded.type, ivalue = excluded.ivalue, fvalue = excluded.fvalue",
       &set_},
      {"DELETE FROM prefs WHERE key = ?1", &delete_},
      {"DELETE FROM prefs", &deleteAll_},
      {"SELECT key, type, ivalue, fvalue FROM prefs ORDER BY key", &all_},
  };
  for (const auto& [sql, stmt] : statements)
    if ((rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr)) != SQLITE_OK) {
      // A table of the right name but another shape (or none, in a copy) is no settings store.
      if ((rc & 0xff) != SQLITE_ERROR) return Failed(rc, what);
      what = std::string("not a settings store: ") + sqlite3_errmsg(db_);
      return Problem::kDamaged;
    }
  if (file_.empty() || readOnly) return Problem::kNone;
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
  rc = Run(wal_ ? "PRAGMA synchronous = NORMAL" : "PRAGMA synchronous = FULL");
  return rc == SQLITE_OK ? Problem::kNone : Failed(rc, what);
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

int Store::Set(const std::string& key, const Value& value) {
  StatementUse use(set_);
  sqlite3_bind_text(set_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  sqlite3_bind_int(set_, 2, value.isFloat ? kTypeFloat : kTypeInt);
  if (value.isFloat)
    sqlite3_bind_double(set_, 4, value.f);
  else
    sqlite3_bind_int(set_, 3, value.i);
  const int rc = sqlite3_step(set_);
  const bool written = rc == SQLITE_DONE;
  if (!written) Report("save", key);
  Remember(key, value, written);
  wrote_ |= written;
  return written ? SQLITE_OK : rc;
}

int Store::Delete(const std::string& key) {
  StatementUse use(delete_);
  sqlite3_bind_text(delete_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  const int rc = sqlite3_step(delete_);
  const bool written = rc == SQLITE_DONE;
  if (!written) Report("delete", key);
  Remember(key, std::nullopt, written);
  wrote_ |= written;
  return written ? SQLITE_OK : rc;
}

int Store::DeleteAll() {
  StatementUse use(deleteAll_);
  const int rc = sqlite3_step(deleteAll_);
  if (rc != SQLITE_DONE) Report("delete", "all keys");
  knownCount_ = 0;  // done or not, the next reads ask the file
  wrote_ |= rc == SQLITE_DONE;
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

bool Store::WriteCopy(const std::string& to, std::string& why) {
  const std::string temp = to + ".tmp";
  std::error_code ec;
  fs::remove(temp, ec);
  char* sql = sqlite3_mprintf("VACUUM INTO %Q", temp.c_str());
  const int rc = sql ? Run(sql) : SQLITE_NOMEM;
  sqlite3_free(sql);
  if (rc != SQLITE_OK) {
    why = sqlite3_errmsg(db_);
    fs::remove(temp, ec);
    return false;
  }
  return store_files::SyncAndRename(temp, to, why);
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

// `standIn`: the memory takes the place of a file that cannot be written, so nothing set is saved.
std::unique_ptr<Store> OpenMemory(const std::vector<Prefs::Entry>& seed = {}, bool standIn = false) {
  OpenResult opened = Store::Open("");
  if (!opened.store) {
    // Only an out-of-memory SQLite gets here; nothing sensible can run after that.
    Debug::LogError("Prefs: cannot create the in-memory settings store: " + opened.what);
    std::abort();
  }
  for (const Prefs::Entry& e : seed) opened.store->Set(e.key, {e.isFloat, e.intValue, e.floatValue});
  if (standIn) opened.store->SetStandIn();
  return std::move(opened.store);
}

const char* const kNotSaved = "; progress cannot be saved: settings are kept in memory only.";

std::string GoodCopyOf(const std::string& file) { return file + ".good"; }

// The values of a file that passes the checks, read without changing it; empty if it does not.
std::vector<Prefs::Entry> ReadValues(const std::string& file) {
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) return {};
  OpenResult opened = Store::Open(file, true);
  return opened.problem == Problem::kNone ? opened.store->All() : std::vector<Prefs::Entry>();
}

// Refreshes the last good copy from a store that has just passed its checks (or been written
// through them). Failing costs nothing but the copy's freshness: the earlier one stays.
void RefreshGoodCopy(Store& store) {
  std::string why;
  if (!store.WriteCopy(GoodCopyOf(store.file()), why))
    Debug::LogWarning("Prefs: could not refresh the last good copy of '" + store.file() + "' (" + why +
                      "); the earlier copy stays");
}

// The last good copy, checked as the store is, copied in place of `file` (which is not there).
bool RestoreGoodCopy(const std::string& file, std::string& why) {
  const std::string good = GoodCopyOf(file);
  std::error_code ec;
  if (!fs::is_regular_file(good, ec) || fs::file_size(good, ec) == 0) {
    why = "there is no last good copy";
    return false;
  }
  if (OpenResult check = Store::Open(good, true); check.problem != Problem::kNone) {
    why = "the last good copy '" + good + "' is unusable too: " + check.what;
    return false;
  }
  return store_files::CopyDurably(good, file, why);
}

// A file that cannot be written (or is locked) stays exactly as it is; the session plays from its
// values, or the last good copy's, in memory.
std::unique_ptr<Store> KeepInMemory(const std::string& file, OpenResult& opened, const std::string& trouble) {
  std::vector<Prefs::Entry> values;
  std::string from = "its values";
  if (opened.store) {
    values = opened.store->All();
  } else if (opened.problem != Problem::kLocked) {
    values = ReadValues(file);
  }
  opened.store.reset();
  if (values.empty() && !(values = ReadValues(GoodCopyOf(file))).empty())
    from = "the values of the last good copy '" + GoodCopyOf(file) + "'";
  if (values.empty()) from = "default settings";
  std::error_code ec;
  const bool exists = fs::exists(fs::symlink_status(file, ec));
  Debug::LogError("Prefs: settings file '" + file + "' " + trouble + (exists ? "; it is left as it is" : "") +
                  "; the game plays from " + from + kNotSaved);
  return OpenMemory(values, true);
}

// Sets a damaged or empty file aside (or finds it gone), puts the last good copy in its place if
// there is a usable one, and opens the result; `trouble` says what was wrong, for the log.
std::unique_ptr<Store> Recover(const std::string& file, const std::string& trouble) {
  const std::string head = "Prefs: settings file '" + file + "' " + trouble;
  std::error_code ec;
  std::string done;
  if (fs::exists(fs::symlink_status(file, ec))) {
    std::string aside;
    if (!store_files::MoveAside(file, aside, ec)) {
      Debug::LogError(head + " and could not be moved aside (" + ec.message() + ")" + kNotSaved);
      return OpenMemory(ReadValues(GoodCopyOf(file)), true);
    }
    done = "; moved it to '" + aside + "'";
  } else {
    // A log or journal left from a file that is gone would be played into the copy put back.
    for (const char* suffix : {"-journal", "-wal", "-shm"}) fs::remove(file + suffix, ec);
  }
  std::string why;
  const bool restored = RestoreGoodCopy(file, why);
  OpenResult fresh = Store::Open(file);
  if (fresh.problem != Problem::kNone) {
    Debug::LogError(head + done + "; cannot create a new settings file in its place (" + fresh.what + ")" + kNotSaved);
    return OpenMemory(ReadValues(GoodCopyOf(file)), true);
  }
  if (restored) {
    Debug::LogError(head + done + " and restored the last good copy '" + GoodCopyOf(file) + "'.");
  } else {
    Debug::LogError(head + done + " and started with default settings (" + why + ").");
  }
  return std::move(fresh.store);
}

std::unique_ptr<Store> OpenOrRecover(const std::string& file) {
  std::error_code ec;
  const bool exists = fs::exists(fs::symlink_status(file, ec));
  const fs::file_status status = fs::status(file, ec);
  if (!exists) {
    // A first launch, or a store deleted while its last good copy stayed.
    std::error_code goodEc;
    if (fs::exists(fs::symlink_status(GoodCopyOf(file), goodEc))) return Recover(file, "is missing");
  } else if (fs::is_directory(status)) {
    return Recover(file, "is not a file");
  } else if (fs::is_regular_file(status) && fs::file_size(file, ec) == 0) {
    return Recover(file, "is empty (0 bytes)");
  }
  OpenResult opened = Store::Open(file);
  switch (opened.problem) {
    case Problem::kNone:
      RefreshGoodCopy(*opened.store);
      return std::move(opened.store);
    case Problem::kLocked:
      return KeepInMemory(file, opened, "is locked by another program (" + opened.what + ")");
    case Problem::kUnwritable:
      return KeepInMemory(file, opened, (exists ? "cannot be written (" : "cannot be created (") + opened.what + ")");
    case Problem::kDamaged:
      break;
  }
  return Recover(file, "is corrupt or not a settings store (" + opened.what + ")");
}

// The engine's settings: its store, and the lock on the data folder held while a store is open
// there (two games writing one folder would each overwrite the other's progress without a word).
// Both go with the engine: the store is closed, then the lock released. The lock is an flock on
// a descriptor of our own, so a second engine of this process on the same folder is turned away
// like another process.
struct PrefsState {
  std::unique_ptr<Store> store;
  int lockFd = -1;
  int lostWrites = 0;            // writes since Open that did not reach the file
  bool lastWriteFailed = false;  // the file refused the latest write
  ~PrefsState() { Close(); }
  void Close() {
    store.reset();
    if (lockFd >= 0) ::close(lockFd);  // closing drops the flock
    lockFd = -1;
    lostWrites = 0;
    lastWriteFailed = false;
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

// Makes one change. A lock held a while by another program costs only this change; a file that
// refuses it for good (full disk, I/O error, read-only, damaged) is left as it is from here on,
// and the session goes on in memory from what the file holds plus this change. Either way the
// change is not saved, and the answer says so.
template <class Change>
bool Write(Change change) {
  PrefsState& state = State();
  Store& store = Active();
  const int rc = change(store);
  if (store.standIn()) {
    ++state.lostWrites;
    return false;
  }
  state.lastWriteFailed = rc != SQLITE_OK;
  if (rc == SQLITE_OK) return true;
  ++state.lostWrites;
  if (Classify(rc) == Problem::kLocked || store.file().empty()) return false;
  const std::vector<Prefs::Entry> values = store.All();
  Debug::LogError("Prefs: settings file '" + store.file() + "' stopped taking writes (" + sqlite3_errstr(rc) +
                  "); it is left as it is, the game plays on from its values" + kNotSaved);
  state.store = OpenMemory(values, true);
  change(*state.store);
  return false;
}

}  // namespace

void Prefs::Open(const std::string& dataDir) {
  Close();
  if (dataDir.empty()) return;
  std::error_code ec;
  fs::create_directories(dataDir, ec);
  if (ec) {
    Debug::LogError("Prefs: cannot create the data directory '" + dataDir + "' (" + ec.message() + ")" + kNotSaved);
    Slot() = OpenMemory({}, true);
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
      Debug::LogError("Prefs: the data folder '" + dataDir + "' is in use by another running game" + kNotSaved);
      Slot() = OpenMemory(ReadValues(file), true);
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

void Prefs::Close() {
  // What this session wrote becomes the last good copy (the file passed its checks at Open).
  if (Store* store = Slot().get(); store && !store->standIn() && !store->file().empty() && store->wrote())
    RefreshGoodCopy(*store);
  State().Close();
}

bool Prefs::CanSave() {
  const PrefsState& state = State();
  return !(state.store && state.store->standIn()) && !state.lastWriteFailed;
}

int Prefs::LostWrites() { return State().lostWrites; }

std::string Prefs::FilePath() { return Slot() ? Slot()->file() : std::string(); }

int Prefs::GetInt(const std::string& key, int defaultValue) {
  const std::optional<Value> v = Active().Get(key);
  return v && !v->isFloat ? v->i : defaultValue;
}

float Prefs::GetFloat(const std::string& key, float defaultValue) {
  const std::optional<Value> v = Active().Get(key);
  return v && v->isFloat ? v->f : defaultValue;
}

bool Prefs::SetInt(const std::string& key, int value) {
  return Write([&](Store& store) { return store.Set(key, {false, value, 0.0f}); });
}

bool Prefs::SetFloat(const std::string& key, float value) {
  if (!std::isfinite(value)) {
    Debug::LogError("Prefs: refused to store " + std::to_string(value) + " under '" + key +
                    "': not a finite number; the key keeps its old value.");
    return false;
  }
  return Write([&](Store& store) { return store.Set(key, {true, 0, value}); });
}

bool Prefs::HasKey(const std::string& key) { return Active().Get(key).has_value(); }
bool Prefs::DeleteKey(const std::string& key) {
  return Write([&](Store& store) { return store.Delete(key); });
}
bool Prefs::DeleteAll() {
  return Write([](Store& store) { return store.DeleteAll(); });
}
std::vector<Prefs::Entry> Prefs::All() { return Active().All(); }

}  // namespace engine
