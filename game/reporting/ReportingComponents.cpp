/*
 * Hands the Analytics component type to the engine's component registry when called.
 */
#include "game/reporting/ReportingComponents.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/reporting/Analytics.h"

namespace game {

void RegisterReportingComponents() { engine::ComponentRegistry::Get().Register<Analytics>(); }

}  // namespace game
