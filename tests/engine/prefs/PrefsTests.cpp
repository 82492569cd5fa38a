/*
 * Exercises a small store of int and float settings kept in a SQLite file, prefs.sqlite, inside a
 * data folder. A fixture gives each test a temporary folder and an engine; a typical test opens
 * the store, sets values, closes and reopens it, and reads them back, so what it sees came through
 * the file. Other tests spoil, lock or write-protect the file from outside, then look at three
 * things: the values still readable, the messages in the Debug history, and the files moved aside.
 * The store has to be closed before a test changes its file directly, since an open store holds
 * the folder's lock and keeps a log beside the file.
 */
#include "engine/prefs/Prefs.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <climits>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <thread>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "tests/support/TempDir.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes as they are. A file that cannot be opened gives an empty string, the
// same as an empty file.
std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Replaces whatever the file held. The stream is a temporary, so it is flushed and closed before
// the function returns and the next Open sees all the bytes.
void WriteBytes(const fs::path& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }

// Runs SQL on a file with a connection of the test's own, as another program editing it would.
void RunSql(const fs::path& file, const char* sql) {
  sqlite3* db = nullptr;
  // Creates the file if there is none, which is how some tests build a store of their own from
  // nothing. A failed ASSERT leaves only this helper; the calling test goes on.
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
  // On success `error` is still null, and sqlite3_free accepts null.
  sqlite3_free(error);
  sqlite3_close(db);
}

// Runs `body` in a child process that cannot ignore file permissions the way root can; returns its
// exit code (0: every check in the body held).
int RunUnprivileged(const std::function<int()>& body) {
  // The child inherits a copy of any unwritten stdio text; flushing first keeps it from being
  // printed twice.
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    constexpr uid_t kNobody = 65534;
    // The group goes first: once the user is no longer root, setgid would be refused. Exit code
    // 100 means the rights could not be dropped, so the body never ran.
    if (geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(100);
    // _exit skips destructors and exit handlers, so the child's copy of the fixture does not clean
    // up the folder the parent is still using.
    _exit(body());
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // 101 stands for a child that a signal ended. The body's own result bits add up to at most 31,
  // so neither 100 nor 101 can be mistaken for them.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 101;
}

// A real store file with enough keys to span several pages.
void FillStore(const fs::path& file) {
  Prefs::Open(file.parent_path().string());
  // Each key is 37 characters plus its number, about 16 kB of key text over the 400 rows; row
  // overhead takes the file past the four 4096-byte pages DamagedPage asks for.
  for (int i = 0; i < 400; ++i) Prefs::SetInt("a_rather_long_key_name_to_fill_pages_" + std::to_string(i), i);
  // Closing brings the rows into the main file and frees the folder, so the callers can damage the
  // file and the test can open it again.
  Prefs::Close();
}

// The fixture leaves the store unopened, so a test can first put a bad file, a directory or a
// prepared table at `file_`. GoogleTest builds a new fixture for each test, so no values or log
// messages carry over.
class PrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    file_ = dir_ / "prefs.sqlite";
    Debug::SetEchoToStdout(false);
  }

  // Close forgets the values held in memory, so reads after this call show what the file holds.
  void Reopen() {
    Prefs::Close();
    Prefs::Open(dir_.string());
  }

  // Files the store moved aside, sorted by name.
  std::vector<fs::path> AsideFiles() const {
    // The whole name has to match, so a side file that ends in -journal or -wal is not counted as
    // another bad store. The optional last number allows for several files with the same digits
    // before it.
    static const std::regex name(R"(prefs\.sqlite\.corrupt-\d{8}-\d{6}(-\d+)?)");
    std::vector<fs::path> found;
    for (const fs::directory_entry& e : fs::directory_iterator(dir_))
      if (std::regex_match(e.path().filename().string(), name)) found.push_back(e.path());
    std::sort(found.begin(), found.end());
    return found;
  }

  // `dir_` is initialised from `temp_`, so `temp_` must stay declared above it. Members are
  // destroyed in reverse order, which is what lets `engine_`, the last one, go first.
  tests::TempDir temp_{"pathfall-prefs"};
  fs::path dir_ = temp_.path();
  fs::path file_;
  Engine engine_;  // the store and the log are its; it closes the store before the folder goes
};

TEST_F(PrefsTest, ValuesAndAwkwardKeysSurviveReopenBitForBit) {
  // The int limits, an empty key, quotes, SQL text and non-ASCII letters would each show a key or
  // value mangled on its way into a statement. The explicit length of 10 keeps the part after the
  // embedded NUL; without it the key would be just "nul".
  const std::vector<std::pair<std::string, int>> ints = {{"k_lastPlayedStage", 3},
                                                         {"min", INT_MIN},
                                                         {"max", INT_MAX},
                                                         {"", -1},
                                                         {"it's \"quoted\"", 7},
                                                         {"x'); DROP TABLE prefs; --", 8},
                                                         {std::string("nul\0inside", 10), 9},
                                                         {"ключ ✓", 10}};
  // 0.1 has no exact binary form, 1e-45f becomes the smallest positive float, and -FLT_MAX is the
  // lowest finite one, so rounding or flushing to zero on the way through the file would show.
  const std::vector<std::pair<std::string, float>> floats = {
      {"lastFillAmount", 0.25f}, {"tenth", 0.1f}, {"tiny", 1e-45f}, {"big", -FLT_MAX}};
  Prefs::Open(dir_.string());
  EXPECT_EQ(Prefs::FilePath(), file_.string());
  for (const auto& [key, value] : ints) Prefs::SetInt(key, value);
  for (const auto& [key, value] : floats) Prefs::SetFloat(key, value);
  Reopen();

  // The default 12345 is none of the stored values, so a lost key cannot pass for a kept one.
  for (const auto& [key, value] : ints) EXPECT_EQ(Prefs::GetInt(key, 12345), value) << key;
  for (const auto& [key, value] : floats)
    EXPECT_EQ(std::bit_cast<uint32_t>(Prefs::GetFloat(key, 12345.0f)), std::bit_cast<uint32_t>(value)) << key;

  const std::vector<Prefs::Entry> all = Prefs::All();
  ASSERT_EQ(all.size(), ints.size() + floats.size());
  // Strictly ascending keys prove both the order and that no key is listed twice.
  for (size_t i = 1; i < all.size(); ++i) EXPECT_LT(all[i - 1].key, all[i].key);
  for (const Prefs::Entry& e : all) {
    const bool isFloat = std::any_of(floats.begin(), floats.end(), [&](const auto& f) { return f.first == e.key; });
    EXPECT_EQ(e.isFloat, isFloat) << e.key;
    // An entry fills the field of its own type and leaves the other at zero.
    EXPECT_EQ(e.intValue, isFloat ? 0 : Prefs::GetInt(e.key)) << e.key;
    EXPECT_EQ(e.floatValue, isFloat ? Prefs::GetFloat(e.key) : 0.0f) << e.key;
  }
  EXPECT_TRUE(Debug::History().empty()) << Debug::History().front();
}

TEST_F(PrefsTest, AKeyReadAsTheOtherTypeGivesTheDefault) {
  Prefs::Open(dir_.string());
  EXPECT_EQ(Prefs::GetInt("missing"), 0);
  EXPECT_EQ(Prefs::GetFloat("missing"), 0.0f);
  EXPECT_EQ(Prefs::GetInt("missing", -1), -1);
  EXPECT_FALSE(Prefs::HasKey("missing"));

  Prefs::SetFloat("fill", 2.5f);
  Prefs::SetInt("stage", 4);
  // The stored 2.5 is not converted to 2: a key of the other type counts as missing here, although
  // HasKey still finds it.
  EXPECT_EQ(Prefs::GetInt("fill", 7), 7);
  EXPECT_EQ(Prefs::GetFloat("stage", 1.5f), 1.5f);
  EXPECT_TRUE(Prefs::HasKey("fill"));

  // Setting the other type replaces the value and its type.
  Prefs::SetInt("fill", 9);
  // Shows that the change of type reached the file and not only the values in memory.
  Reopen();
  EXPECT_EQ(Prefs::GetInt("fill"), 9);
  EXPECT_EQ(Prefs::GetFloat("fill", -1.0f), -1.0f);
}

TEST_F(PrefsTest, NonFiniteFloatsAreRefusedAndKeepTheOldValue) {
  Prefs::Open(dir_.string());
  for (float bad : {NAN, INFINITY, -INFINITY}) {
    // Each round starts from a good value and an empty log, so the message naming 'fill' must come
    // from the refused write of that round.
    Prefs::SetFloat("fill", 0.5f);
    Debug::ClearHistory();
    Prefs::SetFloat("fill", bad);
    EXPECT_EQ(Prefs::GetFloat("fill"), 0.5f) << bad;
    EXPECT_TRUE(Debug::HistoryContains("'fill'")) << bad;
  }
}

TEST_F(PrefsTest, DeletesArePersisted) {
  Prefs::Open(dir_.string());
  Prefs::SetInt("a", 1);
  Prefs::SetFloat("b", 2.0f);
  Prefs::SetInt("c", 3);
  Prefs::DeleteKey("b");
  // Deleting a key that has no row must leave the other rows alone; the reads after Reopen check
  // that.
  Prefs::DeleteKey("never-set");
  Reopen();
  EXPECT_FALSE(Prefs::HasKey("b"));
  EXPECT_EQ(Prefs::GetInt("a"), 1);
  EXPECT_EQ(Prefs::GetInt("c"), 3);
  Prefs::DeleteAll();
  Reopen();
  EXPECT_TRUE(Prefs::All().empty());
}

TEST_F(PrefsTest, WithoutAFileValuesLiveInMemoryOnly) {
  // Before any Open.
  Prefs::SetInt("early", 5);
  EXPECT_EQ(Prefs::GetInt("early"), 5);
  EXPECT_EQ(Prefs::FilePath(), "");

  // A data directory that cannot exist: its parent is a file.
  WriteBytes(dir_ / "plain-file", "x");
  const std::string badDir = (dir_ / "plain-file" / "data").string();
  Prefs::Open(badDir);
  EXPECT_TRUE(Debug::HistoryContains(badDir));
  EXPECT_TRUE(Debug::HistoryContains("memory only"));
  EXPECT_EQ(Prefs::FilePath(), "");
  // A failed Open still starts a fresh store, so the value set before it is gone.
  EXPECT_FALSE(Prefs::HasKey("early"));
  Prefs::SetFloat("fill", 0.75f);
  EXPECT_EQ(Prefs::GetFloat("fill"), 0.75f);

  Prefs::Close();
  EXPECT_FALSE(Prefs::HasKey("fill"));
}

using PrefsDeathTest = PrefsTest;

// EXPECT_EXIT runs the block in a child process, and SIGKILL lets no destructor or Close run
// there. The values can only be found afterwards if each Set had already reached the file when it
// returned.
TEST_F(PrefsDeathTest, AWriteSurvivesTheProcessBeingKilled) {
  EXPECT_EXIT(
      {
        Prefs::Open(dir_.string());
        Prefs::SetInt("k_cumulativeStages", 42);
        Prefs::SetFloat("lastFillAmount", 0.5f);
        std::raise(SIGKILL);
      },
      ::testing::KilledBySignal(SIGKILL), "");
  Prefs::Open(dir_.string());
  EXPECT_EQ(Prefs::GetInt("k_cumulativeStages"), 42);
  EXPECT_EQ(Prefs::GetFloat("lastFillAmount"), 0.5f);
}

// One way of spoiling the store file. `name` becomes part of the test's name, so it may hold only
// letters, digits and underscores and must be unique; `make` is a plain function pointer, so its
// lambdas cannot capture anything.
struct BadFile {
  const char* name;
  void (*make)(const fs::path& file);
};

// Lets GoogleTest show the case by name instead of dumping the struct's raw bytes.
void PrintTo(const BadFile& bad, std::ostream* out) { *out << bad.name; }

class PrefsBadFileTest : public PrefsTest, public ::testing::WithParamInterface<BadFile> {};

const BadFile kBadFiles[] = {
    {"NotADatabase", [](const fs::path& f) { WriteBytes(f, std::string(3000, 'z')); }},
    {"DamagedPage",
     [](const fs::path& f) {
       FillStore(f);
       std::string bytes = ReadBytes(f);
       ASSERT_GT(bytes.size(), 4u * 4096);
       // Overwrites the third page, bytes 8192 to 12287. The first page, with SQLite's header,
       // stays intact, so the file still looks like a database until its contents are read.
       std::fill(bytes.begin() + 2 * 4096, bytes.begin() + 3 * 4096, '\xAA');
       WriteBytes(f, bytes);
     }},
    {"Truncated",
     [](const fs::path& f) {
       FillStore(f);
       // Cuts the file to its first two pages, while the header in page one still describes the
       // longer file.
       fs::resize_file(f, 2 * 4096);
     }},
    {"OtherTableShape", [](const fs::path& f) { RunSql(f, "CREATE TABLE prefs (name TEXT, data BLOB);"); }},
    {"IsADirectory", [](const fs::path& f) { fs::create_directory(f); }},
};

TEST_P(PrefsBadFileTest, IsMovedAsideAndANewStoreStarts) {
  GetParam().make(file_);
  // Taken before Open so the moved file can be compared byte for byte. The directory case has no
  // bytes to read, so `before` stays empty and that comparison is skipped.
  const std::string before = fs::is_regular_file(file_) ? ReadBytes(file_) : "";
  // FillStore has used the store in some cases; clearing here makes the single message expected
  // below the one from this Open.
  Debug::ClearHistory();
  Prefs::Open(dir_.string());

  const std::vector<fs::path> aside = AsideFiles();
  ASSERT_EQ(aside.size(), 1u);
  if (!before.empty()) {
    EXPECT_EQ(ReadBytes(aside[0]), before) << "the bad file must be kept as it was";
  }
  ASSERT_EQ(Debug::History().size(), 1u);
  const std::string& message = Debug::History()[0];
  EXPECT_NE(message.find(file_.string()), std::string::npos) << message;
  EXPECT_NE(message.find(aside[0].string()), std::string::npos) << message;

  // The new store is a real file that starts empty.
  EXPECT_EQ(Prefs::FilePath(), file_.string());
  EXPECT_TRUE(Prefs::All().empty());
  Prefs::SetInt("k_lastPlayedStage", 2);
  Reopen();
  EXPECT_EQ(Prefs::GetInt("k_lastPlayedStage"), 2);
  // The second open accepted the new store: nothing more was moved aside.
  EXPECT_EQ(AsideFiles().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Prefs, PrefsBadFileTest, ::testing::ValuesIn(kBadFiles),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrefsTest, EveryBadCopyIsKept) {
  for (int round = 0; round < 3; ++round) {
    Prefs::Close();
    // From the second round on, this overwrites the fresh store that the previous round's Open
    // created.
    WriteBytes(file_, "garbage " + std::to_string(round));
    Prefs::Open(dir_.string());
  }
  const std::vector<fs::path> aside = AsideFiles();
  ASSERT_EQ(aside.size(), 3u);
  std::vector<std::string> contents;
  for (const fs::path& p : aside) contents.push_back(ReadBytes(p));
  // The file names sort as text, which need not be the order in which the files were moved, so the
  // contents are compared in an order of their own.
  std::sort(contents.begin(), contents.end());
  EXPECT_EQ(contents, (std::vector<std::string>{"garbage 0", "garbage 1", "garbage 2"}));
}

TEST_F(PrefsTest, SideFilesMoveWithTheBadFile) {
  // SQLite plays back or drops the side files of anything it can read, so only a file it cannot
  // open at all still has them when it is moved.
  fs::create_directory(file_);
  WriteBytes(dir_ / "prefs.sqlite-journal", "journal");
  WriteBytes(dir_ / "prefs.sqlite-wal", "wal");
  Prefs::Open(dir_.string());
  const std::vector<fs::path> aside = AsideFiles();
  ASSERT_EQ(aside.size(), 1u);
  // SQLite pairs a side file with its database by name, so each must take the database's new name
  // plus its old suffix.
  EXPECT_EQ(ReadBytes(aside[0].string() + "-journal"), "journal");
  EXPECT_EQ(ReadBytes(aside[0].string() + "-wal"), "wal");
  // The new store's own log may sit beside it while it is open; the old one went with the bad file.
  EXPECT_FALSE(fs::exists(dir_ / "prefs.sqlite-wal") && ReadBytes(dir_ / "prefs.sqlite-wal") == "wal");
  Prefs::SetInt("a", 1);
  Reopen();
  EXPECT_EQ(Prefs::GetInt("a"), 1);
}

TEST_F(PrefsTest, RowsHoldingNoValidValueReadAsAbsent) {
  // Type 0 is an int and 1 a float. 1e300 is too large for a float, 5000000000 does not fit in 32
  // bits, 7 is no known type, 'abc' stays text even in an INTEGER column, and 'none' has no value
  // at all; only 'good' can be read.
  RunSql(file_,
         "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, ivalue INTEGER, fvalue REAL);"
         "INSERT INTO prefs VALUES ('huge', 1, NULL, 1e300), ('wide', 0, 5000000000, NULL),"
         " ('kind', 7, 1, 1.0), ('text', 0, 'abc', NULL), ('none', 1, NULL, NULL), ('good', 0, 42, NULL);");
  Prefs::Open(dir_.string());
  for (const char* key : {"huge", "wide", "kind", "text", "none"}) {
    EXPECT_EQ(Prefs::GetInt(key, -5), -5) << key;
    EXPECT_EQ(Prefs::GetFloat(key, -5.0f), -5.0f) << key;
    EXPECT_FALSE(Prefs::HasKey(key)) << key;
    EXPECT_TRUE(Debug::HistoryContains(std::string("'") + key + "'")) << key;
  }
  const std::vector<Prefs::Entry> all = Prefs::All();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].key, "good");
  EXPECT_EQ(all[0].intValue, 42);
  EXPECT_TRUE(AsideFiles().empty()) << "a few bad rows are no reason to drop the file";
}

TEST_F(PrefsTest, AFileLockedByAnotherProgramIsLeftInPlace) {
  Prefs::Open(dir_.string());
  Prefs::SetInt("k_cumulativeStages", 6);
  Prefs::Close();

  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file_.c_str(), &other), SQLITE_OK);
  // The exclusive transaction takes its lock at BEGIN, without having to write anything.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  Debug::ClearHistory();
  Prefs::Open(dir_.string());  // waits for the lock, then gives up
  EXPECT_TRUE(Debug::HistoryContains("locked"));
  // The store runs without a file. A locked file is not a damaged one, so it must not be moved
  // aside.
  EXPECT_EQ(Prefs::FilePath(), "");
  EXPECT_TRUE(AsideFiles().empty());
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);

  // The session above never had the file, so the stored 6 appears only after opening again, with
  // the lock released.
  Reopen();
  EXPECT_EQ(Prefs::GetInt("k_cumulativeStages"), 6);
}

// Reads are answered from memory; a write the file refused must not show in them.
TEST_F(PrefsTest, AWriteTheFileRefusedIsNotReadBack) {
  Prefs::Open(dir_.string());
  Prefs::SetInt("k_cumulativeStages", 6);
  Prefs::SetFloat("k_volume", 0.5f);
  EXPECT_EQ(Prefs::GetInt("k_cumulativeStages"), 6);
  EXPECT_EQ(Prefs::GetFloat("k_volume"), 0.5f);

  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file_.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  Prefs::SetInt("k_cumulativeStages", 7);  // waits for the lock, then gives up
  Prefs::DeleteKey("k_volume");
  EXPECT_TRUE(Debug::HistoryContains("could not save 'k_cumulativeStages'"));
  EXPECT_TRUE(Debug::HistoryContains("could not delete 'k_volume'"));
  // Both refused changes leave memory as it was: the 7 is not shown, and the deleted key is still
  // there.
  EXPECT_EQ(Prefs::GetInt("k_cumulativeStages"), 6);
  EXPECT_EQ(Prefs::GetFloat("k_volume"), 0.5f);
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);

  // The same open store saves again once the lock is gone, with no reopen in between.
  Prefs::SetInt("k_cumulativeStages", 8);
  Prefs::SetFloat("k_volume", -0.0f);
  EXPECT_EQ(Prefs::GetInt("k_cumulativeStages"), 8);
  // SQLite stores negative zero as plain zero, and the value read from memory has to agree with
  // that. The two compare equal, so only the sign bit can tell them apart.
  EXPECT_FALSE(std::signbit(Prefs::GetFloat("k_volume", 1.0f)));
  Reopen();
  EXPECT_EQ(Prefs::GetInt("k_cumulativeStages"), 8);
  EXPECT_EQ(Prefs::GetFloat("k_volume", 1.0f), 0.0f);
}

TEST_F(PrefsTest, AFileThatTakesNoWritesKeepsItsValues) {
  struct Case {
    fs::perms file, dir;
    bool newFile;  // whether the values can move to a new file, or only to memory
  };
  using P = fs::perms;
  const P readable = P::owner_all | P::group_read | P::others_read | P::group_exec | P::others_exec;
  const Case cases[] = {
      {P::owner_read | P::group_read | P::others_read, P::all, true},     // read-only file
      {P::owner_read | P::group_read | P::others_read, readable, false},  // ... in a read-only directory
      {P::all, readable, false},                                          // no room for a journal
  };
  for (const Case& c : cases) {
    Prefs::Close();
    // Empties the folder, files moved aside in the last round included, so that the count of one
    // aside file belongs to this round alone.
    for (const fs::directory_entry& e : fs::directory_iterator(dir_)) fs::remove_all(e.path());
    Prefs::Open(dir_.string());
    Prefs::SetInt("k_cumulativeStages", 6);
    Prefs::SetFloat("lastFillAmount", 0.5f);
    Prefs::Close();
    fs::permissions(file_, c.file);
    fs::permissions(dir_, c.dir);
    // A GoogleTest failure in the child would not reach the parent, so each check sets a bit of
    // the exit code instead. A result of 5, for example, is 1 + 4: wrong values and no "cannot be
    // written" message.
    const int failed = RunUnprivileged([&] {
      Debug::ClearHistory();
      Prefs::Open(dir_.string());
      int bad = 0;
      if (Prefs::GetInt("k_cumulativeStages") != 6 || Prefs::GetFloat("lastFillAmount") != 0.5f) bad |= 1;
      // With a writable folder the store ends up at the usual path in a new file, and the
      // read-only one is moved aside; otherwise it has no file.
      if (Prefs::FilePath() != (c.newFile ? file_.string() : "")) bad |= 2;
      if (!Debug::HistoryContains("cannot be written")) bad |= 4;
      if (!c.newFile && !Debug::HistoryContains("memory only")) bad |= 8;
      if (c.newFile && AsideFiles().size() != 1) bad |= 16;
      return bad;
    });
    // Gives back write access to the folder, without which the next round could not empty it.
    fs::permissions(dir_, P::owner_all);
    EXPECT_EQ(failed, 0) << "case with newFile=" << c.newFile;
  }
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

TEST_F(PrefsTest, ASecondGameOnTheSameFolderSaysSoAndSavesNothing) {
  Prefs::Open(dir_.string());
  Prefs::SetInt("k_cumulativeStages", 5);
  Prefs::Close();
  // The other game: a lock held on the folder by another open file, as another process holds it.
  Prefs::Open(dir_.string());
  // Opened without O_CREAT, so this also shows that the store made prefs.lock. A flock belongs to
  // the open file, not the process, which is why this descriptor can compete with the store from
  // within one process.
  const int other = ::open((dir_ / "prefs.lock").c_str(), O_RDWR);
  ASSERT_GE(other, 0);
  EXPECT_NE(::flock(other, LOCK_EX | LOCK_NB), 0) << "the open store holds the folder";
  Prefs::Close();
  // The same request that failed a moment ago succeeds, because Close released the folder.
  ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);

  Debug::ClearHistory();
  Prefs::Open(dir_.string());
  EXPECT_TRUE(Debug::HistoryContains("in use by another running game")) << "never silently";
  EXPECT_EQ(Prefs::GetInt("k_cumulativeStages"), 5) << "plays from the stored values";
  // Accepted in memory only; the last check finds the 5 still in the file.
  Prefs::SetInt("k_cumulativeStages", 6);
  Prefs::Close();
  ::close(other);

  Prefs::Open(dir_.string());
  EXPECT_EQ(Prefs::GetInt("k_cumulativeStages"), 5) << "the second game saved nothing";
}

// The store and the folder's lock are the engine's: a second engine of the same process is a
// second game (turned away from the folder), and when an engine goes its file is closed and the
// folder is free again.
TEST_F(PrefsTest, TheStoreAndTheFolderLockGoWithTheirEngine) {
  {
    // The static Prefs and Debug calls go to the newest engine on the thread. `first` hides the
    // fixture's engine, `second` hides `first`, and each gives way to the one before it when its
    // scope ends.
    Engine first;
    Debug::SetEchoToStdout(false);
    Prefs::Open(dir_.string());
    Prefs::SetInt("k_cumulativeStages", 5);
    {
      Engine second;
      Debug::SetEchoToStdout(false);
      EXPECT_EQ(Prefs::FilePath(), "");
      EXPECT_FALSE(Prefs::HasKey("k_cumulativeStages")) << "a new engine starts from an empty store";
      Prefs::Open(dir_.string());
      EXPECT_TRUE(Debug::HistoryContains("in use by another running game"));
      EXPECT_EQ(Prefs::GetInt("k_cumulativeStages"), 5);
      Prefs::SetInt("k_cumulativeStages", 6);
    }
    // Back to the first engine, whose own value the second engine's 6 never touched.
    EXPECT_EQ(Prefs::GetInt("k_cumulativeStages"), 5);
    EXPECT_TRUE(fs::exists(dir_ / "prefs.sqlite-wal")) << "open, the store keeps its log beside it";
  }
  // SQLite removes this log when the last connection closes cleanly, so its absence shows the
  // engine's destructor closed the store.
  EXPECT_FALSE(fs::exists(dir_ / "prefs.sqlite-wal")) << "the engine closed its store";
  const int other = ::open((dir_ / "prefs.lock").c_str(), O_RDWR);
  ASSERT_GE(other, 0);
  // This lock has to be dropped before the Open below, or the fixture's engine would itself be
  // turned away from the folder.
  EXPECT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0) << "the engine let go of the folder";
  ::close(other);

  EXPECT_EQ(Prefs::FilePath(), "") << "this engine's store was never the file";
  Prefs::Open(dir_.string());
  EXPECT_EQ(Prefs::GetInt("k_cumulativeStages"), 5);
  // The "in use" message went to the second engine's log, so the fixture's own log is still empty.
  EXPECT_TRUE(Debug::History().empty()) << Debug::History().front();
}

// Engines on two threads each write and read a store of their own at the same time.
TEST_F(PrefsTest, EnginesOnTwoThreadsKeepTheirOwnValues) {
  // Each thread writes only its own element, and the elements are read after both joins, so no
  // lock is needed.
  int mismatches[2] = {0, 0};
  auto play = [&](int id) {
    // Has to be created on the thread that uses it. It opens no file, so its values live in
    // memory.
    Engine engine;
    for (int i = 0; i < 500; ++i) {
      // Thread 0 writes 0 to 499 and thread 1 writes 1000 to 1499. The ranges do not overlap, so
      // reading the other thread's value counts as a mismatch.
      Prefs::SetInt("k_lastPlayedStage", id * 1000 + i);
      if (Prefs::GetInt("k_lastPlayedStage") != id * 1000 + i) ++mismatches[id];
    }
  };
  std::thread a(play, 0), b(play, 1);
  a.join();
  b.join();
  EXPECT_EQ(mismatches[0], 0);
  EXPECT_EQ(mismatches[1], 0);
  // The main thread's engine saw none of the writes.
  EXPECT_FALSE(Prefs::HasKey("k_lastPlayedStage"));
}

}  // namespace
}  // namespace engine
