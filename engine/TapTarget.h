#pragma once
// Where a scripted tap on a named UI object lands, and a scripted choice on a named dropdown.
#include <string>

#include "engine/math/Vector2.h"

namespace engine {

/// The centre of the active UI object `name`'s screen rectangle, in pixels (origin bottom-left).
/// False with `error` set when no active object has that name or it has no RectTransform.
bool FindTapPoint(const std::string& name, Vector2& px, std::string& error);

}  // namespace engine

namespace engine {

/// Chooses option `index` of the dropdown on the active UI object `name`, as a finger picking it
/// from the open list would (onValueChanged is raised when the choice changes). Refused, with
/// `error` set, when there is no such dropdown, when a finger could not use it (not interactable,
/// or a canvas group above it takes no touches) or when it has no option `index`.
bool SelectDropdownOption(const std::string& name, int index, std::string& error);

}  // namespace engine
