#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

/// Writes RGBA8 pixels as a PNG. `rgba` holds `width * height` pixels; `bottomUp` says the first
/// row is the bottom of the picture (as OpenGL reads a framebuffer back). The alpha channel is
/// written opaque, since a frame's alpha is not part of the picture. False with `error` set on
/// a bad size or when the file cannot be written (OutputFile: whole or not at all).
bool WriteScreenshotPng(const std::string& file, int width, int height, const std::vector<uint8_t>& rgba, bool bottomUp,
                        std::string& error);

}  // namespace engine
