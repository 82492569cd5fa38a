#include "game/drawing/DrawMeshController.h"

#include "engine/audio/Audio.h"
#include "engine/core/Debug.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Instantiate.h"
#include "game/base/LevelSignals.h"
#include "game/base/Sounds.h"
#include "game/camera/CameraManager.h"

namespace game {

using engine::Transform;
using engine::Vector3;

void DrawMeshController::Fields(engine::FieldVisitor& v) {
  v("targetSpline", targetSpline);
  v("nodeCapsule", nodeCapsule);
  v("nodeBox", nodeBox);
  v("startCapsule", startCapsule);
  v("layerMask", layerMask);
  v("isDrawFinished", isDrawFinished);
  v("tryingToDraw", tryingToDraw);
  v("lastValidFingerPos", lastValidFingerPos);
}

namespace {
template <class T>
bool SceneHolds(const engine::Scene& scene) {
  for (const auto& go : scene.objects())
    if (go->GetComponent<T>()) return true;
  return false;
}
}  // namespace

bool DrawMeshController::Validate(std::string& error) {
  if (!nodeCapsule || !nodeBox) {
    error = std::string("DrawMeshController: missing reference \"") + (!nodeCapsule ? "nodeCapsule" : "nodeBox") +
            "\" (the template the stroke is cloned from)";
    return false;
  }
  // The drawing reads the ink, the finger and the camera from these managers from its first frame.
  if (const engine::Scene* scene = gameObject()->scene()) {
    const char* missing = !SceneHolds<LevelSignals>(*scene)    ? "LevelManager (the ink limit)"
                          : !SceneHolds<InputManager>(*scene)  ? "InputManager (the finger)"
                          : !SceneHolds<CameraManager>(*scene) ? "CameraManager (the main camera)"
                                                               : nullptr;
    if (missing) {
      error = std::string("DrawMeshController: the scene has no ") + missing;
      return false;
    }
  }
  return true;
}

void DrawMeshController::Awake() {
  MonoSingleton::Awake();
  validCapsules.clear();
  validBoxes.clear();
  isDrawFinished = false;
  tryingToDraw = true;
  strokeCancelled = false;
}

void DrawMeshController::Start() {
  if (InputManager* input = InputManager::instance().Get()) {
    input->TouchEndEvent.Subscribe(this, &DrawMeshController::OnTouchEnd);
    input->TouchContinueEvent.Subscribe(this, &DrawMeshController::OnTouchContinue);
  }
  if (CameraManager* cameras = CameraManager::instance().Get()) cam = cameras->mainCam;
}

Vector3 DrawMeshController::GetFingerWorldPos() const {
  const InputManager* input = InputManager::instance().Get();
  const engine::Camera* camera = cam.Get();
  if (!input || !camera) return Vector3::zero();
  return camera->ScreenToWorldPoint({input->fingerScreenPos.x, input->fingerScreenPos.y, kDrawDepth});
}

bool DrawMeshController::TryStartStroke() {
  // Refused while the pointer is over blocking geometry; the test repeats every frame of the touch.
  // The ray is the pointer's own line of sight, up to the drawing plane: with a perspective camera
  // a ray along the view axis from the near plane misses the platform under the finger (and the
  // stroke would start inside it), and one past the plane would meet the back walls of a pit.
  const engine::Camera* camera = cam.Get();
  if (!camera) return false;
  const Vector3 pointer = engine::Input::mousePosition();
  const engine::Ray sight = camera->ScreenPointToRay(pointer);
  const Vector3 onPlane = camera->ScreenToWorldPoint({pointer.x, pointer.y, kDrawDepth});
  if (engine::Physics::Raycast(sight.origin, sight.direction, Vector3::Distance(sight.origin, onPlane), layerMask))
    return false;

  validCapsules.clear();
  validBoxes.clear();
  // The stroke never holds more nodes than the ink allows (and at least its first one), so the
  // lists do not grow while the finger moves.
  const LevelSignals* level = LevelSignals::instance().Get();
  const size_t ink = level && level->maxNodeCount > 1 ? static_cast<size_t>(level->maxNodeCount) : 1;
  validCapsules.reserve(ink);
  validBoxes.reserve(ink);

  AddNodeCapsule(GetFingerWorldPos());
  tryingToDraw = false;
  strokeScreenWidth = engine::Screen::width();
  strokeScreenHeight = engine::Screen::height();
  return true;
}

void DrawMeshController::OnTouchContinue(TouchData /*data*/) {
  if (isDrawFinished || strokeCancelled) return;
  if (!tryingToDraw &&
      (engine::Screen::width() != strokeScreenWidth || engine::Screen::height() != strokeScreenHeight)) {
    CancelStroke();
    return;
  }
  if (tryingToDraw && !TryStartStroke()) return;

  const LevelSignals* level = LevelSignals::instance().Get();
  if (!level || GetNodeCapsulesCount() >= level->maxNodeCount) return;  // out of ink

  const Vector3 f = GetFingerWorldPos();
  const Vector3 last = validCapsules.back()->position();
  const float d = Vector3::Distance(last, f);
  if (d < nodeDistance) return;

  // One spacing towards the finger, however far it has gone.
  Vector3 p = last + (f - last) / d * nodeDistance;
  engine::RaycastHit hit;
  if (engine::Physics::Linecast(last, p, hit, layerMask)) {
    // Held behind an obstacle, the finger stacks no further nodes against it.
    if (Vector3::Distance(lastValidFingerPos, f) < nodeDistance) return;
    p = hit.point + hit.normal * kSurfacePushOut;
  }
  AddNodeCapsule(p);
  AddNodeBox(last, p);
  lastValidFingerPos = f;
  // Each node a little higher, so a long stroke rises as the ink runs down.
  engine::Audio::Play(sounds::kDraw, 0.6f, 1.0f + 0.015f * static_cast<float>(GetNodeCapsulesCount()));
}

void DrawMeshController::OnTouchEnd(TouchData /*data*/) {
  strokeCancelled = false;
  if (isDrawFinished || tryingToDraw) return;
  EndAtLiftPoint();
  BuildPathHolder();
  isDrawFinished = true;
  DrawFinishedEvent.Raise();
}

void DrawMeshController::CancelStroke() {
  if (isDrawFinished || tryingToDraw) return;
  for (const auto& node : validCapsules)
    if (Transform* t = node.Get()) engine::GameObject::Destroy(t->gameObject());
  for (const auto& box : validBoxes)
    if (Transform* t = box.Get()) engine::GameObject::Destroy(t->gameObject());
  validCapsules.clear();
  validBoxes.clear();
  tryingToDraw = true;
  strokeCancelled = true;
  engine::Debug::Log(
      "Drawing: the screen changed size under the stroke; the stroke is taken back and its ink returned");
}

void DrawMeshController::EndAtLiftPoint() {
  const LevelSignals* level = LevelSignals::instance().Get();
  if (!level) return;
  const Vector3 f = GetFingerWorldPos();
  // The chain catches up with the finger a spacing at a time, then lays its last, shorter
  // segment to the lift point itself, as far as the ink goes; an obstacle on the way holds the
  // end against its surface, as while drawing.
  while (GetNodeCapsulesCount() < level->maxNodeCount) {
    const Vector3 last = validCapsules.back()->position();
    const float d = Vector3::Distance(last, f);
    if (d < kLiftNodeMin) return;
    Vector3 p = d > nodeDistance ? last + (f - last) / d * nodeDistance : f;
    engine::RaycastHit hit;
    const bool blocked = engine::Physics::Linecast(last, p, hit, layerMask);
    if (blocked) p = hit.point + hit.normal * kSurfacePushOut;
    if (Vector3::Distance(last, p) < kLiftNodeMin) return;
    AddNodeCapsule(p);
    AddNodeBox(last, p);
    if (blocked || d <= nodeDistance) return;
  }
}

void DrawMeshController::BuildPathHolder() {
  engine::GameObject* holder = engine::GameObject::Create(pathHolderName);
  auto* body = holder->AddComponent<engine::Rigidbody>();
  body->SetMass(kPathHolderMass);
  body->SetConstraints(kPathHolderConstraints);
  // Nodes first, then segments; each keeps its world pose and its collider joins the compound.
  for (const auto& node : validCapsules)
    if (Transform* t = node.Get()) t->SetParent(holder->transform(), true);
  for (const auto& box : validBoxes)
    if (Transform* t = box.Get()) t->SetParent(holder->transform(), true);
}

Transform* DrawMeshController::Clone(const Transform* tmpl, Vector3 position, engine::Quaternion rotation) const {
  // A root clone: the template's scale, the given world pose. A template kept hidden in the
  // scene still gives visible, colliding clones.
  engine::GameObject* clone = engine::Instantiate(tmpl->gameObject(), position, rotation);
  clone->transform()->SetLocalScale(tmpl->localScale());
  clone->SetActive(true);
  return clone->transform();
}

void DrawMeshController::AddNodeCapsule(Vector3 pos) {
  const Transform* tmpl = nodeCapsule.Get();
  validCapsules.push_back(Clone(tmpl, pos, tmpl->rotation()));
}

void DrawMeshController::AddNodeBox(Vector3 lastNodePos, Vector3 newNodePos) {
  // Centred on the gap, stretched along x over its length, x turned onto the gap's direction.
  const Vector3 d = newNodePos - lastNodePos;
  Transform* box =
      Clone(nodeBox.Get(), lastNodePos + d * 0.5f, engine::Quaternion::FromToRotation(Vector3::right(), d));
  box->SetLocalScale({d.magnitude(), 1.0f, 1.0f});
  validBoxes.push_back(box);
}

void DrawMeshController::HideValidPreviewMeshes() {
  for (const auto& node : validCapsules)
    if (node)
      if (auto* r = node->GetComponentInChildren<engine::MeshRenderer>()) r->SetEnabled(false);
  for (const auto& box : validBoxes)
    if (box)
      if (auto* r = box->GetComponentInChildren<engine::MeshRenderer>()) r->SetEnabled(false);
}

}  // namespace game
