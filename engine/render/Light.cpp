/*
 * Lights join a shared list when constructed and leave it when destroyed, so main() can choose one
 * by scanning that list.
 */
#include "engine/render/Light.h"

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {
std::vector<Light*>& Lights() {
  static auto* l = new std::vector<Light*>();  // never freed: objects may leave during static teardown
  return *l;
}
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
  // The earliest constructed usable light wins; if it is disabled, the next call returns the
  // following usable one, or null.
  for (Light* l : Lights())
    if (l->gameObject() && !l->IsDestroyPending() && l->isActiveAndEnabled()) return l;
  return nullptr;
}

Vector3 Light::direction() const { return transform()->forward(); }

}  // namespace engine
