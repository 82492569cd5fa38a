/*
 * Turns an RGBA8 frame into an opaque, top-down PNG in memory and hands the finished bytes to
 * OutputFile, so a wrong size or a failed encoding returns before any file is written.
 */
#include "engine/platform/Screenshot.h"

// stb is C written for C compilers; its warnings are not ours.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>
#pragma GCC diagnostic pop

#include "engine/core/OutputFile.h"

namespace engine {

bool WriteScreenshotPng(const std::string& file, int width, int height, const std::vector<uint8_t>& rgba, bool bottomUp,
                        std::string& error) {
  // Widened before multiplying, so the product is not computed in int. A negative width gives a
  // meaningless value here, but the next check rejects it before use.
  const size_t rowBytes = static_cast<size_t>(width) * 4;
  if (width <= 0 || height <= 0 || rgba.size() != rowBytes * static_cast<size_t>(height)) {
    error = file + ": the frame is " + std::to_string(width) + "x" + std::to_string(height) + " but holds " +
            std::to_string(rgba.size()) + " bytes";
    return false;
  }
  std::vector<uint8_t> rows(rgba.size());
  for (int y = 0; y < height; ++y) {
    // PNG rows run from the top: with height 4 and `bottomUp`, output row 0 comes from input row
    // 3.
    const int src = bottomUp ? height - 1 - y : y;
    const uint8_t* in = rgba.data() + rowBytes * static_cast<size_t>(src);
    uint8_t* out = rows.data() + rowBytes * static_cast<size_t>(y);
    for (size_t i = 0; i < rowBytes; i += 4) {
      out[i] = in[i];
      out[i + 1] = in[i + 1];
      out[i + 2] = in[i + 2];
      out[i + 3] = 255;
    }
  }
  // Encoded in memory first, so that the file on disk is replaced only by a whole picture.
  std::string png;
  // Captures nothing, so it converts to the plain function pointer stb takes; the string arrives
  // through `context`.
  const auto append = [](void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
  };
  if (!stbi_write_png_to_func(append, &png, width, height, 4, rows.data(), static_cast<int>(rowBytes))) {
    error = file + ": could not encode the PNG picture";
    return false;
  }
  return OutputFile::Write(file, png, error);
}

}  // namespace engine
