/*
 * Callers still build their message strings; these empty bodies drop them.
 */
#include "game/base/Logger.h"

namespace game {

void Logger::Log(std::string_view) {}
void Logger::Log(std::string_view, LogLevel) {}
void Logger::Log(std::string_view, LogLevel, const engine::Object*) {}

}  // namespace game
