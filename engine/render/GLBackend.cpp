#include "engine/render/GLBackend.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture.h"
#include "engine/render/GLShaders.h"
#include "engine/core/Transform.h"
#include "engine/ui/UiDrawList.h"

namespace engine {

namespace {

constexpr int kFloatsPerVertex = 15;  // position 3, normal 3, uv 2, colour 4, smoothed normal 3

struct GpuMesh {
  GLuint vao = 0, vbo = 0, ebo = 0;
  uint32_t version = 0;
  GLsizei indexCount = 0;
  size_t vboBytes = 0, eboBytes = 0;
};

struct GpuTexture {
  GLuint id = 0;
  uint32_t version = 0;
};

// Property ids the backend reads, resolved once.
struct Ids {
  int tint = Shader::PropertyToID("_tint"), tex = Shader::PropertyToID("_tex");
  int mask = Shader::PropertyToID("_alphaOverride"), exposure = Shader::PropertyToID("_exposure");
  int alpha = Shader::PropertyToID("_alpha"), pulse = Shader::PropertyToID("_pulse");
  int pulseColor = Shader::PropertyToID("_pulseColor"), outlineColor = Shader::PropertyToID("_outlineColor");
  int outlineThickness = Shader::PropertyToID("_outlineThickness");
  int outlineAlpha = Shader::PropertyToID("_outlineAlpha");
  int baseColor = Shader::PropertyToID("_BaseColor"), baseMap = Shader::PropertyToID("_BaseMap");
  int shadowColor = Shader::PropertyToID("_kavriAmbiance_shadowColor");
  int horizonColor = Shader::PropertyToID("_kavriAmbiance_horizonColor");
  int skyColor = Shader::PropertyToID("_kavriAmbiance_skyColor");
  int horizonLength = Shader::PropertyToID("_kavriAmbiance_horizonLength");
  int horizonShift = Shader::PropertyToID("_kavriAmbiance_horizonShift");
  int fogColor = Shader::PropertyToID("_kavriAmbiance_fogColor");
  int linearFogStart = Shader::PropertyToID("_kavriAmbiance_linearFogStart");
  int linearFogDepth = Shader::PropertyToID("_kavriAmbiance_linearFogDepth");
  int linearFogBlend = Shader::PropertyToID("_kavriAmbiance_linearFogBlend");
  int verticalFogStart = Shader::PropertyToID("_kavriAmbiance_verticalFogStartHeight");
  int verticalFogDepth = Shader::PropertyToID("_kavriAmbiance_verticalFogDepth");
  int verticalFogBlend = Shader::PropertyToID("_kavriAmbiance_verticalFogBlend");
};

const Ids& PropertyIds() {
  static const Ids ids;
  return ids;
}

GLuint Compile(GLenum type, const char* header, const char* body, std::string& error) {
  GLuint s = glCreateShader(type);
  const char* parts[2] = {header, body};
  glShaderSource(s, 2, parts, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {0};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    error = std::string("shader compile failed: ") + log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

GLuint Link(const char* vs, const char* fsHeader, const char* fs, std::string& error) {
  GLuint v = Compile(GL_VERTEX_SHADER, "", vs, error);
  if (!v) return 0;
  GLuint f = Compile(GL_FRAGMENT_SHADER, fsHeader, fs, error);
  if (!f) {
    glDeleteShader(v);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {0};
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    error = std::string("program link failed: ") + log;
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

// Inverse transpose of the upper 3×3 of `m`, column-major, for normals under non-uniform scale.
void NormalMatrix(const Matrix4x4& m, float out[9]) {
  const float a = m.at(0, 0), b = m.at(0, 1), c = m.at(0, 2);
  const float d = m.at(1, 0), e = m.at(1, 1), f = m.at(1, 2);
  const float g = m.at(2, 0), h = m.at(2, 1), i = m.at(2, 2);
  const float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
  const float D = -(b * i - c * h), E = a * i - c * g, F = -(a * h - b * g);
  const float G = b * f - c * e, H = -(a * f - c * d), I = a * e - b * d;
  float det = a * A + b * B + c * C;
  if (std::fabs(det) < 1e-20f) det = 1e-20f;
  // inverse = adj / det, adj = cofactors transposed; its transpose is the cofactor matrix itself.
  const float k = 1.0f / det;
  const float cof[3][3] = {{A, B, C}, {D, E, F}, {G, H, I}};  // cof[row][col]
  for (int col = 0; col < 3; ++col)
    for (int row = 0; row < 3; ++row) out[col * 3 + row] = cof[row][col] * k;
}

}  // namespace

struct GLBackend::Impl {
  struct MeshUniforms {
    GLint model, normalMatrix, viewProj, outline, mode, tex, tint, mask, exposure, alpha, pulse, pulseColor,
        outlineColor, outlineAlpha, transparent, lightDir, lightColor, shadowColor, fogColor, linearFog,
        verticalFog, cameraPos;
  } mu{};
  struct SkyUniforms {
    GLint invViewProj, horizon, sky, horizonLength, horizonShift;
  } su{};
  GLuint meshProgram = 0, skyProgram = 0, lineProgram = 0, uiProgram = 0;
  GLint lineViewProj = -1, uiScreen = -1, uiTex = -1;
  GLuint emptyVao = 0, lineVao = 0, lineVbo = 0, uiVao = 0, uiVbo = 0, uiEbo = 0;
  size_t lineBytes = 0, uiVboBytes = 0, uiEboBytes = 0;
  GLuint fbo = 0, fboColor = 0, fboDepth = 0;
  int fboWidth = 0, fboHeight = 0;

  std::unordered_map<uint64_t, GpuMesh> meshes;
  std::unordered_map<uint64_t, GpuTexture> textures;
  std::unordered_map<const UiTexture*, GpuTexture> uiTextures;
  std::vector<float> scratch;
  std::vector<uint32_t> order;
  std::vector<Vector3> smooth;
  std::vector<uint64_t> released;
  void* context = nullptr;  // the SDL_GLContext the objects above belong to

  // GL state as last set by DrawMesh, so consecutive draws skip what has not changed. Reset
  // whenever anything else touches the state.
  struct State {
    const Material* material = nullptr;
    const MaterialPropertyBlock* block = nullptr;
    bool outline = false;
    int blend = -1, depthMask = -1, cullFront = -1;
    GLuint vao = 0;
  } state;
  void ResetState() { state = State{}; }
  void SetBlend(bool on) {
    if (state.blend == int(on)) return;
    state.blend = on;
    if (on) {
      glEnable(GL_BLEND);
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    } else {
      glDisable(GL_BLEND);
    }
  }
  void SetDepthMask(bool on) {
    if (state.depthMask == int(on)) return;
    state.depthMask = on;
    glDepthMask(on ? GL_TRUE : GL_FALSE);
  }
  void SetCullFront(bool front) {
    if (state.cullFront == int(front)) return;
    state.cullFront = front;
    glCullFace(front ? GL_FRONT : GL_BACK);
  }

  ~Impl();
  bool Init(std::string& error);
  const GpuMesh& Upload(const Mesh& mesh);
  GLuint TextureFor(const Texture* t);
  void ReleaseDead();
  void SetFrameUniforms(const FrameView& view);
  void DrawSky(const FrameView& view);
  void DrawMesh(const engine::DrawItem& item, bool outline);
  void DrawLines(const DrawList& list, const FrameView& view, RenderStats& stats);
  void BindTarget(int width, int height);
};

GLBackend::Impl::~Impl() {
  // Once the context has been deleted its objects went with it, and GL calls would land nowhere.
  if (!context || SDL_GL_GetCurrentContext() != context) return;
  for (auto& [uid, m] : meshes) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ebo);
  }
  for (auto& [uid, t] : textures) glDeleteTextures(1, &t.id);
  for (auto& [p, t] : uiTextures) glDeleteTextures(1, &t.id);
  const GLuint vaos[] = {emptyVao, lineVao, uiVao};
  glDeleteVertexArrays(3, vaos);
  const GLuint buffers[] = {lineVbo, uiVbo, uiEbo};
  glDeleteBuffers(3, buffers);
  for (GLuint p : {meshProgram, skyProgram, lineProgram, uiProgram})
    if (p) glDeleteProgram(p);
  if (fbo) {
    glDeleteFramebuffers(1, &fbo);
    glDeleteRenderbuffers(1, &fboColor);
    glDeleteRenderbuffers(1, &fboDepth);
  }
}

bool GLBackend::Impl::Init(std::string& error) {
  const std::string header = std::string("#version 330 core\n") + glsl::kCommonFragment;
  meshProgram = Link(glsl::kMeshVertex, header.c_str(), glsl::kMeshFragment, error);
  if (!meshProgram) return false;
  skyProgram = Link(glsl::kSkyVertex, header.c_str(), glsl::kSkyFragment, error);
  if (!skyProgram) return false;
  lineProgram = Link(glsl::kLineVertex, "", glsl::kLineFragment, error);
  if (!lineProgram) return false;
  uiProgram = Link(glsl::kUiVertex, "", glsl::kUiFragment, error);
  if (!uiProgram) return false;

  auto loc = [&](GLuint p, const char* n) { return glGetUniformLocation(p, n); };
  GLuint p = meshProgram;
  mu = {loc(p, "u_model"), loc(p, "u_normalMatrix"), loc(p, "u_viewProj"), loc(p, "u_outline"), loc(p, "u_mode"),
        loc(p, "u_tex"), loc(p, "u_tint"), loc(p, "u_mask"), loc(p, "u_exposure"), loc(p, "u_alpha"),
        loc(p, "u_pulse"), loc(p, "u_pulseColor"), loc(p, "u_outlineColor"), loc(p, "u_outlineAlpha"),
        loc(p, "u_transparent"), loc(p, "u_lightDir"), loc(p, "u_lightColor"), loc(p, "u_shadowColor"),
        loc(p, "u_fogColor"), loc(p, "u_linearFog"), loc(p, "u_verticalFog"), loc(p, "u_cameraPos")};
  su = {loc(skyProgram, "u_invViewProj"), loc(skyProgram, "u_horizon"), loc(skyProgram, "u_sky"),
        loc(skyProgram, "u_horizonLength"), loc(skyProgram, "u_horizonShift")};
  lineViewProj = loc(lineProgram, "u_viewProj");
  uiScreen = loc(uiProgram, "u_screen");
  uiTex = loc(uiProgram, "u_tex");

  glGenVertexArrays(1, &emptyVao);
  glGenVertexArrays(1, &lineVao);
  glGenBuffers(1, &lineVbo);
  glBindVertexArray(lineVao);
  glBindBuffer(GL_ARRAY_BUFFER, lineVbo);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 7 * sizeof(float), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 7 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));

  glGenVertexArrays(1, &uiVao);
  glGenBuffers(1, &uiVbo);
  glGenBuffers(1, &uiEbo);
  glBindVertexArray(uiVao);
  glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiEbo);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, u)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, color)));
  glBindVertexArray(0);
  const GLenum err = glGetError();
  if (err != GL_NO_ERROR) {
    error = "GL error " + std::to_string(err) + " while setting up the renderer";
    return false;
  }
  return true;
}

void GLBackend::Impl::ReleaseDead() {
  TakeReleasedMeshes(released);
  for (uint64_t uid : released) {
    auto it = meshes.find(uid);
    if (it == meshes.end()) continue;
    glDeleteVertexArrays(1, &it->second.vao);
    glDeleteBuffers(1, &it->second.vbo);
    glDeleteBuffers(1, &it->second.ebo);
    meshes.erase(it);
  }
  TakeReleasedTextures(released);
  for (uint64_t uid : released) {
    auto it = textures.find(uid);
    if (it == textures.end()) continue;
    glDeleteTextures(1, &it->second.id);
    textures.erase(it);
  }
}

const GpuMesh& GLBackend::Impl::Upload(const Mesh& mesh) {
  auto [it, added] = meshes.try_emplace(mesh.uid());
  GpuMesh& g = it->second;
  if (added) {
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ebo);
    glBindVertexArray(g.vao);
    state.vao = g.vao;
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
    const GLsizei stride = kFloatsPerVertex * sizeof(float);
    const int sizes[5] = {3, 3, 2, 4, 3};
    size_t offset = 0;
    for (GLuint a = 0; a < 5; ++a) {
      glEnableVertexAttribArray(a);
      glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset * sizeof(float)));
      offset += static_cast<size_t>(sizes[a]);
    }
  }
  if (g.version == mesh.version() && !added) return g;
  g.version = mesh.version();

  const size_t n = mesh.vertices.size();
  const bool hasNormals = mesh.normals.size() == n, hasUv = mesh.uv.size() == n, hasColors = mesh.colors.size() == n;
  // Outline normals: the average of the normals of every vertex at the same position, so the
  // hull pushed out along them stays closed across hard edges.
  smooth.assign(n, Vector3::zero());
  if (hasNormals) {
    order.resize(n);
    for (uint32_t i = 0; i < n; ++i) order[i] = i;
    auto key = [&](uint32_t i) {
      const Vector3& p = mesh.vertices[i];
      return std::array<long, 3>{std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f)};
    };
    std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return key(a) < key(b); });
    for (size_t start = 0; start < n;) {
      size_t end = start + 1;
      while (end < n && key(order[end]) == key(order[start])) ++end;
      Vector3 sum;
      for (size_t k = start; k < end; ++k) sum += mesh.normals[order[k]];
      const Vector3 avg = sum.sqrMagnitude() > 1e-12f ? sum.normalized() : mesh.normals[order[start]];
      for (size_t k = start; k < end; ++k) smooth[order[k]] = avg;
      start = end;
    }
  }
  scratch.resize(n * kFloatsPerVertex);
  for (size_t i = 0; i < n; ++i) {
    float* v = &scratch[i * kFloatsPerVertex];
    const Vector3 p = mesh.vertices[i], nn = hasNormals ? mesh.normals[i] : Vector3::up();
    const Vector2 uv = hasUv ? mesh.uv[i] : Vector2::zero();
    const Color c = hasColors ? mesh.colors[i] : Color::white();
    const Vector3 s = hasNormals ? smooth[i] : nn;
    const float values[kFloatsPerVertex] = {p.x, p.y, p.z, nn.x, nn.y, nn.z, uv.x, uv.y, c.r, c.g, c.b, c.a, s.x, s.y, s.z};
    std::memcpy(v, values, sizeof values);
  }
  glBindVertexArray(g.vao);
  state.vao = g.vao;
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  const size_t vbytes = scratch.size() * sizeof(float), ibytes = mesh.triangles.size() * sizeof(uint32_t);
  if (vbytes > g.vboBytes) {
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vbytes), scratch.data(), GL_DYNAMIC_DRAW);
    g.vboBytes = vbytes;
  } else if (vbytes > 0) {
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vbytes), scratch.data());
  }
  if (ibytes > g.eboBytes) {
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(ibytes), mesh.triangles.data(), GL_DYNAMIC_DRAW);
    g.eboBytes = ibytes;
  } else if (ibytes > 0) {
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ibytes), mesh.triangles.data());
  }
  g.indexCount = static_cast<GLsizei>(mesh.triangles.size());
  return g;
}

GLuint GLBackend::Impl::TextureFor(const Texture* t) {
  if (!t || t->width() <= 0 || t->height() <= 0) t = Texture2D::whiteTexture();
  auto [it, added] = textures.try_emplace(t->uid());
  GpuTexture& g = it->second;
  if (added) glGenTextures(1, &g.id);
  glBindTexture(GL_TEXTURE_2D, g.id);
  if (added || g.version != t->version()) {
    g.version = t->version();
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_SRGB8_ALPHA8, t->width(), t->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 t->pixels().data());
    const GLint filter = t->linearFilter ? GL_LINEAR : GL_NEAREST;
    const GLint wrap = t->wrapRepeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  }
  return g.id;
}

void GLBackend::Impl::BindTarget(int width, int height) {
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glViewport(0, 0, fbo ? fboWidth : width, fbo ? fboHeight : height);
}

void GLBackend::Impl::SetFrameUniforms(const FrameView& view) {
  const Ids& id = PropertyIds();
  glUseProgram(meshProgram);
  const Matrix4x4 viewProj = view.projection * view.view;
  glUniformMatrix4fv(mu.viewProj, 1, GL_FALSE, viewProj.m);
  glUniform3f(mu.cameraPos, view.cameraPosition.x, view.cameraPosition.y, view.cameraPosition.z);
  const Light* light = Light::main();
  Vector3 toLight = light ? -light->direction() : Vector3(0.35f, 0.8f, -0.5f).normalized();
  glUniform3f(mu.lightDir, toLight.x, toLight.y, toLight.z);
  const Color lc = light ? light->color.linear() * light->intensity : Color::white();
  glUniform3f(mu.lightColor, lc.r, lc.g, lc.b);
  const Color shadow = Shader::GetGlobalColor(id.shadowColor);
  glUniform4f(mu.shadowColor, shadow.r, shadow.g, shadow.b, shadow.a);
  const Color fog = Shader::GetGlobalColor(id.fogColor);
  glUniform4f(mu.fogColor, fog.r, fog.g, fog.b, fog.a);
  // Unset fog values fall back to the ambiance's own defaults.
  auto value = [](int pid, float fallback) { return Shader::HasGlobal(pid) ? Shader::GetGlobalFloat(pid) : fallback; };
  glUniform4f(mu.linearFog, value(id.linearFogStart, 100), value(id.linearFogDepth, 100), value(id.linearFogBlend, 1), 0);
  glUniform4f(mu.verticalFog, value(id.verticalFogStart, -1), value(id.verticalFogDepth, 10),
              value(id.verticalFogBlend, 1), 0);
  glUniform1i(mu.tex, 0);
}

void GLBackend::Impl::DrawSky(const FrameView& view) {
  const Ids& id = PropertyIds();
  glUseProgram(skyProgram);
  const Matrix4x4 inv = (view.projection * view.view).inverse();
  glUniformMatrix4fv(su.invViewProj, 1, GL_FALSE, inv.m);
  const Color h = Shader::GetGlobalColor(id.horizonColor), s = Shader::GetGlobalColor(id.skyColor);
  glUniform4f(su.horizon, h.r, h.g, h.b, h.a);
  glUniform4f(su.sky, s.r, s.g, s.b, s.a);
  glUniform1f(su.horizonLength, Shader::GetGlobalFloat(id.horizonLength));
  glUniform1f(su.horizonShift, Shader::GetGlobalFloat(id.horizonShift));
  // Drawn after the opaque queues at the far plane: only the pixels nothing covers are shaded.
  glDepthMask(GL_FALSE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glBindVertexArray(emptyVao);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glEnable(GL_CULL_FACE);
  glDepthMask(GL_TRUE);
}

namespace {

Vector4 Resolve(const engine::DrawItem& item, int id, ShaderPropertyType type, Vector4 fallback) {
  if (item.properties)
    if (const auto* e = item.properties->store().Find(id, type)) return e->value;
  if (const auto* e = item.material->store().Find(id, type)) return e->value;
  return fallback;
}

// Material colours are authored in sRGB; the shaders light in linear space.
Vector4 Linear(Vector4 c) { return {Color::ToLinear(c.x), Color::ToLinear(c.y), Color::ToLinear(c.z), c.w}; }

Texture* ResolveTexture(const engine::DrawItem& item, int id) {
  if (item.properties)
    if (const auto* e = item.properties->store().Find(id, ShaderPropertyType::Texture)) return e->texture;
  return item.material->GetTexture(id);
}

}  // namespace

void GLBackend::Impl::DrawMesh(const engine::DrawItem& item, bool outline) {
  const Ids& id = PropertyIds();
  const Shader* shader = item.material->shader();
  const bool transparent = shader ? shader->transparent() : false;
  const GpuMesh& g = Upload(*item.mesh);
  if (g.indexCount == 0) return;
  glUniformMatrix4fv(mu.model, 1, GL_FALSE, item.localToWorld.m);
  float nm[9];
  NormalMatrix(item.localToWorld, nm);
  glUniformMatrix3fv(mu.normalMatrix, 1, GL_FALSE, nm);
  const Vector4 one{1, 1, 1, 1}, zero{0, 0, 0, 0};
  // The material's values only change between items of different materials or blocks.
  const bool sameValues = state.material == item.material && state.block == item.properties && state.outline == outline;
  if (!sameValues) {
    state.material = item.material;
    state.block = item.properties;
    state.outline = outline;
    int mode = 4;
    if (shader) mode = shader->model() == ShaderModel::Toon ? 0 : (shader->model() == ShaderModel::Standard ? 1 : 2);
    const bool toon = mode == 0;
    glUniform1i(mu.transparent, transparent ? 1 : 0);
    glUniform1f(mu.alpha, toon ? Resolve(item, id.alpha, ShaderPropertyType::Float, one).x : 1.0f);
    if (outline) {
      glUniform1i(mu.mode, 3);
      glUniform1f(mu.outline, Resolve(item, id.outlineThickness, ShaderPropertyType::Float, zero).x);
      const Vector4 oc = Linear(Resolve(item, id.outlineColor, ShaderPropertyType::Color, {0, 0, 0, 1}));
      glUniform4f(mu.outlineColor, oc.x, oc.y, oc.z, oc.w);
      glUniform1f(mu.outlineAlpha, Resolve(item, id.outlineAlpha, ShaderPropertyType::Float, one).x);
    } else {
      glUniform1i(mu.mode, mode);
      glUniform1f(mu.outline, 0.0f);
      const Vector4 tint = Linear(Resolve(item, toon ? id.tint : id.baseColor, ShaderPropertyType::Color, one));
      glUniform4f(mu.tint, tint.x, tint.y, tint.z, tint.w);
      const Vector4 mask = toon ? Linear(Resolve(item, id.mask, ShaderPropertyType::Color, zero)) : zero;
      glUniform4f(mu.mask, mask.x, mask.y, mask.z, mask.w);
      glUniform1f(mu.exposure, toon ? Resolve(item, id.exposure, ShaderPropertyType::Float, one).x : 1.0f);
      glUniform1f(mu.pulse, toon ? Resolve(item, id.pulse, ShaderPropertyType::Float, zero).x : 0.0f);
      const Vector4 pc = toon ? Linear(Resolve(item, id.pulseColor, ShaderPropertyType::Color, one)) : one;
      glUniform4f(mu.pulseColor, pc.x, pc.y, pc.z, pc.w);
      glActiveTexture(GL_TEXTURE0);
      TextureFor(ResolveTexture(item, toon ? id.tex : id.baseMap));
    }
  }
  // Transparent surfaces and see-through outlines blend; transparent ones leave the depth alone.
  SetBlend(transparent || (outline && Resolve(item, id.outlineAlpha, ShaderPropertyType::Float, one).x < 1.0f));
  SetDepthMask(!transparent);
  SetCullFront(outline);
  if (state.vao != g.vao) {
    state.vao = g.vao;
    glBindVertexArray(g.vao);
  }
  glDrawElements(item.mesh->topology == MeshTopology::Lines ? GL_LINES : GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT,
                 nullptr);
}

void GLBackend::Impl::DrawLines(const DrawList& list, const FrameView& view, RenderStats&) {
  const auto& lines = list.lines();
  if (lines.empty()) return;
  // Depth-tested lines first, then the ones drawn on top, each a contiguous range.
  scratch.clear();
  size_t tested = 0;
  for (int pass = 0; pass < 2; ++pass)
    for (const DrawLine& l : lines) {
      if (l.depthTest != (pass == 0)) continue;
      const float v[14] = {l.a.x, l.a.y, l.a.z, l.color.r, l.color.g, l.color.b, l.color.a,
                           l.b.x, l.b.y, l.b.z, l.color.r, l.color.g, l.color.b, l.color.a};
      scratch.insert(scratch.end(), v, v + 14);
      if (pass == 0) ++tested;
    }
  glUseProgram(lineProgram);
  const Matrix4x4 viewProj = view.projection * view.view;
  glUniformMatrix4fv(lineViewProj, 1, GL_FALSE, viewProj.m);
  glBindVertexArray(lineVao);
  glBindBuffer(GL_ARRAY_BUFFER, lineVbo);
  const size_t bytes = scratch.size() * sizeof(float);
  if (bytes > lineBytes) {
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), scratch.data(), GL_DYNAMIC_DRAW);
    lineBytes = bytes;
  } else {
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), scratch.data());
  }
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  const GLsizei testedVerts = static_cast<GLsizei>(tested * 2), all = static_cast<GLsizei>(lines.size() * 2);
  if (testedVerts > 0) glDrawArrays(GL_LINES, 0, testedVerts);
  if (all > testedVerts) {
    glDisable(GL_DEPTH_TEST);
    glDrawArrays(GL_LINES, testedVerts, all - testedVerts);
    glEnable(GL_DEPTH_TEST);
  }
  glDepthMask(GL_TRUE);
}

GLBackend::GLBackend(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
GLBackend::~GLBackend() = default;

std::unique_ptr<GLBackend> GLBackend::Create(std::string& error) {
  if (epoxy_gl_version() < 33) {
    error = "the renderer needs OpenGL 3.3 core; the current context offers " + std::to_string(epoxy_gl_version());
    return nullptr;
  }
  auto impl = std::make_unique<Impl>();
  impl->context = SDL_GL_GetCurrentContext();
  if (!impl->Init(error)) return nullptr;
  return std::unique_ptr<GLBackend>(new GLBackend(std::move(impl)));
}

bool GLBackend::SetOffscreenTarget(int width, int height) {
  Impl& s = *impl_;
  if (s.fbo) {
    glDeleteFramebuffers(1, &s.fbo);
    glDeleteRenderbuffers(1, &s.fboColor);
    glDeleteRenderbuffers(1, &s.fboDepth);
    s.fbo = s.fboColor = s.fboDepth = 0;
  }
  s.fboWidth = s.fboHeight = 0;
  if (width <= 0 || height <= 0) return true;
  glGenFramebuffers(1, &s.fbo);
  glGenRenderbuffers(1, &s.fboColor);
  glGenRenderbuffers(1, &s.fboDepth);
  glBindRenderbuffer(GL_RENDERBUFFER, s.fboColor);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glBindRenderbuffer(GL_RENDERBUFFER, s.fboDepth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, s.fbo);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, s.fboColor);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, s.fboDepth);
  const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!ok) {
    SetOffscreenTarget(0, 0);
    return false;
  }
  s.fboWidth = width;
  s.fboHeight = height;
  return true;
}

void GLBackend::DrawScene(const DrawList& list, const FrameView& view, int width, int height, RenderStats& stats) {
  Impl& s = *impl_;
  s.ReleaseDead();
  s.BindTarget(width, height);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
  glFrontFace(GL_CW);  // front faces wind clockwise on screen
  glDisable(GL_BLEND);
  const Color bg = view.background;
  glClearColor(bg.r, bg.g, bg.b, 1.0f);
  const auto flags = static_cast<CameraClearFlags>(view.clearFlags);
  if (!view.hasCamera || flags == CameraClearFlags::Skybox || flags == CameraClearFlags::SolidColor) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  } else if (flags == CameraClearFlags::Depth) {
    glClear(GL_DEPTH_BUFFER_BIT);
  }
  if (!view.hasCamera) return;
  const Ids& id = PropertyIds();
  bool skyPending =
      flags == CameraClearFlags::Skybox && (Shader::HasGlobal(id.horizonColor) || Shader::HasGlobal(id.skyColor));
  s.SetFrameUniforms(view);
  s.ResetState();
  for (const engine::DrawItem& item : list.items()) {
    if (skyPending && item.queue >= RenderQueue::kFirstTransparent) {
      s.DrawSky(view);
      s.SetFrameUniforms(view);
      s.ResetState();
      skyPending = false;
    }
    const bool transparent = item.material->shader() && item.material->shader()->transparent();
    const bool outline = item.material->shader() && item.material->shader()->hasOutlinePass() &&
                         item.mesh->topology == MeshTopology::Triangles &&
                         Resolve(item, id.outlineThickness, ShaderPropertyType::Float, {}).x > 0.0f &&
                         Resolve(item, id.outlineAlpha, ShaderPropertyType::Float, {1, 0, 0, 0}).x > 0.0f;
    // A see-through surface shows its hull behind it, so the hull goes first there.
    if (outline && transparent) s.DrawMesh(item, true);
    s.DrawMesh(item, false);
    if (outline && !transparent) s.DrawMesh(item, true);
  }
  if (skyPending) s.DrawSky(view);
  glCullFace(GL_BACK);
  s.DrawLines(list, view, stats);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

void GLBackend::DrawUi(const UiDrawList& ui, int width, int height, RenderStats&) {
  Impl& s = *impl_;
  s.BindTarget(width, height);
  if (ui.commands.empty() || ui.vertices.empty()) return;
  const int w = s.fbo ? s.fboWidth : width, h = s.fbo ? s.fboHeight : height;
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(s.uiProgram);
  glUniform2f(s.uiScreen, static_cast<float>(w), static_cast<float>(h));
  glUniform1i(s.uiTex, 0);
  glBindVertexArray(s.uiVao);
  glBindBuffer(GL_ARRAY_BUFFER, s.uiVbo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.uiEbo);
  const size_t vbytes = ui.vertices.size() * sizeof(UiVertex), ibytes = ui.indices.size() * sizeof(uint32_t);
  if (vbytes > s.uiVboBytes) {
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vbytes), ui.vertices.data(), GL_DYNAMIC_DRAW);
    s.uiVboBytes = vbytes;
  } else {
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vbytes), ui.vertices.data());
  }
  if (ibytes > s.uiEboBytes) {
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(ibytes), ui.indices.data(), GL_DYNAMIC_DRAW);
    s.uiEboBytes = ibytes;
  } else if (ibytes > 0) {
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ibytes), ui.indices.data());
  }
  glActiveTexture(GL_TEXTURE0);
  for (const UiDrawCommand& cmd : ui.commands) {
    if (cmd.indexCount == 0) continue;
    if (cmd.texture) {
      auto [it, added] = s.uiTextures.try_emplace(cmd.texture);
      GpuTexture& g = it->second;
      if (added) glGenTextures(1, &g.id);
      glBindTexture(GL_TEXTURE_2D, g.id);
      if (added || g.version != cmd.texture->version) {
        g.version = cmd.texture->version;
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, cmd.texture->width, cmd.texture->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     cmd.texture->rgba.data());
        const GLint filter = cmd.texture->linearFilter ? GL_LINEAR : GL_NEAREST;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
      }
    } else {
      s.TextureFor(nullptr);
    }
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(cmd.indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<uintptr_t>(cmd.firstIndex) * sizeof(uint32_t)));
  }
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
}

bool GLBackend::ReadPixels(int width, int height, std::vector<uint8_t>& rgba) const {
  const Impl& s = *impl_;
  if (s.fbo) {
    width = s.fboWidth;
    height = s.fboHeight;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, s.fbo);
  glReadBuffer(s.fbo ? GL_COLOR_ATTACHMENT0 : GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  // GL's first row is the bottom one; images start at the top.
  const size_t row = static_cast<size_t>(width) * 4;
  for (int y = 0; y < height / 2; ++y)
    std::swap_ranges(rgba.begin() + static_cast<long>(y * row), rgba.begin() + static_cast<long>((y + 1) * row),
                     rgba.begin() + static_cast<long>((height - 1 - y) * row));
  return glGetError() == GL_NO_ERROR;
}

void GLBackend::Finish() { glFinish(); }

int GLBackend::targetWidth() const { return impl_->fboWidth; }
int GLBackend::targetHeight() const { return impl_->fboHeight; }

}  // namespace engine
