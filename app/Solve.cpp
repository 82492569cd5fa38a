#include "app/Solve.h"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "app/ChildPool.h"
#include "app/Verify.h"
#include "app/WorkerThreads.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/OutputFile.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/Screen.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/scene/StateDump.h"
#include "game/app/GameApp.h"
#include "game/base/LevelSignals.h"
#include "game/camera/CameraManager.h"
#include "game/drawing/DrawMeshController.h"
#include "game/flow/FinishLineController.h"
#include "game/obstacles/LaserMovement.h"
#include "game/obstacles/ObstacleController.h"
#include "game/obstacles/Rotater.h"
#include "game/obstacles/TNTController.h"
#include "game/ui/CanvasVisibilityController.h"
#include "game/vehicle/BoostController.h"
#include "game/vehicle/Ragdoller.h"
#include "game/vehicle/Vehicle.h"
#include "game/vehicle/VehicleManager.h"

namespace app {
namespace {

using Clock = std::chrono::steady_clock;
using engine::Vector3;
using game::DrawMeshController;

// Frames the stage runs after it becomes the active scene before the snapshot: its cameras and
// interface settle in that time, as they do before a person can draw.
constexpr int kSettleFrames = 30;
// Frames (of `dt` seconds) until a button that begins to fade in takes taps: the Start button
// after the lift, the Jump button after Start.
int ButtonDelay(float dt) {
  using game::CanvasVisibilityController;
  const float seconds =
      std::log(1.0f / (1.0f - CanvasVisibilityController::kTouchableAlpha)) / CanvasVisibilityController::kFadeRate;
  return static_cast<int>(std::ceil(seconds / dt)) + 2;
}
constexpr int kStartDelaySpread = 20;
// A Jump tap, when there is one, comes up to this many frames after Start (or later, past the
// stage's last hazard timer).
constexpr int kMaxJumpDelay = 150;
// An attempt is over this long after Start even when the level has not ended.
constexpr float kRideLimitSeconds = 12.0f;
// A vehicle that has come no nearer the finish by this much for this long has stalled (stuck, or
// rocking in a dip of the path): lost. Shorter waits cut off some slow rides that still win.
constexpr float kProgressStep = 0.1f;
constexpr float kStallSeconds = 3.0f;
// A vehicle and rider that have all stood still (no part faster than kRestSpeed) this long, with
// no tap to come, have stopped for good: lost. The longest such rest in a winning ride of the
// shipped stages is about 0.3 s (the rider settling as the vehicle is let go).
constexpr float kRestSpeed = 0.1f;
constexpr float kRestSeconds = 0.75f;
// A vehicle this far below the lower of the two sides has fallen: lost.
constexpr float kFallDepth = 1.0f;
// World units the finger moves per frame while drawing: a little over the node spacing, so that
// every frame lays a node.
constexpr float kFingerStep = DrawMeshController::nodeDistance * 1.1f;
// A drop of more than this below a platform's top ends the platform (a shelf is not a drop).
constexpr float kDrop = 0.3f;
constexpr float kScanStep = 0.05f;

double Elapsed(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

/// Processor time, user and system, of this process and of every child (and theirs) it has waited
/// for: the search's own share (making the children, reading them) counts as well as the attempts'.
double CpuSeconds() {
  double total = 0;
  for (int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
    rusage u{};
    getrusage(who, &u);
    total += static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
             static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
  }
  return total;
}

/// What the search reads off the loaded stage.
struct StageGeometry {
  const engine::Camera* camera = nullptr;
  int mask = 0;        // the blocking layers of the drawing
  float planeZ = 0;    // the drawing plane
  float dir = 1;       // +1: the finish lies towards +x
  float startX = 0;    // the vehicle at the start
  float startTop = 0;  // the start platform's top under the vehicle
  float edgeX = 0;     // where the start platform ends, towards the finish
  float landTop = 0;   // the finish side's top
  float landX = 0;     // where the finish side begins, seen from the start
  float goalX = 0;     // the finish line
  float ink = 0;       // the longest stroke, world units
  int maxNodes = 0;
  int cycleFrames = 0;  // the longest cycle of the hazards that move from the load on, frames
  int timerFrames = 0;  // the latest hazard timer (a rock's fall, a fuse, a saw's release) after Start, frames
  // The stage's own solution, when it ships one: its stroke on the drawing plane, and its Start
  // (frames after the lift) and Jump (frames after Start, −1: none) taps.
  std::vector<std::pair<float, float>> solution;
  int solutionStart = -1, solutionJump = -1;
};

/// The top of the blocking geometry under (x, from), if any within `depth`.
bool TopAt(float x, float from, float z, float depth, int mask, float& top) {
  engine::RaycastHit hit;
  if (!engine::Physics::Raycast(Vector3(x, from, z), Vector3(0, -1, 0), hit, depth, mask)) return false;
  top = hit.point.y;
  return true;
}

// A cycle longer than this is swept only this far: a person does not wait longer to tap Start.
constexpr float kMaxCycleSeconds = 8.0f;

/// The longest cycle of the stage's hazards that run from the load on, not from Start: a laser's
/// pattern (its steps, and the blink a pass begins with) and a spinning blade's turn.
int HazardCycleFrames(const engine::Scene& scene, float dt) {
  std::vector<engine::GameObject*> roots;
  scene.GetRootGameObjects(roots);
  float longest = 0;
  std::vector<game::LaserMovement*> lasers;
  std::vector<game::Rotater*> blades;
  for (engine::GameObject* root : roots) {
    root->GetComponentsInChildren<game::LaserMovement>(lasers);
    root->GetComponentsInChildren<game::Rotater>(blades);
  }
  for (const game::LaserMovement* laser : lasers) {
    float pass = laser->currentPattern.blinkLaser ? laser->currentPattern.duration : 0.0f;
    for (const game::MovementSettings& step : laser->movementPattern) pass += std::max(step.duration, 0.0f);
    longest = std::max(longest, pass);
  }
  for (const game::Rotater* blade : blades)
    if (std::fabs(blade->rotationSpeed) > 1e-3f)
      longest = std::max(longest, 360.0f / std::fabs(blade->rotationSpeed) * dt);
  return static_cast<int>(std::ceil(std::min(longest, kMaxCycleSeconds) / dt));
}

/// The latest of the stage's hazard timers, which run from Start: a Jump may be tapped before or
/// after any of them goes off.
int HazardTimerFrames(const engine::Scene& scene, float dt) {
  std::vector<engine::GameObject*> roots;
  scene.GetRootGameObjects(roots);
  std::vector<game::ObstacleController*> held;
  std::vector<game::TNTController*> fuses;
  for (engine::GameObject* root : roots) {
    root->GetComponentsInChildren<game::ObstacleController>(held);
    root->GetComponentsInChildren<game::TNTController>(fuses);
  }
  float latest = 0;
  for (const game::ObstacleController* o : held) latest = std::max(latest, o->timer);
  for (const game::TNTController* t : fuses) latest = std::max(latest, t->timer);
  return static_cast<int>(std::ceil(std::min(latest, kRideLimitSeconds) / dt));
}

/// The stage's solution script, if it ships one, read into `g` in world units on the drawing plane.
void ReadSolution(const std::string& contentDir, const std::string& scene, StageGeometry& g) {
  engine::InputScript script;
  std::string error;
  const std::string file = contentDir + "/solutions/" + scene + ".json";
  std::error_code ec;
  if (scene.empty() || !std::filesystem::is_regular_file(file, ec) || !engine::InputScript::Load(file, script, error))
    return;
  int up = -1, start = -1, jump = -1;
  std::vector<std::pair<float, float>> points;
  // A script made at another screen size is scaled to this one.
  const float sx = script.screenWidth > 0 ? static_cast<float>(engine::Screen::width()) / script.screenWidth : 1.0f;
  const float sy = script.screenHeight > 0 ? static_cast<float>(engine::Screen::height()) / script.screenHeight : 1.0f;
  for (const engine::ScriptEvent& ev : script.events) {
    if (ev.kind == engine::ScriptEvent::Kind::Touch && up < 0) {
      const Vector3 w = g.camera->ScreenToWorldPoint(Vector3(ev.x * sx, ev.y * sy, DrawMeshController::kDrawDepth));
      points.push_back({w.x, w.y});
      if (ev.touch == engine::ScriptEvent::TouchPhase::Up) up = ev.frame;
    } else if (ev.kind == engine::ScriptEvent::Kind::Tap && ev.name == "StartButton" && start < 0) {
      start = ev.frame;
    } else if (ev.kind == engine::ScriptEvent::Kind::Tap && ev.name == "JumpButton" && start >= 0 && jump < 0) {
      jump = ev.frame;
    }
  }
  if (up < 0 || start < up || points.empty()) return;
  g.solution = std::move(points);
  g.solutionStart = start - up;
  g.solutionJump = jump >= 0 ? jump - start : -1;
}

bool ReadGeometry(StageGeometry& g, const std::string& contentDir, float dt, std::string& error) {
  const game::CameraManager* cameras = game::CameraManager::instance().Get();
  const DrawMeshController* draw = DrawMeshController::instance().Get();
  const game::LevelSignals* level = game::LevelSignals::instance().Get();
  const game::VehicleManager* vehicles = game::VehicleManager::instance().Get();
  const game::FinishSignals* finish = game::FinishSignals::instance().Get();
  const game::Vehicle* vehicle = vehicles ? vehicles->activeVehicle.Get() : nullptr;
  g.camera = cameras ? cameras->mainCam.Get() : nullptr;
  if (!g.camera || !draw || !level || !vehicle || !finish) {
    error = std::string("the stage has no ") + (!g.camera  ? "main camera"
                                                : !draw    ? "DrawMeshController"
                                                : !level   ? "LevelManager"
                                                : !vehicle ? "active vehicle"
                                                           : "finish line");
    return false;
  }
  const Vector3 cam = g.camera->transform()->position();
  g.planeZ = (cam + g.camera->transform()->forward() * DrawMeshController::kDrawDepth).z;
  const Vector3 start = vehicle->transform()->position();
  const Vector3 goal = finish->transform()->position();
  g.dir = goal.x >= start.x ? 1.0f : -1.0f;
  g.startX = start.x;
  g.goalX = goal.x;
  const int mask = draw->layerMask;
  g.mask = mask;
  // Rays start a little above the vehicle (under any roof) and reach well below the track.
  const float from = start.y + 1.0f, depth = 12.0f;
  if (!TopAt(start.x, from, g.planeZ, depth, mask, g.startTop)) {
    error = "no platform under the vehicle";
    return false;
  }
  float x = start.x, top = 0;
  while ((x - goal.x) * g.dir < 0 && TopAt(x + g.dir * kScanStep, from, g.planeZ, depth, mask, top) &&
         top > g.startTop - kDrop)
    x += g.dir * kScanStep;
  g.edgeX = x;
  const float goalFrom = std::max(from, goal.y + 1.0f);
  if (!TopAt(goal.x, goalFrom, g.planeZ, depth, mask, g.landTop)) g.landTop = g.startTop;
  x = goal.x;
  while ((x - g.edgeX) * g.dir > 0 && TopAt(x - g.dir * kScanStep, goalFrom, g.planeZ, depth, mask, top) &&
         top > g.landTop - kDrop)
    x -= g.dir * kScanStep;
  g.landX = x;
  g.maxNodes = level->maxNodeCount;
  g.ink = static_cast<float>(std::max(level->maxNodeCount - 1, 0)) * DrawMeshController::nodeDistance;
  const engine::Scene& scene = engine::Engine::Get().sceneManager().GetActiveScene();
  g.cycleFrames = HazardCycleFrames(scene, dt);
  g.timerFrames = HazardTimerFrames(scene, dt);
  ReadSolution(contentDir, scene.name(), g);
  return true;
}

float Uniform(std::mt19937& rng, float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); }
int UniformInt(std::mt19937& rng, int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

/// Whether a stroke may begin at (x, y): the drawing's own test, nothing blocking along the line
/// of sight from the camera to the point on the plane.
bool StartAllowed(const StageGeometry& g, float x, float y) {
  const Vector3 onPlane(x, y, g.planeZ);
  const Vector3 eye = g.camera->transform()->position();
  const float distance = Vector3::Distance(eye, onPlane);
  return distance > 0 && !engine::Physics::Raycast(eye, (onPlane - eye) / distance, distance, g.mask);
}

using Points = std::vector<std::pair<float, float>>;

/// A quadratic curve from `a` to `b` pulled towards `c`, as `n` points after `a`.
void AddCurve(Points& points, std::pair<float, float> a, std::pair<float, float> c, std::pair<float, float> b, int n) {
  for (int i = 1; i <= n; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(n), u = 1 - t;
    points.push_back({u * u * a.first + 2 * u * t * c.first + t * t * b.first,
                      u * u * a.second + 2 * u * t * c.second + t * t * b.second});
  }
}

/// The kinds of stroke, with how often each is tried (out of their sum).
struct StrokeKind {
  const char* name;
  int weight;
};
constexpr StrokeKind kStrokes[] = {{"bridge", 24}, {"arc", 14},  {"roof", 10},    {"wall", 10},
                                   {"wedge", 10},  {"free", 12}, {"solution", 20}};

/// Where a stroke runs, as the finger's waypoints, for the kind `kind`.
Points StrokePoints(const StageGeometry& g, const std::string& kind, std::mt19937& rng) {
  const float d = g.dir;
  const float lowTop = std::min(g.startTop, g.landTop), highTop = std::max(g.startTop, g.landTop);
  Points points;
  if (kind == "solution") {
    // The stage's own stroke as another hand draws it: moved a little as a whole, and wavering.
    const float dx = Uniform(rng, -0.35f, 0.35f), dy = Uniform(rng, -0.25f, 0.25f);
    const float wobble = Uniform(rng, 0.0f, 0.2f), phase = Uniform(rng, 0.0f, 6.283f);
    const float stretch = Uniform(rng, 0.85f, 1.15f);
    const auto first = g.solution.front();
    for (size_t i = 0; i < g.solution.size(); ++i) {
      const float t = static_cast<float>(i) * 0.7f + phase;
      points.push_back({first.first + (g.solution[i].first - first.first) * stretch + dx,
                        first.second + (g.solution[i].second - first.second) * stretch + dy + wobble * std::sin(t)});
    }
    return points;
  }
  if (kind == "arc") {
    // Over the gap and down, or sagging under it: one smooth curve from the start side to the far side.
    const std::pair<float, float> a{g.edgeX - d * Uniform(rng, 0.0f, 0.8f), g.startTop + Uniform(rng, 0.05f, 0.5f)};
    const std::pair<float, float> b{g.landX + d * Uniform(rng, -0.3f, 1.5f), g.landTop + Uniform(rng, -0.1f, 0.8f)};
    const float lift = UniformInt(rng, 0, 2) == 0 ? -Uniform(rng, 0.3f, 1.5f) : Uniform(rng, 0.3f, 2.5f);
    points.push_back(a);
    AddCurve(points, a, {(a.first + b.first) / 2, (a.second + b.second) / 2 + lift}, b, 10);
    return points;
  }
  if (kind == "roof") {
    // Above the rider, from behind the vehicle to ahead of it: flat, peaked, or a shield that
    // curves down in front.
    const float y = g.startTop + Uniform(rng, 1.3f, 2.8f);
    const std::pair<float, float> a{g.startX - d * Uniform(rng, 0.3f, 1.5f), y};
    const std::pair<float, float> b{g.startX + d * Uniform(rng, 0.8f, 3.0f), y + Uniform(rng, -1.2f, 0.3f)};
    points.push_back(a);
    AddCurve(points, a, {(a.first + b.first) / 2, std::max(a.second, b.second) + Uniform(rng, 0.0f, 0.8f)}, b, 8);
    return points;
  }
  if (kind == "wall") {
    // Upright, standing on the track somewhere: ahead of the vehicle or behind it.
    const bool behind = UniformInt(rng, 0, 3) == 0;
    const float x =
        behind ? g.startX - d * Uniform(rng, 0.7f, 2.0f) : g.startX + (g.goalX - g.startX) * Uniform(rng, 0.15f, 0.95f);
    float top = lowTop;
    TopAt(x, highTop + 3.0f, g.planeZ, 15.0f, g.mask, top);
    const float h = Uniform(rng, 0.8f, 2.5f), lean = Uniform(rng, -0.4f, 0.4f);
    points.push_back({x, top + 0.1f});
    points.push_back({x + lean, top + 0.1f + h});
    return points;
  }
  if (kind == "wedge") {
    // A kicker on the track: up from the surface, and maybe back down, a triangle to roll over.
    const float x0 =
        UniformInt(rng, 0, 1) == 0 ? g.startX + d * Uniform(rng, 0.5f, 1.5f) : g.edgeX - d * Uniform(rng, 0.6f, 2.0f);
    float top = g.startTop;
    TopAt(x0, g.startTop + 3.0f, g.planeZ, 15.0f, g.mask, top);
    const float run = Uniform(rng, 0.6f, 2.0f), rise = Uniform(rng, 0.2f, 1.0f);
    points.push_back({x0, top + 0.08f});
    points.push_back({x0 + d * run, top + 0.08f + rise});
    if (UniformInt(rng, 0, 1) == 1) points.push_back({x0 + d * (run + Uniform(rng, 0.1f, 0.8f)), top + 0.08f});
    return points;
  }
  if (kind == "free") {
    // Anywhere over the stage the drawing lets a stroke begin, then a few turns about.
    const float left = std::min(g.startX, g.goalX) - 1.5f, right = std::max(g.startX, g.goalX) + 1.0f;
    const float bottom = lowTop - 1.0f, up = highTop + 3.0f;
    std::pair<float, float> a{Uniform(rng, left, right), Uniform(rng, bottom, up)};
    for (int tries = 0; tries < 8 && !StartAllowed(g, a.first, a.second); ++tries)
      a = {Uniform(rng, left, right), Uniform(rng, bottom, up)};
    points.push_back(a);
    for (int turns = UniformInt(rng, 1, 3); turns > 0; --turns) {
      const auto& last = points.back();
      points.push_back({std::clamp(last.first + Uniform(rng, -3.0f, 3.0f), left, right),
                        std::clamp(last.second + Uniform(rng, -1.5f, 1.5f), bottom, up)});
    }
    return points;
  }
  // A bridge or a ramp: from the end of the start platform (on its shelf, a little above the
  // top) to the finish side, or up into the air towards it.
  const float x0 = g.edgeX - d * Uniform(rng, 0.0f, 0.6f), y0 = g.startTop + Uniform(rng, 0.05f, 0.4f);
  float x1 = g.landX + d * Uniform(rng, -0.2f, 1.2f), y1 = g.landTop + Uniform(rng, -0.1f, 0.8f);
  points.push_back({x0, y0});
  const int shape = UniformInt(rng, 0, 2);
  if (shape == 1) {
    // Bent: the middle pushed up or down.
    const float bend = Uniform(rng, -1.2f, 1.2f), t = Uniform(rng, 0.3f, 0.7f);
    points.push_back({x0 + (x1 - x0) * t, y0 + (y1 - y0) * t + bend});
  } else if (shape == 2) {
    // A ramp: along the gap, then rising, ending short of the far side for a leap.
    const float t = Uniform(rng, 0.3f, 0.7f);
    points.push_back({x0 + (x1 - x0) * t, y0 + (y1 - y0) * t + Uniform(rng, -0.5f, 0.1f)});
    x1 = x0 + (x1 - x0) * Uniform(rng, 0.6f, 1.0f);
    y1 = std::max(y0, y1) + Uniform(rng, 0.2f, 1.5f);
  }
  points.push_back({x1, y1});
  return points;
}

/// The attempt `index` of the search seeded `seed`: the same index always gives the same attempt.
Attempt MakeAttempt(const StageGeometry& g, int index, float dt, const SolveOptions& options) {
  std::seed_seq seq{static_cast<uint32_t>(index), options.seed};
  std::mt19937 rng(seq);
  Attempt a;
  const int button = ButtonDelay(dt);
  // Start anywhere within the hazards' longest cycle: a person who waits meets every phase.
  const int startSpread = std::max(kStartDelaySpread, g.cycleFrames);
  // Jump at any time up to a second past the last hazard timer (or the usual spread).
  const int lastJump = std::max(button, std::max(kMaxJumpDelay, g.timerFrames + static_cast<int>(1.0f / dt)));
  if (options.jumpOnly) {
    // One stray tap, in the gap below the tops where there is one (its blob falls away), else
    // high behind the vehicle; then Start, and Jump.
    const float lowTop = std::min(g.startTop, g.landTop);
    const bool gap = std::fabs(g.landX - g.edgeX) > 0.6f;
    const float x = gap ? (g.edgeX + g.landX) / 2 + Uniform(rng, -0.2f, 0.2f) : g.startX - g.dir * 2.0f;
    const float y = gap ? lowTop - Uniform(rng, 0.2f, 0.8f) : g.startTop + Uniform(rng, 1.5f, 2.5f);
    a.strokeX = {x};
    a.strokeY = {y};
    a.stroke = "tap";
    a.startDelay = button + UniformInt(rng, 0, startSpread);
    a.jumpDelay = UniformInt(rng, button, lastJump);
    return a;
  }
  int total = 0;
  for (const StrokeKind& k : kStrokes)
    if (std::string(k.name) != "solution" || !g.solution.empty()) total += k.weight;
  int pick = UniformInt(rng, 0, total - 1);
  for (const StrokeKind& k : kStrokes) {
    if (std::string(k.name) == "solution" && g.solution.empty()) continue;
    if (pick < k.weight) {
      a.stroke = k.name;
      break;
    }
    pick -= k.weight;
  }
  const bool solution = std::string(a.stroke) == "solution";
  // The finger's speed: as the attempt goes, a little under to well over a node a frame.
  const float fingerStep = solution ? kFingerStep * Uniform(rng, 0.8f, 1.6f) : kFingerStep;
  const Points points = StrokePoints(g, a.stroke, rng);
  // The finger's path, one step a frame, cut where the ink runs out.
  float left = g.ink;
  a.strokeX.push_back(points[0].first);
  a.strokeY.push_back(points[0].second);
  for (size_t i = 1; i < points.size() && left > 0; ++i) {
    const float dx = points[i].first - points[i - 1].first, dy = points[i].second - points[i - 1].second;
    const float len = std::hypot(dx, dy);
    if (len <= 0) continue;
    for (float s = fingerStep; left > 0; s += fingerStep) {
      const float t = std::min(s, len) / len;
      left -= std::min(fingerStep, left);
      a.strokeX.push_back(points[i - 1].first + dx * t);
      a.strokeY.push_back(points[i - 1].second + dy * t);
      if (s >= len) break;
    }
  }
  if (solution) {
    // Its own taps, earlier or later; sometimes a Jump it does not have.
    a.startDelay = std::max(button, g.solutionStart + UniformInt(rng, -20, std::max(20, g.cycleFrames / 2)));
    if (g.solutionJump >= 0) {
      a.jumpDelay = std::max(button, g.solutionJump + UniformInt(rng, -20, 20));
    } else if (UniformInt(rng, 0, 3) == 0) {
      a.jumpDelay = UniformInt(rng, button, lastJump);
    }
  } else {
    a.startDelay = button + UniformInt(rng, 0, startSpread);
    if (UniformInt(rng, 0, 1) == 1) a.jumpDelay = UniformInt(rng, button, lastJump);
  }
  // Without Jump the attempt is otherwise the same: the same stroke and Start.
  if (options.noJump) a.jumpDelay = -1;
  return a;
}

/// A piece of the search: the attempt `piece / 2`, as drawn (even) or without its Jump tap (odd).
Attempt PieceAttempt(const StageGeometry& g, int piece, float dt, const SolveOptions& options) {
  Attempt a = MakeAttempt(g, piece / 2, dt, options);
  if (piece % 2 == 1) a.jumpDelay = -1;
  return a;
}

/// The attempt as script events from frame `first` on; `startFrame` gets the frame of the Start tap.
std::vector<engine::ScriptEvent> ToEvents(const StageGeometry& g, const Attempt& a, int first, int& startFrame) {
  std::vector<engine::ScriptEvent> events;
  auto touch = [&](engine::ScriptEvent::TouchPhase phase, int frame, size_t i) {
    const Vector3 px = g.camera->WorldToScreenPoint(Vector3(a.strokeX[i], a.strokeY[i], g.planeZ));
    engine::ScriptEvent ev;
    ev.kind = engine::ScriptEvent::Kind::Touch;
    ev.touch = phase;
    ev.frame = frame;
    ev.x = std::round(px.x * 10.0f) / 10.0f;
    ev.y = std::round(px.y * 10.0f) / 10.0f;
    events.push_back(ev);
  };
  int frame = first;
  touch(engine::ScriptEvent::TouchPhase::Down, frame, 0);
  for (size_t i = 1; i < a.strokeX.size(); ++i) touch(engine::ScriptEvent::TouchPhase::Move, ++frame, i);
  // The nodes trail the finger a little: the finger rests at the end until they have caught up.
  const int nodes = static_cast<int>(a.strokeX.size()) * 11 / 10 + 3;
  frame = std::max(frame + 3, first + nodes);
  touch(engine::ScriptEvent::TouchPhase::Up, frame, a.strokeX.size() - 1);
  auto tap = [&](const char* name, int at) {
    engine::ScriptEvent ev;
    ev.kind = engine::ScriptEvent::Kind::Tap;
    ev.name = name;
    ev.frame = at;
    events.push_back(ev);
  };
  startFrame = frame + a.startDelay;
  tap("StartButton", startFrame);
  if (a.jumpDelay >= 0) tap("JumpButton", startFrame + a.jumpDelay);
  return events;
}

/// Plays one attempt on from the snapshot (this process is a fresh copy of it) and watches its end.
class AttemptPlayer {
 public:
  AttemptPlayer(game::GameApp& gameApp, const LevelEndWatcher& watcher, const StageGeometry& g, float dt)
      : app_(gameApp),
        watcher_(watcher),
        g_(g),
        floor_(std::min(g.startTop, g.landTop) - kFallDepth),
        rideFrames_(static_cast<int>(std::ceil(kRideLimitSeconds / dt))),
        stallFrames_(static_cast<int>(std::ceil(kStallSeconds / dt))),
        restFrames_(static_cast<int>(std::ceil(kRestSeconds / dt))),
        restStep_(kRestSpeed * dt) {}

  /// "won FRAMES HASH", "lost FRAMES HASH HOW" (FRAMES from Start to the end, HASH the pose hash
  /// of that frame) or "error TEXT".
  std::string Play(const Attempt& a) {
    const std::vector<engine::ScriptEvent> events = ToEvents(g_, a, app_.frameIndex() + 1, startFrame_);
    lastTap_ = events.back().frame;
    app_.AppendScriptEvents(events);
    for (std::string end;;)
      if (StepOnce(end)) return end;
  }

 private:
  /// Plays one frame; true once the attempt is over, with `end`. It is over as soon as the level
  /// flow has decided its end (a limb at the finish, the rider crashed), or the vehicle has fallen
  /// below both sides (it breaks on what lies below and the stage restarts), or has stalled.
  bool StepOnce(std::string& end) {
    std::string error;
    if (!app_.Step(error)) {
      end = "error " + error;
      return true;
    }
    const int since = app_.frameIndex() - startFrame_;
    auto over = [&](bool won, const char* why) {
      end = std::string(won ? "won " : "lost ") + std::to_string(since) + " " + engine::HashText(engine::PoseHash()) +
            (won ? "" : std::string(" ") + why);
      return true;
    };
    if (const game::LevelSignals* level = game::LevelSignals::instance().Get(); level && level->decidedOutcome != 0)
      return over(level->decidedOutcome > 0, "crashed");
    if (watcher_.done()) return over(watcher_.outcome().won, "crashed");
    if (since < 0) return false;
    if (since == 0) {
      // No stroke was drawn (it began over blocking geometry): Start is not offered, nothing moves.
      const DrawMeshController* draw = DrawMeshController::instance().Get();
      if (!draw || !draw->isDrawFinished) return over(false, "no-stroke");
    }
    const game::VehicleManager* vehicles = game::VehicleManager::instance().Get();
    const game::Vehicle* v = vehicles ? vehicles->activeVehicle.Get() : nullptr;
    if (!v) return over(false, "no-vehicle");
    const Vector3 p = v->transform()->position();
    if (p.y < floor_) return over(false, "fell");
    const float progress = p.x * g_.dir;
    if (progress > best_ + kProgressStep) {
      best_ = progress;
      bestFrame_ = since;
    }
    if (since - bestFrame_ > stallFrames_) return over(false, "stalled");
    bool vehicleMoved = false, riderMoved = false, riderLow = false;
    Moving(*v, vehicleMoved, riderMoved, riderLow);
    // A tap lifts two frames after it lands.
    const bool tapsDone = app_.frameIndex() > lastTap_ + 2;
    resting_ = !vehicleMoved && !riderMoved && tapsDone ? resting_ + 1 : 0;
    if (resting_ >= restFrames_) return over(false, "stopped");
    // A thrown rider wins only with a limb at the finish, which sits on the finish side: not from
    // below both sides.
    const game::Ragdoller* rider = v->Rider.Get();
    if (rider && rider->isPlayerEjected && riderLow) return over(false, "thrown-low");
    if (since >= rideFrames_) return over(false, "out-of-time");
    return false;
  }

  /// Whether the vehicle, and any body of its rider, has moved more than restStep_ since the last
  /// frame; `riderLow` when every body of the rider is below the floor.
  void Moving(const game::Vehicle& v, bool& vehicleMoved, bool& riderMoved, bool& riderLow) {
    size_t n = 0;
    auto moved = [&](Vector3 p) {
      bool m = true;
      if (n < lastPose_.size()) {
        m = Vector3::Distance(p, lastPose_[n]) > restStep_;
        lastPose_[n] = p;
      } else {
        lastPose_.push_back(p);
      }
      ++n;
      return m;
    };
    vehicleMoved = moved(v.transform()->position());
    riderMoved = false;
    riderLow = true;
    if (const game::Ragdoller* rider = v.Rider.Get())
      for (const auto& body : rider->rigidbodies)
        if (const engine::Rigidbody* b = body.Get()) {
          const Vector3 p = b->transform()->position();
          riderMoved = moved(p) || riderMoved;
          riderLow = riderLow && p.y < floor_;
        }
    if (n != lastPose_.size()) {
      lastPose_.resize(n);
      vehicleMoved = riderMoved = true;
    }
  }

  game::GameApp& app_;
  const LevelEndWatcher& watcher_;
  const StageGeometry& g_;
  const float floor_;
  const int rideFrames_, stallFrames_, restFrames_;
  const float restStep_;
  int startFrame_ = 0;
  int lastTap_ = 0;  // the frame the attempt's last tap lands on
  int resting_ = 0;  // frames the vehicle and rider have stood still
  std::vector<Vector3> lastPose_;
  // Progress towards the finish, and the frame (from Start) it last grew.
  float best_ = -1e30f;
  int bestFrame_ = 0;
};

/// Switches off every boost pad of the stage (the pad is a trigger and its visual: nothing else
/// changes for a ride); returns how many there were.
int SwitchOffBoostPads(const engine::Scene& scene) {
  std::vector<engine::GameObject*> roots;
  scene.GetRootGameObjects(roots);
  std::vector<game::Booster*> pads;
  for (engine::GameObject* root : roots) root->GetComponentsInChildren<game::Booster>(pads);
  for (game::Booster* pad : pads) pad->gameObject()->SetActive(false);
  return static_cast<int>(pads.size());
}

/// Launches the game in `gameApp` (on a store seeded for the stage) and runs it until the stage
/// is up and settled: the state every attempt starts from. Then reads the stage's geometry and,
/// with `noBoost`, switches its boost pads off. A stage that does not load gives the reason in
/// full: the game's error, else the scene manager's, else the debug log's last error.
bool OpenSettled(game::GameApp& gameApp, const LevelEndWatcher& watcher, int buildIndex, const SolveOptions& options,
                 float dt, StageGeometry& geometry, int& boostPadsOff, std::string& error) {
  bool ready = gameApp.Start(error);
  engine::Engine::Current current(gameApp.engine());
  int stageFrame = -1;
  const int maxLoadFrames = 600;
  while (ready && gameApp.frameIndex() < maxLoadFrames) {
    if (stageFrame < 0 && watcher.stageIndex() == buildIndex) stageFrame = gameApp.frameIndex();
    if (stageFrame >= 0 && gameApp.frameIndex() >= stageFrame + kSettleFrames) break;
    ready = gameApp.Step(error);
  }
  const engine::SceneManager& sm = gameApp.engine().sceneManager();
  if (!ready && error.empty()) error = !sm.lastError().empty() ? sm.lastError() : LastLogError();
  if (ready && stageFrame < 0) {
    ready = false;
    error = "the stage did not open within " + std::to_string(maxLoadFrames) + " frames";
    if (!sm.lastError().empty()) error += ": " + sm.lastError();
  }
  if (ready) ready = ReadGeometry(geometry, options.contentDir, dt, error);
  if (ready && options.noBoost) boostPadsOff = SwitchOffBoostPads(gameApp.engine().sceneManager().GetActiveScene());
  return ready;
}

/// The settings move to memory: what an attempt writes reaches no file, so that no attempt sees
/// another's writes (the forked copies would otherwise all write into one open file).
void MovePrefsToMemory() {
  const std::vector<engine::Prefs::Entry> prefs = engine::Prefs::All();
  engine::Prefs::Close();
  for (const engine::Prefs::Entry& e : prefs) {
    if (e.isFloat) {
      engine::Prefs::SetFloat(e.key, e.floatValue);
    } else {
      engine::Prefs::SetInt(e.key, e.intValue);
    }
  }
}

/// One search thread's attempts: each plays in a fresh GameApp of its own, launched on a freshly
/// seeded store and settled as the snapshot is, so it starts from the very state a forked copy of
/// the snapshot starts from (the launch itself writes to the store, so no store is used twice).
class FreshAttempts {
 public:
  FreshAttempts(const SolveOptions& options, int buildIndex)
      : options_(options), buildIndex_(buildIndex), root_(ThrowawayDir()) {}
  ~FreshAttempts() {
    std::error_code ec;
    if (!root_.empty()) std::filesystem::remove_all(root_, ec);
  }
  FreshAttempts(const FreshAttempts&) = delete;
  FreshAttempts& operator=(const FreshAttempts&) = delete;

  std::string Play(int piece) {
    if (root_.empty()) return "error could not make a temporary data folder";
    // The store as the snapshot's launch found it (only the stage to open): a copy of one seeded
    // once, which costs less than seeding each time.
    const std::string seed = root_ + "/seed", run = root_ + "/run";
    std::error_code ec;
    if (!std::filesystem::exists(seed + "/prefs.sqlite")) SeedStore(seed, buildIndex_);
    std::filesystem::remove_all(run, ec);
    std::filesystem::create_directories(run, ec);
    std::filesystem::copy_file(seed + "/prefs.sqlite", run + "/prefs.sqlite", ec);
    if (ec) return "error could not copy the seeded settings store: " + ec.message();
    game::GameOptions runOptions = StageRunOptions(options_.contentDir, run, "");
    runOptions.sceneFile = options_.sceneFile;
    LevelEndWatcher watcher;
    game::GameApp gameApp(runOptions);
    gameApp.SetObserver(&watcher);
    StageGeometry geometry;
    int boostPadsOff = 0;
    std::string error;
    if (!OpenSettled(gameApp, watcher, buildIndex_, options_, runOptions.frameTime, geometry, boostPadsOff, error))
      return "error the stage did not load: " + error;
    engine::Engine::Current current(gameApp.engine());
    MovePrefsToMemory();
    return AttemptPlayer(gameApp, watcher, geometry, runOptions.frameTime)
        .Play(PieceAttempt(geometry, piece, runOptions.frameTime, options_));
  }

 private:
  // The stores are thrown away after each attempt: in memory-backed files where the system has
  // them, so that no attempt waits for the disk to sync a store nobody reads again.
  static std::string ThrowawayDir() {
    std::error_code ec;
    if (std::filesystem::is_directory("/dev/shm", ec)) {
      char pattern[] = "/dev/shm/pathfall-solve-XXXXXX";
      if (mkdtemp(pattern)) return pattern;
    }
    return MakeTempDir("pathfall-solve-");
  }

  const SolveOptions& options_;
  const int buildIndex_;
  const std::string root_;
};

/// A digest of every attempt's end ("won FRAMES HASH" ...), by attempt: two searches that give the
/// same digest played every attempt to the same end.
uint64_t ResultsDigest(const std::map<int, std::string>& ends) {
  uint64_t h = 1469598103934665603ull;  // FNV-1a
  for (const auto& [index, end] : ends)
    for (const char c : std::to_string(index) + " " + end + "\n")
      h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  return h;
}

}  // namespace

int FindStage(const std::string& contentDir, const std::string& stage, std::string& error) {
  std::vector<engine::BuildScene> list;
  if (!ReadBuildList(contentDir, list, error)) return -1;
  const int stages = static_cast<int>(list.size()) - 1;
  for (int i = 1; i <= stages; ++i)
    if (list[static_cast<size_t>(i)].name == stage || std::to_string(i) == stage) return i;
  error = "the build has no stage \"" + stage + "\" (stages 1 to " + std::to_string(stages) + ", or their names)";
  return -1;
}

double Rate::low() const {
  if (n <= 0) return 0;
  const double z = 1.959964, p = share(), nn = n, z2 = z * z;
  return std::max(0.0, (p + z2 / (2 * nn) - z * std::sqrt(p * (1 - p) / nn + z2 / (4 * nn * nn))) / (1 + z2 / nn));
}

double Rate::high() const {
  if (n <= 0) return 0;
  const double z = 1.959964, p = share(), nn = n, z2 = z * z;
  return std::min(1.0, (p + z2 / (2 * nn) + z * std::sqrt(p * (1 - p) / nn + z2 / (4 * nn * nn))) / (1 + z2 / nn));
}

std::string Rate::Text() const {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.1f%% [%.1f, %.1f]", 100.0 * share(), 100.0 * low(), 100.0 * high());
  return buf;
}

SolveResult Solve(const SolveOptions& options) {
  SolveResult result;
  if (options.sceneFile.empty()) {
    result.buildIndex = FindStage(options.contentDir, options.stage, result.error);
    if (result.buildIndex < 0) return result;
  } else {
    // The scene file is the one scene past the build's last.
    engine::Engine reader;
    if (!reader.sceneManager().LoadBuildList(options.contentDir, result.error)) return result;
    result.buildIndex = reader.sceneManager().sceneCountInBuildSettings();
  }
  const std::string dir = MakeTempDir("pathfall-solve-");
  if (dir.empty()) {
    result.error = "could not make a temporary data folder";
    return result;
  }
  SeedStore(dir, result.buildIndex);
  LevelEndWatcher watcher;
  {
    game::GameOptions runOptions = StageRunOptions(options.contentDir, dir, "");
    runOptions.sceneFile = options.sceneFile;
    game::GameApp gameApp(runOptions);
    gameApp.SetObserver(&watcher);
    std::string error;
    StageGeometry geometry;
    const float dt = runOptions.frameTime;
    // The snapshot every attempt starts from: the stage up and settled.
    const bool ready =
        OpenSettled(gameApp, watcher, result.buildIndex, options, dt, geometry, result.boostPadsOff, error);
    engine::Engine::Current current(gameApp.engine());
    result.scene = gameApp.engine().sceneManager().GetActiveScene().name();
    if (!ready) {
      result.error = "the stage did not load: " + error;
    } else {
      const int snapshotFrame = gameApp.frameIndex();
      // Every forked attempt is a copy of this process as it stands.
      if (options.isolation == Isolation::Fork) MovePrefsToMemory();
      result.ran = true;
      const bool twins = options.pairNoJump && !options.noJump && !options.jumpOnly;
      // The pieces of attempt i: 2i as drawn and, when it taps Jump, 2i + 1 without.
      std::map<int, const char*> strokeOf;
      std::map<int, bool> jumpOf;
      auto piecesOf = [&](int i, std::vector<int>& pieces) {
        const Attempt a = MakeAttempt(geometry, i, dt, options);
        strokeOf[i] = a.stroke;
        jumpOf[i] = a.jumpDelay >= 0;
        pieces.push_back(2 * i);
        if (twins && a.jumpDelay >= 0) pieces.push_back(2 * i + 1);
      };
      const auto t0 = Clock::now();
      const double cpu0 = CpuSeconds();
      double lastReport = 0;
      std::map<int, std::string> ends;
      std::map<int, bool> won;  // by piece
      // One piece's end as its child or thread handed it back; false once the search must stop.
      auto take = [&](const ChildPool::Done& done) {
        std::istringstream in(done.text);
        std::string end, hash, how;
        int frames = 0;
        in >> end >> frames >> hash >> how;
        if (!done.ok || (end != "won" && end != "lost")) {
          // A broken attempt is the game's fault, not the stroke's: say so and stop.
          result.error = "attempt " + std::to_string(done.id / 2) + " " +
                         (!done.ok                            ? done.note
                          : done.text.rfind("error ", 0) == 0 ? done.text.substr(6)
                                                              : std::string("ended without a result"));
          return false;
        }
        ends[done.id] = done.text;
        won[done.id] = end == "won";
        ++result.plays;
        if (done.id % 2 == 0) {
          const int index = done.id / 2;
          ++result.attempts;
          result.rideFrames += frames;
          Rate& kind = result.byStroke[strokeOf[index]];
          ++kind.n;
          if (end == "won") {
            ++result.wins;
            ++kind.wins;
            if (result.firstWinAttempt < 0 || index < result.firstWinAttempt) {
              result.firstWinAttempt = index;
              result.firstWinSeconds = Elapsed(t0);
            }
          } else {
            ++result.losses[how];
          }
        }
        if (options.progress) options.progress(result.attempts, result.wins);
        if (!options.quiet && Elapsed(t0) - lastReport >= 5.0) {
          lastReport = Elapsed(t0);
          std::printf("  %.0f s: %d attempts, %d won\n", lastReport, result.attempts, result.wins);
          std::fflush(stdout);
        }
        return !(options.cancel && options.cancel->load());
      };
      if (options.isolation == Isolation::Threads) {
        // Each thread plays its attempts in engines of its own, from a fresh launch each.
        std::vector<int> pieces;
        for (int i = 0; i < options.attempts; ++i) piecesOf(i, pieces);
        WorkerThreads::Options threads;
        threads.threads = options.jobs;
        threads.deadline =
            t0 + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(options.seconds));
        const SolveOptions& o = options;
        const int buildIndex = result.buildIndex;
        WorkerThreads::MakeWork makeWork = [&o, buildIndex] {
          auto attempts = std::make_shared<FreshAttempts>(o, buildIndex);
          return [attempts](int piece) { return attempts->Play(piece); };
        };
        if (!WorkerThreads::Run(pieces, threads, makeWork, take, error)) result.error = error;
      } else {
        UseHugePagesBeforeForks();
        ChildPool pool(options.jobs);
        int next = 0;
        std::vector<int> queued;
        size_t head = 0;
        for (bool going = !(options.cancel && options.cancel->load());;) {
          while (going && pool.HasRoom()) {
            if (head == queued.size()) {
              if (next >= options.attempts || Elapsed(t0) >= options.seconds) break;
              piecesOf(next++, queued);
            }
            const int piece = queued[head++];
            const Attempt attempt = PieceAttempt(geometry, piece, dt, options);
            if (!pool.Start(
                    piece, [&] { return AttemptPlayer(gameApp, watcher, geometry, dt).Play(attempt); }, error)) {
              result.error = error;
              going = false;
              break;
            }
          }
          ChildPool::Done done;
          if (!pool.WaitOne(done)) break;
          going = take(done) && going;
        }
      }
      // Without Jump: the twin where there is one, else the attempt itself (it never tapped Jump).
      for (const auto& [index, jumps] : jumpOf) {
        const auto it = won.find(2 * index + (twins && jumps ? 1 : 0));
        if (it == won.end() || !won.count(2 * index)) continue;
        if (options.jumpOnly || (jumps && !twins)) continue;
        ++result.noJump.n;
        result.noJump.wins += it->second ? 1 : 0;
      }
      result.wallSeconds = Elapsed(t0);
      result.cpuSeconds = CpuSeconds() - cpu0;
      result.resultsDigest = ResultsDigest(ends);
      if (result.firstWinAttempt >= 0) {
        int startFrame = 0;
        // Its touches are pixels of this screen: the script says so, and a run plays it at that size.
        result.firstWin.screenWidth = engine::Screen::width();
        result.firstWin.screenHeight = engine::Screen::height();
        result.firstWin.events = ToEvents(geometry, MakeAttempt(geometry, result.firstWinAttempt, dt, options),
                                          snapshotFrame + 1, startFrame);
      }
    }
  }  // the game's store closed with its engine
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return result;
}

SolveJob::SolveJob(std::string sceneText, SolveOptions options) {
  dir_ = MakeTempDir("pathfall-solvejob-");
  std::string why;
  if (dir_.empty() || !engine::OutputFile::Write(dir_ + "/scene.json", sceneText, why)) {
    result_.error = "could not write the scene to a temporary file: " + (dir_.empty() ? "no folder" : why);
    done_ = true;
    return;
  }
  options.sceneFile = dir_ + "/scene.json";
  options.isolation = Isolation::Threads;  // no fork of a process that runs other threads
  options.quiet = true;
  options.cancel = &cancel_;
  auto report = options.progress;
  options.progress = [this, report](int attempts, int wins) {
    attempts_ = attempts;
    wins_ = wins;
    if (report) report(attempts, wins);
  };
  thread_ = std::thread([this, options] {
    result_ = Solve(options);
    done_ = true;
  });
}

SolveJob::~SolveJob() {
  Cancel();
  Wait();
  std::error_code ec;
  if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
}

void SolveJob::Progress(int& attempts, int& wins) const {
  attempts = attempts_;
  wins = wins_;
}

const SolveResult& SolveJob::Wait() {
  if (thread_.joinable()) thread_.join();
  return result_;
}

int RunSolve(const SolveOptions& options) {
  std::string error;
  if (options.sceneFile.empty() && FindStage(options.contentDir, options.stage, error) < 0) {
    std::fprintf(stderr, "pathfall solve: %s\n", error.c_str());
    return 2;
  }
  const SolveResult r = Solve(options);
  if (!r.ran) {
    std::fprintf(stderr, "pathfall solve: %s\n", r.error.c_str());
    return 1;
  }
  if (!r.error.empty()) std::fprintf(stderr, "pathfall solve: %s\n", r.error.c_str());
  const int jobs = std::max(1, options.jobs);
  if (options.noJump) std::printf("without Jump: no attempt taps it\n");
  if (options.jumpOnly) std::printf("Jump only: a stray tap, then Start and Jump\n");
  if (options.noBoost)
    std::printf("without boosts: %d boost pad%s switched off\n", r.boostPadsOff, r.boostPadsOff == 1 ? "" : "s");
  std::printf("%s (build index %d): %d attempts in %.1f s on %d job%s, %d won: win rate %.1f%%\n", r.scene.c_str(),
              r.buildIndex, r.attempts, r.wallSeconds, jobs, jobs == 1 ? "" : "s", r.wins, 100.0 * r.winRate());
  std::printf("attempts: %d\nwins: %d\nwin_rate: %.4f\n", r.attempts, r.wins, r.winRate());
  const Rate all{r.wins, r.attempts};
  std::printf("win rate: %s (95%% interval)\n", all.Text().c_str());
  if (r.noJump.n > 0)
    std::printf(
        "without Jump: %s of %d (the same strokes and Start; %d attempts tap Jump and were played again "
        "without it)\n",
        r.noJump.Text().c_str(), r.noJump.n, r.plays - r.attempts);
  std::string strokes;
  for (const auto& [kind, rate] : r.byStroke)
    strokes += (strokes.empty() ? "" : ", ") + kind + " " + std::to_string(rate.wins) + "/" + std::to_string(rate.n);
  std::printf("by stroke: %s\n", strokes.empty() ? "none" : strokes.c_str());
  std::string losses;
  for (const auto& [how, count] : r.losses) losses += (losses.empty() ? "" : ", ") + how + " " + std::to_string(count);
  std::printf("losses: %s\n", losses.empty() ? "none" : losses.c_str());
  if (r.cpuSeconds > 0 && r.plays > 0)
    std::printf(
        "attempts_per_cpu_second: %.1f\n(%.2f s of processor time for %d plays; %.0f frames from Start per "
        "attempt)\n",
        static_cast<double>(r.plays) / r.cpuSeconds, r.cpuSeconds, r.plays,
        r.attempts > 0 ? static_cast<double>(r.rideFrames) / r.attempts : 0.0);
  std::printf("attempt results: %016llx (a digest of every attempt's end and pose hash)\n",
              static_cast<unsigned long long>(r.resultsDigest));
  if (!r.solved()) {
    std::printf("%s: no winning play found in %d attempts (%.1f s)\n", r.scene.c_str(), r.attempts, r.wallSeconds);
    return 1;
  }
  std::printf("first win: attempt %d, %.1f s into the search\n", r.firstWinAttempt, r.firstWinSeconds);
  if (!options.outFile.empty()) {
    engine::InputScript script = r.firstWin;
    if (std::string why; !engine::OutputFile::Write(options.outFile, script.ToJsonText() + "\n", why)) {
      std::fprintf(stderr, "pathfall solve: could not write the play: %s\n", why.c_str());
      return 1;
    }
    if (!options.sceneFile.empty()) {
      std::printf("wrote the winning play to %s\n", options.outFile.c_str());
      return 0;
    }
    // The play must win from launch, as verify plays it, not only from the snapshot.
    const StageOutcome check = PlayStageIsolated(options.contentDir, r.buildIndex, options.outFile);
    if (!check.won) {
      std::fprintf(stderr, "pathfall solve: the play written to %s does not win from launch: %s\n",
                   options.outFile.c_str(), check.note.c_str());
      return 1;
    }
    std::printf("wrote the winning play to %s (won from launch in %d frames)\n", options.outFile.c_str(), check.frames);
  }
  return 0;
}

}  // namespace app
