/*
 * Creates one object while an Engine is alive and reads its name back, without running a frame.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

TEST(Smoke, CreatesObject) {
  engine::Engine e;
  auto* go = engine::GameObject::Create("A");
  EXPECT_EQ(go->name, "A");
}
