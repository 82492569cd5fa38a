#pragma once
#include <cstdint>
#include <vector>

namespace engine {

/// Reads the current GL context's drawn frame (the default framebuffer's back buffer) as RGBA8,
/// bottom row first. False when no context is current.
bool ReadDefaultFramebuffer(int width, int height, std::vector<uint8_t>& rgba);

}  // namespace engine
