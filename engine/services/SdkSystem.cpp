/*
 * Ties SocialSdk::Update to the start of each frame, so waiting Init callbacks run there.
 */
#include "engine/services/SdkSystem.h"

#include "engine/services/SocialSdk.h"

namespace engine {

void SdkSystem::OnFrameBegin() { SocialSdk::Update(); }

}  // namespace engine
