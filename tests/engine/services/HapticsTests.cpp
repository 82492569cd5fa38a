/*
 * Checks that each pulse is counted with or without a backend, and reaches the backend only while
 * one is set.
 */
#include "engine/services/Haptics.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(HapticsTest, EveryPulseIsCountedAndForwardedToTheBackend) {
  Haptics::SetBackend({});
  Haptics::ResetCount();
  Haptics::MediumImpact();  // no backend: counted only
  EXPECT_EQ(Haptics::PulseCount(), 1);

  int played = 0;
  Haptics::SetBackend([&] { ++played; });
  Haptics::MediumImpact();
  Haptics::MediumImpact();
  // One pulse before the backend was set plus two after it; the backend saw only the two.
  EXPECT_EQ(Haptics::PulseCount(), 3);
  EXPECT_EQ(played, 2);

  Haptics::SetBackend({});
  Haptics::MediumImpact();
  EXPECT_EQ(played, 2);
  Haptics::ResetCount();
  EXPECT_EQ(Haptics::PulseCount(), 0);
}

}  // namespace
}  // namespace engine
