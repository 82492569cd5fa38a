#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Physics.h"
#include "engine/physics/WorldInternal.h"

namespace engine::physics_detail {
namespace {

void AddForceAt(BodyState& b, const btVector3& f, const btVector3& p) {
  b.force += f;
  b.torque += (p - b.rb->getCenterOfMassPosition()).cross(f);
}

}  // namespace

void World::StepWheels(float dt) {
  for (auto& b : bodies_) b->groundedWheels = 0;
  // Pass 1: suspension rays from the mount point down the wheel's −y, ignoring the own assembly.
  for (WheelScratch& s : wheels_) {
    WheelCollider& w = *s.wheel;
    s.hit = false;
    if (!s.body || !s.body->inWorld) continue;
    const Transform* t = w.transform();
    const btVector3 up = ToBt(t->up());
    const float len = w.suspensionDistance + w.radius;
    s.from = ToBt(t->TransformPoint(w.center));
    s.to = s.from - up * len;
    const int layer = std::clamp(w.gameObject()->layer, 0, Physics::kLayerCount - 1);
    RayResult r;
    if (RayClosest(s.from, s.to, Physics::GetLayerCollisionMask(layer), s.assemblyRoot, r)) {
      s.hit = true;
      s.hitDistance = r.fraction * len;
      s.point = r.point;
      s.normal = r.normal;
      s.ground = r.collider;
      ++s.body->groundedWheels;
    }
  }
  // Pass 2: spring, damper, drive, brake and friction at each grounded wheel.
  for (WheelScratch& s : wheels_) {
    WheelCollider& w = *s.wheel;
    w.grounded_ = s.hit;
    if (!s.hit) {
      w.extension_ = w.suspensionDistance;
      // In the air the wheel spins up under the motor and slows under the brake: I = ½·m·r².
      const float inertia = std::max(1e-4f, 0.5f * w.wheelMass * w.radius * w.radius);
      w.omega_ += w.motorTorque / inertia * dt;
      const float brake = w.brakeTorque / inertia * dt;
      w.omega_ = std::fabs(w.omega_) <= brake ? 0.0f : w.omega_ - std::copysign(brake, w.omega_);
      w.omega_ *= std::max(0.0f, 1.0f - 0.25f * dt);
    }
    if (s.hit) {
      BodyState& body = *s.body;
      btRigidBody& rb = *body.rb;
      const Transform* t = w.transform();
      const btVector3 up = ToBt(t->up());
      const float travel = s.hitDistance - w.radius;  // mount to wheel centre
      w.extension_ = std::clamp(travel, 0.0f, w.suspensionDistance);
      const float compression = w.suspensionDistance - travel;  // beyond the travel when > distance
      const btVector3 centre = s.from - up * w.extension_;
      btVector3 groundVel(0, 0, 0);
      BodyState* groundBody = s.ground ? s.ground->owner : nullptr;
      if (groundBody && groundBody->inWorld)
        groundVel = groundBody->rb->getVelocityInLocalPoint(s.point - groundBody->rb->getCenterOfMassPosition());
      const btVector3 vRel = rb.getVelocityInLocalPoint(centre - rb.getCenterOfMassPosition()) - groundVel;

      // Suspension: F = k·(x − target·travel) − c·v_up, never pulling; a stiff stop past full travel.
      // One explicit step of a spring on mass m is stable while k·dt² and c·dt stay well below m,
      // so k and c are capped by the body's mass at this wheel (a light cart on stiff springs).
      const JointSpring& sp = w.suspensionSpring;
      const bool dynamic = !body.body->isKinematic();
      const float share = 1.0f / static_cast<float>(std::max(1, body.groundedWheels));
      float k = sp.spring, c = sp.damper, mUp = 0.0f;
      if (dynamic) {
        mUp = share / rb.computeImpulseDenominator(centre, up);
        k = std::min(k, 0.5f * mUp / (dt * dt));
        c = std::min(c, 0.5f * mUp / dt);
      }
      const float vUp = vRel.dot(up);
      const float sprung = std::min(compression, w.suspensionDistance);
      float load = k * (sprung - sp.targetPosition * w.suspensionDistance) - c * vUp;
      if (compression > w.suspensionDistance && dynamic) {
        // Past full travel the wheel is a hard stop: it stops the fall at the wheel, no bounce.
        load += std::max(0.0f, -vUp) * mUp / dt;
      }
      load = std::max(0.0f, load);

      // Friction frame on the ground plane.
      const btVector3 n = s.normal;
      btVector3 fwd = ToBt(t->rotation() * (Quaternion::AngleAxis(w.steerAngle, Vector3::up()) * Vector3::forward()));
      fwd -= n * n.dot(fwd);
      if (fwd.length2() < 1e-8f) fwd = ToBt(t->forward());
      fwd.normalize();
      const btVector3 side = n.cross(fwd);
      const float vF = vRel.dot(fwd), vS = vRel.dot(side);
      const float mF = dynamic ? share / rb.computeImpulseDenominator(centre, fwd) : 0.0f;
      const float mS = dynamic ? share / rb.computeImpulseDenominator(centre, side) : 0.0f;

      // Longitudinal: drive = torque / radius; the brake stops the wheel but does not reverse it.
      float demand = w.motorTorque / w.radius;
      const float brakeMax = std::fabs(vF) * mF / dt;
      demand -= std::copysign(std::min(w.brakeTorque / w.radius, brakeMax), vF);
      const WheelFrictionCurve& ff = w.forwardFriction;
      const float grip = load * ff.extremumValue * ff.stiffness;
      float fForward = demand;
      float forwardSlip = 0.0f;
      if (std::fabs(demand) > grip) {  // wheel spin or lock: the tyre slides at its sliding grip
        fForward = std::copysign(load * ff.asymptoteValue * ff.stiffness, demand);
        forwardSlip = std::copysign(ff.asymptoteSlip, demand);
      } else if (grip > 0.0f) {
        forwardSlip = demand / grip * ff.extremumSlip;
      }
      // Sideways: cancel the sideways speed at the contact, up to the curve's grip for that slip.
      const float need = -vS * mS / dt;
      const float sideGrip = load * std::fabs(w.sidewaysFriction.Evaluate(vS));
      const float fSide = std::copysign(std::min(std::fabs(need), sideGrip), need);

      const btVector3 total = up * load + fwd * fForward + side * fSide;
      if (dynamic) AddForceAt(body, total, centre);
      if (groundBody && groundBody->inWorld && !groundBody->body->isKinematic() && groundBody != &body) {
        AddForceAt(*groundBody, -total, s.point);
        groundBody->rb->activate(true);
      }
      rb.activate(true);
      w.omega_ = vF / w.radius + (std::fabs(demand) > grip ? forwardSlip / w.radius : 0.0f);
      w.hit_.point = FromBt(s.point);
      w.hit_.normal = FromBt(n);
      w.hit_.forwardDir = FromBt(fwd);
      w.hit_.sidewaysDir = FromBt(side);
      w.hit_.force = load;
      w.hit_.forwardSlip = forwardSlip;
      w.hit_.sidewaysSlip = vS;
      w.hit_.collider = s.ground ? s.ground->collider : nullptr;
    }
    w.spinDegrees_ = std::fmod(w.spinDegrees_ + w.omega_ * dt * Mathf::Rad2Deg, 360.0f);
    w.rpm_ = w.omega_ * 60.0f / (2.0f * Mathf::PI);
  }
}

}  // namespace engine::physics_detail
