#include "game/progress/ProgressManager.h"

#include <functional>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "game/base/LevelSignals.h"
#include "game/drawing/DrawMeshController.h"
#include "game/progress/GhostRider.h"
#include "game/progress/RiderLooks.h"
#include "game/ui/CanvasManager.h"
#include "game/ui/RiderPickerScreen.h"
#include "game/ui/StageMapScreen.h"
#include "game/ui/StarsRow.h"
#include "game/vehicle/Ragdoller.h"
#include "game/vehicle/Vehicle.h"
#include "game/vehicle/VehicleManager.h"

namespace game {

using engine::ScriptEvent;

namespace {

engine::SceneManager& Scenes() { return engine::Engine::Get().sceneManager(); }

std::vector<progress::RidePart> LiveRideParts() {
  VehicleManager* vehicles = VehicleManager::instance().Get();
  Vehicle* vehicle = vehicles ? vehicles->activeVehicle.Get() : nullptr;
  if (!vehicle) return {};
  return progress::RideParts(vehicle->transform(), vehicles->activeRagdoller.Get());
}

}  // namespace

ProgressManager::~ProgressManager() = default;

void ProgressManager::Fields(engine::FieldVisitor& v) {
  v("threeStarInk", threeStarInk);
  v("twoStarInk", twoStarInk);
  v("starsRow", starsRow);
  v("stageMap", stageMap);
}

bool ProgressManager::Validate(std::string& error) {
  if (threeStarInk < 0 || twoStarInk < threeStarInk) {
    error = "ProgressManager: threeStarInk must be at least 0 and twoStarInk at least threeStarInk (path nodes)";
    return false;
  }
  return true;
}

void ProgressManager::Start() {
  engine::Scene& scene = Scenes().GetActiveScene();
  scene_ = scene.name();
  firstFrame_ = engine::Time::frameCount();
  script_.screenWidth = engine::Screen::width();
  script_.screenHeight = engine::Screen::height();
  const int index = scene.buildIndex();
  if (progress::SideTripStage() < 0 && index >= 1 && index < Scenes().sceneCountInBuildSettings())
    progress::MarkReached(index);
  if (LevelSignals* level = LevelSignals::instance().Get()) {
    level->StartButtonEvent.Subscribe(this, &ProgressManager::OnStart);
    level->JumpButtonEvent.Subscribe(this, &ProgressManager::OnJump);
  }
  if (FinishSignals* finish = FinishSignals::instance().Get())
    finish->OnFinishEvent.Subscribe(this, &ProgressManager::OnWin);
  if (StageSignals* stage = StageSignals::instance().Get())
    stage->LevelSuccessEvent.Subscribe(this, &ProgressManager::KeepWin);
  if (StageMapScreen* map = stageMap.Get()) {
    map->StagePicked.Subscribe(this, std::function<void(int)>([this](int i) { OnStagePicked(i); }));
    map->GhostToggled.Subscribe(this, &ProgressManager::OnGhostToggled);
  }
  if (RiderPickerScreen* riders = RiderPickerScreen::instance().Get()) {
    riders->OpenAsked.Subscribe(this, &ProgressManager::OpenRiders);
    riders->LookPicked.Subscribe(this, std::function<void(int)>([this](int i) { OnLookPicked(i); }));
  }
}

// Frames of the stage's own count: 1 is the frame it was loaded in, as in an input script.
int ProgressManager::StageFrame() const { return engine::Time::frameCount() - firstFrame_ + 1; }

void ProgressManager::Update() {
  // The ghost is put beside the vehicle once every Start has run (the rider's bodies are listed
  // at its first frame).
  if (!dressed_) Dress();
  if (!ghostTried_) ShowGhost();
  if (recordTouches_) RecordTouches();
}

void ProgressManager::LateUpdate() {
  if (recorder_) recorder_->Sample();
}

void ProgressManager::RecordTouches() {
  for (const engine::Touch& t : engine::Input::touches()) {
    if (t.fingerId == engine::Input::kScriptTapFingerId) continue;  // taps are recorded as taps
    ScriptEvent ev;
    ev.kind = ScriptEvent::Kind::Touch;
    ev.frame = StageFrame();
    ev.x = t.position.x;
    ev.y = t.position.y;
    if (t.began()) {
      ev.touch = ScriptEvent::TouchPhase::Down;
    } else if (t.ended()) {
      ev.touch = ScriptEvent::TouchPhase::Up;
    } else if (t.deltaPosition.x != 0.0f || t.deltaPosition.y != 0.0f) {
      ev.touch = ScriptEvent::TouchPhase::Move;
    } else {
      continue;
    }
    script_.events.push_back(ev);
    break;  // one finger draws; a second one only rests on the glass
  }
}

void ProgressManager::OnStart() {
  // A finger that pressed Start is kept as the tap it was, not as a touch on the screen: take its
  // down and moves back out of the recording.
  if (!script_.events.empty()) {
    for (size_t i = script_.events.size(); i-- > 0;) {
      const ScriptEvent& ev = script_.events[i];
      if (ev.kind != ScriptEvent::Kind::Touch) break;
      if (ev.touch == ScriptEvent::TouchPhase::Up) break;  // the stroke's end: Start came by key
      if (ev.touch == ScriptEvent::TouchPhase::Down) {
        script_.events.erase(script_.events.begin() + static_cast<long>(i), script_.events.end());
        break;
      }
    }
  }
  recordTouches_ = false;
  ScriptEvent tap;
  tap.kind = ScriptEvent::Kind::Tap;
  tap.frame = StageFrame();
  tap.name = "StartButton";
  script_.events.push_back(tap);
  recorder_ = std::make_unique<progress::GhostRecorder>(LiveRideParts());
  if (progress::GhostRider* g = ghost_.Get()) g->Begin();
}

void ProgressManager::OnJump() {
  ScriptEvent tap;
  tap.kind = ScriptEvent::Kind::Tap;
  tap.frame = StageFrame();
  tap.name = "JumpButton";
  script_.events.push_back(tap);
}

// The win's stars are known at once; what is kept of it (the store, the best play's file, the
// panel's line) waits for the end of the win's beat, off the frames of the ride.
void ProgressManager::OnWin() {
  if (winPending_ || winStars_ > 0) return;
  const DrawMeshController* draw = DrawMeshController::instance().Get();
  winInk_ = draw ? draw->GetNodeCapsulesCount() : 0;
  winStars_ = progress::StarsForInk(winInk_, {threeStarInk, twoStarInk});
  winPending_ = true;
}

// A restart in the middle of the beat leaves the stage before its panel: the win is kept all the same.
void ProgressManager::OnDestroy() { KeepWin(); }

void ProgressManager::KeepWin() {
  if (!winPending_) return;
  winPending_ = false;
  const int ink = winInk_;
  const int keptInk = progress::StoredBestInk(scene_);
  const bool best = progress::RecordWin(scene_, ink, winStars_);
  engine::Debug::Log("progress: " + scene_ + " won with ink " + std::to_string(ink) + ", " + std::to_string(winStars_) +
                     " stars" + (best ? " (a new best)" : ""));
  if (StarsRow* row = starsRow.Get()) {
    // Short of three stars, the line names the ink that earns them: the stage's challenge, said once.
    std::string detail = "INK " + std::to_string(ink);
    if (winStars_ < 3) {
      detail += "  ·  3 STARS AT " + std::to_string(threeStarInk);
    } else if (best && keptInk > 0) {
      detail += "  ·  NEW BEST";
    } else if (!best) {
      detail += "  ·  BEST " + std::to_string(keptInk);
    }
    row->SetStars(winStars_, detail);
  }
  if (!best) return;
  progress::BestPlay play;
  play.stage = scene_;
  play.ink = ink;
  play.stars = winStars_;
  play.script = script_;
  if (recorder_) play.ghost = recorder_->track();
  progress::WriteBestPlay(progress::BestPlayPath(scene_), play);
}

void ProgressManager::ShowGhost() {
  ghostTried_ = true;
  if (!progress::GhostEnabled() || progress::StoredStars(scene_) == 0) return;
  progress::BestPlay play;
  if (!progress::LoadBestPlay(progress::BestPlayPath(scene_), play) || play.ghost.empty()) return;
  engine::GameObject* go = engine::GameObject::Create("Ghost");
  auto* rider = go->AddComponent<progress::GhostRider>();
  rider->Build(play.ghost, LiveRideParts());
  ghost_ = rider;
}

progress::GhostRider* ProgressManager::ghost() const { return ghost_.Get(); }

void ProgressManager::OpenMap() {
  StageMapScreen* map = stageMap.Get();
  if (!map) return;
  const int count = Scenes().sceneCountInBuildSettings();
  std::vector<StageMapScreen::Entry> entries;
  for (int i = 1; i < count; ++i) {
    const bool reached = progress::IsReached(i, count);
    entries.push_back(
        {i, reached ? progress::StoredStars(Scenes().buildList()[static_cast<size_t>(i)].name) : 0, reached});
  }
  map->Open(entries, progress::GhostEnabled());
}

int ProgressManager::FiguresFilled() const {
  StageSignals* stage = StageSignals::instance().Get();
  const FinishSignals* finish = FinishSignals::instance().Get();
  // A side trip's win does not move the main road's counter, nor the unlock screen.
  const bool won = finish && finish->isLevelSuccessful && progress::SideTripStage() < 0;
  return progress::FiguresFilled(progress::MainRoadWins(stage ? stage->GetTotalStagePlayed() : 1, won));
}

void ProgressManager::Dress() {
  dressed_ = true;
  VehicleManager* vehicles = VehicleManager::instance().Get();
  if (Ragdoller* rider = vehicles ? vehicles->activeRagdoller.Get() : nullptr)
    progress::DressRider(*rider, progress::StoredRiderLook(FiguresFilled()));
}

void ProgressManager::OpenRiders() {
  RiderPickerScreen* riders = RiderPickerScreen::instance().Get();
  if (!riders) return;
  const int filled = FiguresFilled();
  const progress::RiderLook worn = progress::StoredRiderLook(filled);
  std::vector<RiderPickerScreen::Entry> entries;
  for (int i = 0; i < progress::kRiderLookCount; ++i) {
    const auto look = static_cast<progress::RiderLook>(i);
    entries.push_back({progress::LookName(look), progress::LookPicture(look), progress::LookColor(look),
                       progress::LookOpen(look, filled), look == worn});
  }
  riders->Open(entries);
}

void ProgressManager::OnLookPicked(int look) {
  // The rule asked again: a tap that reaches a locked card (a script's, say) changes nothing.
  if (look < 0 || look >= progress::kRiderLookCount) return;
  if (!progress::PickRiderLook(static_cast<progress::RiderLook>(look), FiguresFilled())) return;
  Dress();
  OpenRiders();
}

void ProgressManager::OnStagePicked(int buildIndex) {
  // The map's own rule, asked again: a tap that reaches a locked button (a script's, say) opens nothing.
  if (!progress::IsReached(buildIndex, Scenes().sceneCountInBuildSettings())) return;
  if (StageMapScreen* map = stageMap.Get()) map->Close();
  progress::BeginSideTrip(buildIndex);
  auto load = [buildIndex] { Scenes().LoadScene(buildIndex); };
  if (CanvasManager* canvases = CanvasManager::instance().Get()) {
    canvases->FadeOutScreen(load, CanvasManager::kStageOpenFadeTime);
  } else {
    load();
  }
}

void ProgressManager::OnGhostToggled() {
  progress::SetGhostEnabled(!progress::GhostEnabled());
  if (StageMapScreen* map = stageMap.Get()) map->ShowGhostState(progress::GhostEnabled());
  if (progress::GhostRider* g = ghost_.Get()) g->gameObject()->SetActive(progress::GhostEnabled());
}

}  // namespace game
