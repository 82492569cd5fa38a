#pragma once

namespace game {

/// The progress folder's component types and the map button's call.
void RegisterProgressComponents();

}  // namespace game
