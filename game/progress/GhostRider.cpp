/*
 * Records a ride as poses sampled at a fixed frame interval and plays it back with translucent
 * copies of the parts. RideParts lists the drawable pieces of the vehicle and rider under path
 * names; GhostRecorder samples their transforms and packs them into a GhostTrack.
 * GhostRider::Build matches the track's names against a live list to make the copies, Begin starts
 * the clock, and LateUpdate then poses them frame by frame. The path names are the only link
 * between a track and the live parts.
 */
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

// Walks up from the part and puts each name in front: Frame directly under Bicycle gives
// "Bicycle/Frame", and the root itself gives "Bicycle". These strings are saved in the track, so
// renaming or reparenting an object unlinks it from older recordings.
std::string PathUnder(const Transform* root, const Transform* t) {
  std::string path;
  for (; t && t != root; t = t->parent()) path = "/" + t->gameObject()->name + path;
  return root->gameObject()->name + path;
}

// A rider body is drawn as its collider's shape: the ragdoll's skin is skinned to bones a ghost
// does not have, and a capsule per limb reads as the same figure.
bool BodyMesh(const engine::GameObject* go, RidePart& part) {
  if (auto* c = go->GetComponent<engine::CapsuleCollider>()) {
    // Only direction 1 gets a capsule mesh. Other directions become a sphere that spans the longer
    // extent: radius 0.1 and height 0.5 give a sphere of radius 0.25.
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
  // A body with none of these three colliders has no shape to draw, and RideParts leaves it out.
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
    // The world scale is taken because the ghost's copy does not hang below the same parents.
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
  // At least 1, because Sample takes the frame number modulo this value.
  every_ = std::max(1, every);
  // Reads the member, as the constructor's argument has already been moved from.
  for (const RidePart& p : parts_) names_.push_back(p.name);
  // The most a track keeps, at once: untouched pages of it cost no memory.
  poses_.reserve(kMaxGhostSamples * parts_.size());
}

void GhostRecorder::Sample() {
  // Counts every call, stored or not, so this must run once per frame: with an interval of 2,
  // frames 0, 2 and 4 become samples 0, 1 and 2.
  const int frame = frame_++;
  if (parts_.empty() || frame % every_ != 0 || sampleCount() >= kMaxGhostSamples) return;
  // Index of the last full sample's first pose, taken before the loop appends. With 3 parts and 6
  // stored poses it is 3, so a missing part 1 repeats pose 4.
  const size_t previous = poses_.size() - (poses_.empty() ? 0 : parts_.size());
  for (size_t i = 0; i < parts_.size(); ++i) {
    // A part gone from the world (a cut limb destroyed) stays where it was last seen.
    const Transform* t = parts_[i].transform.Get();
    if (t) {
      poses_.push_back({t->position(), t->rotation()});
    } else {
      // During the first sample there is no earlier pose to repeat, so a missing part gets a
      // default one.
      poses_.push_back(poses_.size() < parts_.size() ? PartPose{} : poses_[previous + i]);
    }
  }
}

GhostTrack GhostRecorder::track() const {
  GhostTrack track;
  track.every = every_;
  track.parts = names_;
  const size_t n = parts_.size();
  track.samples.reserve(sampleCount());
  // Cuts the flat list into rows: with n parts, sample k covers poses k·n up to, but not
  // including, (k + 1)·n.
  for (size_t k = 0; k < sampleCount(); ++k)
    track.samples.emplace_back(poses_.begin() + static_cast<long>(k * n),
                               poses_.begin() + static_cast<long>((k + 1) * n));
  return track;
}

void GhostRider::Build(const GhostTrack& track, const std::vector<RidePart>& live) {
  track_ = track;
  if (track_.empty()) return;
  for (size_t column = 0; column < track_.parts.size(); ++column) {
    auto found =
        std::find_if(live.begin(), live.end(), [&](const RidePart& p) { return p.name == track_.parts[column]; });
    // A recorded part with no live match or no mesh is skipped, and the rest of the ghost still
    // plays.
    if (found == live.end() || !found->mesh) continue;
    engine::GameObject* go = engine::GameObject::Create("Ghost " + found->name, transform());
    go->transform()->SetLocalScale(found->scale);
    // The mesh sits on a child so that the collider's centre offset stays apart from the recorded
    // pose, which is written straight to the parent.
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
    // Runs parallel to ghosts_ and remembers the track column of each copy: if column 1 of 3 was
    // skipped, it holds 0 and 2.
    columns_.push_back(static_cast<int>(column));
  }
  Pose(0.0f);
}

void GhostRider::Begin() { frame_ = 0; }

void GhostRider::LateUpdate() {
  // A negative frame means playback has not begun; the copies then keep the first pose that Build
  // gave them.
  if (frame_ < 0 || track_.empty()) return;
  // With an interval of 2, frame 3 gives 1.5, halfway between samples 1 and 2.
  Pose(static_cast<float>(frame_) / static_cast<float>(track_.every));
  ++frame_;
}

// Between two samples the pose is blended: positions linearly, rotations along the shorter arc.
// Past the last sample the ghost holds there, as the recorded ride ended at the finish.
void GhostRider::Pose(float sample) {
  if (track_.empty()) return;
  // The check above matters here: with no samples this subtraction would wrap around to a huge
  // index.
  const size_t last = track_.samples.size() - 1;
  const size_t k = std::min(static_cast<size_t>(std::floor(sample)), last);
  const size_t next = std::min(k + 1, last);
  // At the last sample k and next are equal, so the blend is zero: with last = 4, a sample of 6.5
  // shows row 4 unchanged.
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
