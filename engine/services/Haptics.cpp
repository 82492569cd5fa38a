/*
 * Counts haptic pulses in one process-wide state and forwards each to a replaceable callback;
 * resetting the count leaves that callback in place.
 */
#include "engine/services/Haptics.h"

#include <utility>

namespace engine {
namespace {

struct HapticsState {
  int pulses = 0;
  std::function<void()> backend;
};

HapticsState& State() {
  static HapticsState state;
  return state;
}

}  // namespace

void Haptics::MediumImpact() {
  HapticsState& s = State();
  ++s.pulses;
  if (s.backend) s.backend();
}

int Haptics::PulseCount() { return State().pulses; }
void Haptics::ResetCount() { State().pulses = 0; }
void Haptics::SetBackend(std::function<void()> backend) { State().backend = std::move(backend); }

}  // namespace engine
