#pragma once
// Small operations every visual component shares: switching a material between the two toon
// shaders, fading a renderer's opacity over time, and random picks from lists.
//   KavriExtensions::SetKavriShader(material, KavriShaderType::Transparent);
//   KavriExtensions::Fade(renderer, 0.0f, 0.5f, nullptr);
//   KavriExtensions::FadeOutAndDestroy(renderer, 1.0f);
#include <algorithm>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Routine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Renderer.h"
#include "game/toolkit/KavriShaderUtilities.h"

namespace game {

class KavriExtensions {
 public:
  using RendererCallback = std::function<void(engine::Renderer*)>;

  /// Puts the material on the opaque or the transparent toon shader; any other value does
  /// nothing. The render queue is left as it is.
  static void SetKavriShader(engine::Material* material, KavriShaderType shaderType);

  /// Fades the "_alpha" of the renderer's own material from its current value to `to` over
  /// `duration` seconds, on the transparent shader (back on the opaque one when it ends at 1 or
  /// more). The routine belongs to the GameManager, and its first step runs inside this call;
  /// `callback` (may be empty) runs one frame after the last step.
  static void Fade(engine::Renderer* renderer, float to, float duration, RendererCallback callback);
  /// Fades to 0, then destroys the renderer's object and its own material.
  static void FadeOutAndDestroy(engine::Renderer* renderer, float duration);

  /// Forward Fisher–Yates shuffle in place (draws count − 1 indices).
  template <class T>
  static void Shuffle(std::vector<T>& list);
  /// A uniformly drawn element, or T{} for an empty list; the list is unchanged.
  template <class T>
  static T GetRandom(const std::vector<T>& list);
  /// GetRandom, then removes the first element equal to it (not for a null pointer).
  template <class T>
  static T PopRandom(std::vector<T>& list);

  /// The first T on the object of the collider's attached body. False (and null) when the
  /// collider has no body, without looking for T; false when that object has no T.
  template <class T>
  static bool TryGetRigidbodyComponent(const engine::Collider* collider, T*& component);

 private:
  static engine::Routine FadeRoutine(engine::Renderer* renderer, float from, float to, float duration,
                                     RendererCallback callback = nullptr);
  static void AfterFadingOut(engine::Renderer* renderer);
};

template <class T>
void KavriExtensions::Shuffle(std::vector<T>& list) {
  const int n = static_cast<int>(list.size());
  for (int i = 0; i + 1 < n; ++i) {
    int j = engine::Random::Range(i, n);
    using std::swap;
    swap(list[static_cast<size_t>(i)], list[static_cast<size_t>(j)]);
  }
}

template <class T>
T KavriExtensions::GetRandom(const std::vector<T>& list) {
  if (list.empty()) return T{};
  return list[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(list.size())))];
}

template <class T>
T KavriExtensions::PopRandom(std::vector<T>& list) {
  T item = GetRandom(list);
  if constexpr (std::is_pointer_v<T>) {
    if (item == nullptr) return item;
  }
  auto it = std::find(list.begin(), list.end(), item);
  if (it != list.end()) list.erase(it);
  return item;
}

template <class T>
bool KavriExtensions::TryGetRigidbodyComponent(const engine::Collider* collider, T*& component) {
  engine::Rigidbody* body = collider->attachedRigidbody();
  if (!body) {
    component = nullptr;
    return false;
  }
  component = body->gameObject()->template GetComponent<T>();
  return component != nullptr;
}

}  // namespace game
