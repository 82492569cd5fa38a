// The real game on a data folder whose disk fills up: a small tmpfs, filled to its last block at
// launch or during a stage. No stored pass may be lost, no pass may be reported that was not
// stored, the player must see that progress cannot be saved, and the run must not exit 0.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/Verify.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/prefs/Prefs.h"
#include "game/app/GameApp.h"
#include "game/flow/GameManager.h"
#include "tests/app/RunTools.h"

namespace app {
namespace {

namespace fs = std::filesystem;
using engine::Prefs;
using game::GameManager;

const std::string kContent = PATHFALL_CONTENT_DIR;

std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Watches the stage's "cannot be saved" line frame by frame, and fills the disk at `fillFrame`.
class SaveLineWatcher : public game::RunObserver {
 public:
  explicit SaveLineWatcher(std::function<void()> fill = nullptr, int fillFrame = -1)
      : fill_(std::move(fill)), fillFrame_(fillFrame) {}
  void OnFrameDone(int frame, float /*dt*/) override {
    if (frame == fillFrame_ && fill_) fill_();
    engine::GameObject* warning = engine::GameObject::Find("SaveWarning");
    if (!warning) return;
    if (firstSeen < 0) firstSeen = frame;
    shownLast = false;
    for (engine::Transform* child : warning->transform()->children()) shownLast |= child->gameObject()->activeSelf();
    if (shownLast && firstShown < 0) firstShown = frame;
  }
  int firstSeen = -1;      // the first frame with a stage interface
  int firstShown = -1;     // the first frame that showed the line; −1: none did
  bool shownLast = false;  // the last frame with a stage showed it

 private:
  std::function<void()> fill_;
  int fillFrame_;
};

class FullDiskScenario : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::mount("tmpfs", dir_.string().c_str(), "tmpfs", 0, "size=1m") != 0)
      GTEST_SKIP() << "cannot mount a small tmpfs on " << dir_.string() << " (" << std::strerror(errno)
                   << "); the full-disk scenario needs a machine that allows it (root)";
    mounted_ = true;
  }
  void TearDown() override {
    if (mounted_) ::umount2(dir_.string().c_str(), MNT_DETACH);
  }

  void FillDisk() {
    const int fd = ::open((dir_ / "filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    const std::vector<char> block(4096, 'x');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    ::close(fd);
  }
  void FreeDisk() { fs::remove(dir_ / "filler"); }

  // The store as the next launch finds it.
  int Stored(const std::string& key) {
    engine::Engine owner;
    engine::Debug::SetEchoToStdout(false);
    Prefs::Open(dir_.string());
    const int value = Prefs::GetInt(key, -1);
    Prefs::Close();
    return value;
  }

  // One headless run of the stored stage; returns its exit status and keeps its log.
  int Play(const std::string& script, SaveLineWatcher& watcher, int frames = -1) {
    game::GameOptions options = StageRunOptions(kContent, dir_.string(), script);
    options.frames = frames;
    game::GameApp game(options);
    game.SetObserver(&watcher);
    const int status = game.Run();
    engine::Engine::Current current(game.engine());
    log_ = engine::Debug::History();
    return status;
  }
  bool Logged(const std::string& text) const {
    for (const std::string& line : log_)
      if (line.find(text) != std::string::npos) return true;
    return false;
  }
  bool SetAside() const {
    for (const fs::directory_entry& e : fs::directory_iterator(dir_.path()))
      if (e.path().filename().string().find(".corrupt-") != std::string::npos) return true;
    return false;
  }

  testing::TempDir dir_{"pathfall-full-disk"};
  bool mounted_ = false;
  std::vector<std::string> log_;
};

TEST_F(FullDiskScenario, NoStoredPassIsLostAndNoneIsReportedThatWasNotStored) {
  const int stage1 = testing::BuildIndexOf(kContent, "Stage1");
  SeedStore(dir_.string(), stage1);
  {
    engine::Engine owner;
    engine::Debug::SetEchoToStdout(false);
    Prefs::Open(dir_.string());
    Prefs::SetInt(GameManager::cumulativeStagePlayedKey, 5);
    Prefs::Close();
  }
  const std::string solution = kContent + "/solutions/Stage1.json";

  // Full at launch: the healthy store stays as it was, and the player is told from the start.
  const std::string before = ReadBytes(dir_ / "prefs.sqlite");
  FillDisk();
  SaveLineWatcher atLaunch;
  EXPECT_EQ(Play("", atLaunch, 30), 1);
  EXPECT_GT(atLaunch.firstSeen, 0);
  EXPECT_EQ(atLaunch.firstShown, atLaunch.firstSeen);
  EXPECT_TRUE(Logged("cannot be written"));
  EXPECT_TRUE(Logged("Progress could not be saved"));
  EXPECT_FALSE(SetAside()) << "a full disk is no reason to set the store aside";
  EXPECT_EQ(ReadBytes(dir_ / "prefs.sqlite"), before);
  FreeDisk();
  EXPECT_EQ(Stored(GameManager::lastPlayedStageKey), stage1);
  EXPECT_EQ(Stored(GameManager::cumulativeStagePlayedKey), 5);

  // Full during the stage, before its pass: the pass is neither stored nor reported.
  SaveLineWatcher midRun([this] { FillDisk(); }, 200);
  EXPECT_EQ(Play(solution, midRun), 1);
  EXPECT_GT(midRun.firstShown, 200) << "the line shows once a write has failed, not before";
  EXPECT_TRUE(midRun.shownLast);
  EXPECT_TRUE(Logged("the pass of level 5 could not be stored"));
  EXPECT_FALSE(Logged("LevelPassed"));
  EXPECT_FALSE(SetAside());
  FreeDisk();
  EXPECT_EQ(Stored(GameManager::cumulativeStagePlayedKey), 5);
  EXPECT_EQ(Stored(GameManager::lastPlayedStageKey), stage1);

  // Room again: the same stage, its pass stored and reported, no line, exit 0.
  SaveLineWatcher freed;
  EXPECT_EQ(Play(solution, freed), 0);
  EXPECT_EQ(freed.firstShown, -1);
  EXPECT_TRUE(Logged("LevelPassed: 5"));
  EXPECT_EQ(Stored(GameManager::cumulativeStagePlayedKey), 6);
}

}  // namespace
}  // namespace app
