/*
 * Stores float parameters in a small list searched linearly by hashed name. Awake fills in the
 * declared defaults, and SetFloat updates an entry or appends one.
 */
#include "engine/animation/Animator.h"

#include <cstdint>

namespace engine {

int Animator::StringToHash(const std::string& name) {
  uint32_t h = 2166136261u;
  // Unsigned bytes keep characters above 127 from being sign-extended, and the unsigned multiply
  // wraps by definition.
  for (unsigned char c : name) {
    h ^= c;
    h *= 16777619u;
  }
  return static_cast<int>(h);
}

const Animator::Param* Animator::Find(int id) const {
  for (const Param& p : params_)
    if (p.id == id) return &p;
  return nullptr;
}

void Animator::SetFloat(int id, float value) {
  ++setCount_;
  for (Param& p : params_)
    if (p.id == id) {
      p.value = value;
      return;
    }
  params_.push_back({id, value});
}

float Animator::GetFloat(int id) const {
  const Param* p = Find(id);
  return p ? p->value : 0.0f;
}

void Animator::DeclareDefaults() {
  for (size_t i = 0; i < parameterNames.size(); ++i) {
    int id = StringToHash(parameterNames[i]);
    // A value set before Awake survives, and of two equal names the first default wins. Defaults
    // do not raise setCount_.
    if (Find(id)) continue;
    params_.push_back({id, i < parameterDefaults.size() ? parameterDefaults[i] : 0.0f});
  }
}

void Animator::Awake() { DeclareDefaults(); }

void Animator::Fields(FieldVisitor& v) {
  v("parameterNames", parameterNames);
  v("parameterDefaults", parameterDefaults);
  v("speed", speed);
}

}  // namespace engine
