#include "engine/services/Haptics.h"

#include <utility>

#include "engine/core/EngineContext.h"

namespace engine {
namespace {

// One engine's pulses and the device that plays them, kept in its context.
struct HapticsState {
  int pulses = 0;
  std::function<void()> backend;
};

HapticsState& State() { return EngineContext::Current().Get<HapticsState>(); }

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
