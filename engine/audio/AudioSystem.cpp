/*
 * Tops up the audio queue once the frame's sounds are requested.
 */
#include "engine/audio/AudioSystem.h"

#include "engine/audio/Audio.h"

namespace engine {

void AudioSystem::OnFrameEnd() { Audio::Pump(); }

}  // namespace engine
