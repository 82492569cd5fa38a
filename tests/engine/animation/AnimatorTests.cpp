/*
 * Drives an animator's float parameters through an engine, by name and by hash, and checks that
 * the component registry can create an animator from its type name.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/EngineComponents.h"
#include "engine/animation/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/scene/ComponentRegistry.h"

namespace engine {
namespace {

TEST(AnimatorTest, ParametersByNameIdWithDeclaredDefaults) {
  EXPECT_EQ(Animator::StringToHash("Motion"), Animator::StringToHash(std::string("Mo") + "tion"));
  EXPECT_NE(Animator::StringToHash("Motion"), Animator::StringToHash("motion"));

  Engine engine;
  GameObject* go = GameObject::Create("Rider");
  // Switched off while its fields are filled, so the declarations are in place before activation
  // runs the creation steps.
  go->SetActive(false);
  auto* a = go->AddComponent<Animator>();
  a->parameterNames = {"Motion", "Lean"};
  // Defaults pair with names by position: Motion gets 0.25, and Lean, past the end of the list,
  // reads 0.
  a->parameterDefaults = {0.25f};
  go->SetActive(true);

  const int motion = Animator::StringToHash("Motion");
  EXPECT_TRUE(a->HasParameter(motion));
  EXPECT_FLOAT_EQ(a->GetFloat(motion), 0.25f);
  EXPECT_FLOAT_EQ(a->GetFloat("Lean"), 0.0f);  // declared without a default
  EXPECT_FALSE(a->HasParameter(Animator::StringToHash("Jump")));
  EXPECT_FLOAT_EQ(a->GetFloat("Jump"), 0.0f);

  a->SetFloat(motion, 0.75f);
  a->SetFloat("Jump", 1.0f);
  EXPECT_FLOAT_EQ(a->GetFloat("Motion"), 0.75f);
  EXPECT_FLOAT_EQ(a->GetFloat("Jump"), 1.0f);
  // Motion and Lean were declared, and setting Jump added a third; reading Jump earlier added
  // nothing.
  EXPECT_EQ(a->parameterCount(), 3);
  EXPECT_EQ(a->setCount(), 2);
}

TEST(AnimatorTest, IsARegisteredEngineComponent) {
  Engine engine;
  RegisterEngineComponents();
  std::unique_ptr<Component> c = ComponentRegistry::Get().Create("Animator");
  ASSERT_NE(c, nullptr);
  EXPECT_NE(dynamic_cast<Animator*>(c.get()), nullptr);
}

}  // namespace
}  // namespace engine
