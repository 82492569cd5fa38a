#include "game/progress/GhostRider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "game/vehicle/Ragdoller.h"

namespace game::progress {

using engine::Transform;

namespace {

std::string PathUnder(const Transform* root, const Transform* t) {
  std::string path;
  for (; t && t != root; t = t->parent()) path = "/" + t->gameObject()->name + path;
  return root->gameObject()->name + path;
}

// A rider body is drawn as its collider's shape: the ragdoll's skin is skinned to bones a ghost
// does not have, and a capsule per limb reads as the same figure.
bool BodyMesh(const engine::GameObject* go, RidePart& part) {
  if (auto* c = go->GetComponent<engine::CapsuleCollider>()) {
    part.mesh = c->direction() == 1 ? engine::Mesh::Capsule(c->radius(), c->height(), 10, 4)
                                    : engine::Mesh::Sphere(std::max(c->radius(), c->height() * 0.5f), 10, 6);
    part.meshOffset = c->center();
  } else if (auto* s = go->GetComponent<engine::SphereCollider>()) {
    part.mesh = engine::Mesh::Sphere(s->radius(), 10, 6);
    part.meshOffset = s->center();
  } else if (auto* b = go->GetComponent<engine::BoxCollider>()) {
    part.mesh = engine::Mesh::Box(b->size());
    part.meshOffset = b->center();
  }
  return part.mesh != nullptr;
}

}  // namespace

std::vector<RidePart> RideParts(Transform* vehicleRoot, const Ragdoller* rider) {
  std::vector<RidePart> out;
  if (!vehicleRoot) return out;
  std::vector<engine::MeshRenderer*> renderers;
  vehicleRoot->gameObject()->GetComponentsInChildren(renderers);
  for (engine::MeshRenderer* r : renderers) {
    auto* filter = r->gameObject()->GetComponent<engine::MeshFilter>();
    if (!filter || !filter->sharedMesh() || !r->enabled()) continue;
    out.push_back({PathUnder(vehicleRoot, r->transform()),
                   r->transform(),
                   filter->sharedMesh(),
                   {},
                   r->transform()->lossyScale()});
  }
  if (rider) {
    for (const auto& body : rider->rigidbodies) {
      engine::Rigidbody* rb = body.Get();
      if (!rb || !rb->gameObject()->activeInHierarchy()) continue;
      RidePart part{
          PathUnder(vehicleRoot, rb->transform()), rb->transform(), nullptr, {}, rb->transform()->lossyScale()};
      if (BodyMesh(rb->gameObject(), part)) out.push_back(std::move(part));
    }
  }
  return out;
}

GhostRecorder::GhostRecorder(std::vector<RidePart> parts, int every) : parts_(std::move(parts)) {
  track_.every = std::max(1, every);
  for (const RidePart& p : parts_) track_.parts.push_back(p.name);
}

void GhostRecorder::Sample() {
  const int frame = frame_++;
  if (frame % track_.every != 0 || track_.samples.size() >= kMaxGhostSamples) return;
  std::vector<PartPose> poses;
  poses.reserve(parts_.size());
  for (const RidePart& p : parts_) {
    // A part gone from the world (a cut limb destroyed) stays where it was last seen.
    const Transform* t = p.transform.Get();
    if (t) {
      poses.push_back({t->position(), t->rotation()});
    } else {
      poses.push_back(track_.samples.empty() ? PartPose{} : track_.samples.back()[poses.size()]);
    }
  }
  track_.samples.push_back(std::move(poses));
}

void GhostRider::Build(const GhostTrack& track, const std::vector<RidePart>& live) {
  track_ = track;
  if (track_.empty()) return;
  for (size_t column = 0; column < track_.parts.size(); ++column) {
    auto found =
        std::find_if(live.begin(), live.end(), [&](const RidePart& p) { return p.name == track_.parts[column]; });
    if (found == live.end() || !found->mesh) continue;
    engine::GameObject* go = engine::GameObject::Create("Ghost " + found->name, transform());
    go->transform()->SetLocalScale(found->scale);
    engine::GameObject* shape = engine::GameObject::Create("Shape", go->transform());
    shape->transform()->SetLocalPosition(found->meshOffset);
    shape->AddComponent<engine::MeshFilter>()->SetSharedMesh(found->mesh);
    auto* r = shape->AddComponent<engine::MeshRenderer>();
    r->shader = "Shader Graphs/Toon-v4-Transparent";
    r->color = engine::Color(0.85f, 0.95f, 1.0f, 1.0f);
    r->alpha = kAlpha;
    r->outlineAlpha = kAlpha;
    r->outlineColor = engine::Color(0.2f, 0.35f, 0.6f, 1.0f);
    ghosts_.push_back(go->transform());
    columns_.push_back(static_cast<int>(column));
  }
  Pose(0.0f);
}

void GhostRider::Begin() { frame_ = 0; }

void GhostRider::LateUpdate() {
  if (frame_ < 0 || track_.empty()) return;
  Pose(static_cast<float>(frame_) / static_cast<float>(track_.every));
  ++frame_;
}

// Between two samples the pose is blended: positions linearly, rotations along the shorter arc.
// Past the last sample the ghost holds there, as the recorded ride ended at the finish.
void GhostRider::Pose(float sample) {
  if (track_.empty()) return;
  const size_t last = track_.samples.size() - 1;
  const size_t k = std::min(static_cast<size_t>(std::floor(sample)), last);
  const size_t next = std::min(k + 1, last);
  const float t = next == k ? 0.0f : sample - static_cast<float>(k);
  for (size_t i = 0; i < ghosts_.size(); ++i) {
    Transform* g = ghosts_[i].Get();
    if (!g) continue;
    const PartPose& a = track_.samples[k][static_cast<size_t>(columns_[i])];
    const PartPose& b = track_.samples[next][static_cast<size_t>(columns_[i])];
    if (t == 0.0f) {
      g->SetPositionAndRotation(a.position, a.rotation);
    } else {
      g->SetPositionAndRotation(engine::Vector3::LerpUnclamped(a.position, b.position, t),
                                engine::Quaternion::Slerp(a.rotation, b.rotation, t));
    }
  }
}

}  // namespace game::progress
