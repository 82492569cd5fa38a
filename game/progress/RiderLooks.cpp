/*
 * Decides which rider looks are open and puts the chosen one on the live rider. Main-road wins
 * become filled figures, and the figure count is the gate that both storing and reading a look
 * pass through. The choice itself lives in the settings store, so nothing is cached here and
 * callers hand in the current figure count each time. Dressing recolours the skin and rebuilds the
 * small meshes on the head, and can be repeated on the same rider because earlier pieces are found
 * by their name prefix and removed first.
 */
#include "game/progress/RiderLooks.h"

#include <algorithm>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/vehicle/Ragdoller.h"

namespace game::progress {

using engine::Color;
using engine::Vector3;

namespace {

constexpr int kStagesPerFigure = 4;  // the unlock screen fills one figure per four wins
// Look 0 needs no figure; look i opens with figure i, so there is one figure fewer than there are
// looks.
constexpr int kFigures = kRiderLookCount - 1;

// The head's sphere sits this far up its bone; the pieces are placed from its centre.
const Vector3 kHeadCentre{0.0f, 0.14f, 0.0f};
constexpr float kHeadRadius = 0.13f;

const Color kOutline(0.08f, 0.06f, 0.1f, 1.0f);

// The position is an offset from the head's centre, in the head bone's frame. The name prefix is
// what DressRider later searches for, so a piece created without it would never be taken off.
void AddPiece(engine::Transform* head, const std::string& name, engine::Mesh* mesh, Vector3 at, Vector3 euler,
              Color color) {
  engine::GameObject* go = engine::GameObject::Create(kLookPiecePrefix + name, head);
  go->transform()->SetLocalPosition(kHeadCentre + at);
  go->transform()->SetLocalRotation(engine::Quaternion::Euler(euler.x, euler.y, euler.z));
  go->AddComponent<engine::MeshFilter>()->SetSharedMesh(mesh);
  auto* r = go->AddComponent<engine::MeshRenderer>();
  r->color = color;
  r->outlineColor = kOutline;
  r->outlineThickness = 0.02f;
}

}  // namespace

// The counter includes the stage being played: 5 means four wins, or five once this stage is won.
int MainRoadWins(int stageCounter, bool wonThisStage) { return std::max(0, stageCounter - 1) + (wonThisStage ? 1 : 0); }

// Whole division, so a partly earned figure does not count: 7 wins fill one figure, 8 fill two.
int FiguresFilled(int mainRoadWins) { return std::clamp(mainRoadWins / kStagesPerFigure, 0, kFigures); }

bool LookOpen(RiderLook look, int figuresFilled) {
  const int i = static_cast<int>(look);
  return i == 0 || (i >= 1 && i <= kFigures && i <= figuresFilled);
}

RiderLook StoredRiderLook(int figuresFilled) {
  if (!engine::Prefs::HasKey(kRiderLookKey)) return RiderLook::Plain;
  // Lies below every valid look, so a key whose value cannot be read as an integer falls into the
  // range check below.
  constexpr int kAbsent = -2147483647 - 1;
  const int v = engine::Prefs::GetInt(kRiderLookKey, kAbsent);
  if (v < 0 || v >= kRiderLookCount) {
    engine::Debug::LogWarning("progress: the stored \"" + kRiderLookKey + "\" is not a look (0.." +
                              std::to_string(kRiderLookCount - 1) + "); the plain rider rides");
    return RiderLook::Plain;
  }
  // A look kept for a figure the store no longer shows filled (a store put back) is not worn.
  const auto look = static_cast<RiderLook>(v);
  // The stored value is left as it is, so the look comes back once its figure is filled again.
  return LookOpen(look, figuresFilled) ? look : RiderLook::Plain;
}

bool PickRiderLook(RiderLook look, int figuresFilled) {
  if (!LookOpen(look, figuresFilled)) return false;
  engine::Prefs::SetInt(kRiderLookKey, static_cast<int>(look));
  return true;
}

const char* LookName(RiderLook look) {
  switch (look) {
    case RiderLook::TestDummy:
      return "TEST DUMMY";
    case RiderLook::Bear:
      return "BEAR";
    case RiderLook::OldLady:
      return "OLD LADY";
    default:
      return "RIDER";
  }
}

Color LookColor(RiderLook look) {
  // The unlock screen's fill colours, so a figure rides as it was filled.
  switch (look) {
    case RiderLook::TestDummy:
      return Color(1.0f, 0.79f, 0.16f, 1.0f);
    case RiderLook::Bear:
      return Color(0.71f, 0.46f, 0.24f, 1.0f);
    case RiderLook::OldLady:
      return Color(0.9f, 0.55f, 0.82f, 1.0f);
    default:
      return Color(1.0f, 0.55f, 0.15f, 1.0f);
  }
}

const char* LookPicture(RiderLook look) {
  switch (look) {
    case RiderLook::TestDummy:
      return "textures/dummy.png";
    case RiderLook::Bear:
      return "textures/bear.png";
    case RiderLook::OldLady:
      return "textures/oldlady.png";
    default:
      return "silhouette";
  }
}

void DressRider(Ragdoller& rider, RiderLook look) {
  if (engine::Transform* skin = rider.skinnedMesh.Get()) {
    if (auto* r = skin->gameObject()->GetComponent<engine::SkinnedMeshRenderer>()) {
      // The plain rider wears the prefab's own colour, which the renderer's field still holds.
      r->material()->SetColor(look == RiderLook::Plain ? r->color : LookColor(look));
    }
  }
  engine::Transform* hips = rider.hips.Get();
  engine::Transform* head = hips ? hips->Find("Chest/Head") : nullptr;
  if (!head) return;
  // Gathered first and removed afterwards, so the walk over the children does not depend on what
  // removal does to the list.
  std::vector<engine::GameObject*> old;
  for (int i = 0; i < head->childCount(); ++i) {
    engine::GameObject* child = head->GetChild(i)->gameObject();
    if (child->name.rfind(kLookPiecePrefix, 0) == 0) old.push_back(child);
  }
  for (engine::GameObject* go : old) {
    go->SetActive(false);  // gone from the picture at once, destroyed at the frame's end
    engine::GameObject::Destroy(go);
  }
  const float r = kHeadRadius;
  switch (look) {
    case RiderLook::TestDummy: {
      // The crash-test marks on both sides of the head.
      const Color black(0.08f, 0.08f, 0.1f, 1.0f);
      engine::Mesh* disc = engine::Mesh::Cylinder(0.065f, 0.02f, 16);
      // A quarter turn about x swings the disc's y axis onto z, the axis along which the marks sit
      // one head radius either way.
      AddPiece(head, "MarkL", disc, {0, 0, -r}, {90, 0, 0}, black);
      AddPiece(head, "MarkR", disc, {0, 0, r}, {90, 0, 0}, black);
      break;
    }
    case RiderLook::Bear: {
      const Color ear = LookColor(look) * 0.8f;
      engine::Mesh* sphere = engine::Mesh::Sphere(0.07f, 12, 8);
      // Only red, green and blue take the darkening; alpha is set back to 1.
      AddPiece(head, "EarL", sphere, {-0.095f, r * 0.8f, 0}, {}, Color(ear.r, ear.g, ear.b, 1.0f));
      AddPiece(head, "EarR", sphere, {0.095f, r * 0.8f, 0}, {}, Color(ear.r, ear.g, ear.b, 1.0f));
      break;
    }
    case RiderLook::OldLady: {
      const Color hat(0.45f, 0.25f, 0.55f, 1.0f);
      AddPiece(head, "HatBrim", engine::Mesh::Cylinder(0.19f, 0.025f, 20), {0, r * 0.8f, 0}, {}, hat);
      AddPiece(head, "HatCrown", engine::Mesh::Cylinder(0.1f, 0.11f, 16), {0, r * 0.8f + 0.06f, 0}, {}, hat);
      break;
    }
    default:
      break;
  }
}

}  // namespace game::progress
