#pragma once
// What a collision handler receives about the other side of a contact:
//
//   void OnCollisionEnter(const Collision& c) override {
//     GameObject* o = c.gameObject;   // the other body's object, or the other collider's when static
//     c.collider; c.rigidbody; c.contact.point;
//   }
#include "engine/math/Vector3.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct ContactPoint {
  Vector3 point;            ///< world position
  Vector3 normal;           ///< world normal, pointing from the other side towards this side
  float separation = 0.0f;  ///< world units; ≤ 0 while touching
};

class Collision {
 public:
  Collider* collider = nullptr;      ///< the other collider
  Rigidbody* rigidbody = nullptr;    ///< the other collider's body, or null
  GameObject* gameObject = nullptr;  ///< the other body's object, or the other collider's object
  Collider* thisCollider = nullptr;  ///< this side's collider
  ContactPoint contact;              ///< the deepest contact point (zeros for exit events)
  Vector3 relativeVelocity;          ///< m/s, this side's velocity minus the other's at the contact
};

}  // namespace engine
