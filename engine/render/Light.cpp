/*
 * Tracks the current engine's lights in a list that construction and destruction keep up to date,
 * and picks the main light from it on each call.
 */
#include "engine/render/Light.h"

#include <algorithm>
#include <vector>

#include "engine/core/EngineContext.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {
struct LightState {
  std::vector<Light*> lights;  // in the order made: the first live one is the main light
};
std::vector<Light*>& Lights() { return EngineContext::Current().Get<LightState>().lights; }
}  // namespace

Light::Light() { Lights().push_back(this); }

Light::~Light() {
  auto& l = Lights();
  l.erase(std::remove(l.begin(), l.end(), this), l.end());
}

void Light::Fields(FieldVisitor& v) {
  v("color", color);
  v("intensity", intensity);
}

Light* Light::main() {
  // Lights are listed from construction on, so unusable ones are skipped here: with A disabled and
  // B and C active, B is returned.
  for (Light* l : Lights())
    if (l->gameObject() && !l->IsDestroyPending() && l->isActiveAndEnabled()) return l;
  return nullptr;
}

Vector3 Light::direction() const { return transform()->forward(); }

}  // namespace engine
