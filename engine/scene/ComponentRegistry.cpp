/*
 * Looks up the current engine's factories by type name to make components; an unregistered name
 * gives null, which callers must handle.
 */
#include "engine/scene/ComponentRegistry.h"

#include "engine/core/EngineContext.h"

namespace engine {

ComponentRegistry& ComponentRegistry::Get() { return EngineContext::Current().Get<ComponentRegistry>(); }

std::unique_ptr<Component> ComponentRegistry::Create(const std::string& typeName) const {
  auto it = factories_.find(typeName);
  return it == factories_.end() ? nullptr : it->second();
}

}  // namespace engine
