#pragma once
// Where a scripted tap on a named UI object lands.
#include <string>

#include "engine/math/Vector2.h"

namespace engine {

/// The centre of the active UI object `name`'s screen rectangle, in pixels (origin bottom-left).
/// False with `error` set when no active object has that name or it has no RectTransform.
bool FindTapPoint(const std::string& name, Vector2& px, std::string& error);

}  // namespace engine
