#pragma once
// An animated object's parameter block. Character controllers write float parameters by a name
// id (computed once with StringToHash); whatever plays the character's motion reads them back.
//   static const int motion = Animator::StringToHash("Motion");
//   animator->SetFloat(motion, 0.4f);
// Parameters declared in scene data start at their default values; setting an undeclared id
// adds it. Nothing is allocated once every parameter has been set once.
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

class Animator final : public Component {
  PF_COMPONENT(Animator)

 public:
  /// The id of a parameter name; the same name always gives the same id (FNV-1a, 32 bits).
  static int StringToHash(const std::string& name);

  /// Parameters declared in scene data, and their starting values (same order; a missing default
  /// reads as 0).
  std::vector<std::string> parameterNames;
  std::vector<float> parameterDefaults;
  /// Playback rate of the motion this animator drives (1 = authored speed).
  float speed = 1.0f;

  void SetFloat(int id, float value);
  void SetFloat(const std::string& name, float value) { SetFloat(StringToHash(name), value); }
  /// The parameter's value; 0 for an id never declared or set.
  float GetFloat(int id) const;
  float GetFloat(const std::string& name) const { return GetFloat(StringToHash(name)); }
  bool HasParameter(int id) const { return Find(id) != nullptr; }
  int parameterCount() const { return static_cast<int>(params_.size()); }
  /// How many SetFloat calls this animator has taken (tests, debugging).
  int setCount() const { return setCount_; }

  void Fields(FieldVisitor& v) override;
  void Awake() override;

 private:
  struct Param {
    int id;
    float value;
  };
  const Param* Find(int id) const;
  void DeclareDefaults();

  std::vector<Param> params_;
  int setCount_ = 0;
};

}  // namespace engine
