#include "engine/services/Haptics.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"

namespace engine {
namespace {

TEST(HapticsTest, EveryPulseIsCountedAndForwardedToTheBackend) {
  Engine engine;
  Haptics::MediumImpact();  // no backend: counted only
  EXPECT_EQ(Haptics::PulseCount(), 1);

  int played = 0;
  Haptics::SetBackend([&] { ++played; });
  Haptics::MediumImpact();
  Haptics::MediumImpact();
  EXPECT_EQ(Haptics::PulseCount(), 3);
  EXPECT_EQ(played, 2);

  Haptics::SetBackend({});
  Haptics::MediumImpact();
  EXPECT_EQ(played, 2);
  Haptics::ResetCount();
  EXPECT_EQ(Haptics::PulseCount(), 0);
}

// The count and the backend are the engine's: another engine neither counts nor plays this one's.
TEST(HapticsTest, EachEngineCountsAndPlaysItsOwnPulses) {
  Engine engine;
  int played = 0;
  Haptics::SetBackend([&] { ++played; });
  Haptics::MediumImpact();
  {
    Engine other;
    EXPECT_EQ(Haptics::PulseCount(), 0);
    Haptics::MediumImpact();
    EXPECT_EQ(Haptics::PulseCount(), 1);
  }
  EXPECT_EQ(Haptics::PulseCount(), 1);
  EXPECT_EQ(played, 1);
}

}  // namespace
}  // namespace engine
