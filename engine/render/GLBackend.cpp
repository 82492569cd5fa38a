#include "engine/render/GLBackend.h"

namespace engine {

struct GLBackend::Impl {};

GLBackend::GLBackend(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
GLBackend::~GLBackend() = default;

std::unique_ptr<GLBackend> GLBackend::Create(std::string& error) {
  error = "the GL backend is not built yet";
  return nullptr;
}

void GLBackend::DrawScene(const DrawList&, const FrameView&, int, int, RenderStats&) {}
void GLBackend::DrawUi(const UiDrawList&, int, int, RenderStats&) {}
bool GLBackend::ReadPixels(int, int, std::vector<uint8_t>&) const { return false; }

}  // namespace engine
