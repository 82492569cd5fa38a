// The GL backend's GPU resources: the built-in programs, and the meshes and textures copied to the
// GPU (again whenever their version changes, freed when they are destroyed).
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/render/GLShadersInternal.h"
#include "engine/render/GLStateInternal.h"

namespace engine {

using namespace gldetail;

namespace gldetail {
// The function-local static is built on the first call, so the property ids are resolved when
// first needed rather than during static initialisation, and later calls return the same object.
const Ids& PropertyIds() {
  static const Ids ids;
  return ids;
}
}  // namespace gldetail

namespace {

// Returns a shader the caller must delete, or 0 with `error` holding the driver's log. `header`
// goes in front of `body` before porting because the version line has to come first; sources that
// carry their own version line pass an empty header.
GLuint Compile(GLenum type, const char* header, const char* body, std::string& error) {
  GLuint s = glCreateShader(type);
  const std::string source = glplatform::PortShaderSource(std::string(header) + body);
  const char* text = source.c_str();
  glShaderSource(s, 1, &text, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    // GL cuts a longer log to fit this buffer and still terminates it.
    char log[2048] = {0};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    error = std::string("shader compile failed: ") + log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

// Returns a program the caller owns, or 0 with `error` set. Each exit releases the shaders made so
// far, so a failure leaves nothing behind.
GLuint Link(const char* vsHeader, const char* vs, const char* fsHeader, const char* fs, int& linked,
            std::string& error) {
  GLuint v = Compile(GL_VERTEX_SHADER, vsHeader, vs, error);
  if (!v) return 0;
  GLuint f = Compile(GL_FRAGMENT_SHADER, fsHeader, fs, error);
  if (!f) {
    glDeleteShader(v);
    return 0;
  }
  GLuint p = glCreateProgram();
  // Counted once both stages have compiled and before the link result is known, so a program that
  // then fails to link is counted too.
  ++linked;
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  // Deleting an attached shader only marks it; GL keeps it until the program itself is deleted.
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

}  // namespace

// Undoes MeshVariant's packing, ((mode * 3 + kind) * 2 + textured) * 3 + fog. Variant 35, for
// example, gives fog 2, textured 1, kind 2 and mode 1, and packing those gives 35 again. The two
// must change together.
bool GLBackend::Impl::CompileMeshProgram(int variant, std::string& error) {
  const int fog = variant % 3, textured = variant / 3 % 2, kind = variant / 6 % 3, mode = variant / 18;
  // Kinds 1 and 2 both blend, so both set TRANSPARENT; only kind 2 adds the hull path.
  const std::string defines = "#version 330 core\n#define MODE " + std::to_string(mode) + "\n#define TRANSPARENT " +
                              std::to_string(kind > 0 ? 1 : 0) + "\n#define WITH_HULLS " +
                              std::to_string(kind == 2 ? 1 : 0) + "\n#define TEXTURED " + std::to_string(textured) +
                              "\n#define FOG " + std::to_string(fog) + "\n";
  // The defines must precede the common code, which falls back to FOG 2 when FOG is not yet
  // defined.
  const std::string fsHeader = defines + glsl::kCommonFragment;
  MeshProgram& m = meshPrograms[variant];
  m.id = Link(defines.c_str(), glsl::kMeshVertex, fsHeader.c_str(), glsl::kMeshFragment, programsCompiled, error);
  if (!m.id) return false;
  auto loc = [&](const char* n) { return glGetUniformLocation(m.id, n); };
  // The order must follow MeshUniforms' fields. A uniform this variant does not use gets location
  // -1, which GL ignores when a value is set.
  m.u = {loc("u_viewProj"), loc("u_tex"),       loc("u_lightDir"),    loc("u_lightColor"), loc("u_shadowTint"),
         loc("u_fogColor"), loc("u_linearFog"), loc("u_verticalFog"), loc("u_cameraPos")};
  return true;
}

// ForgetObjects nulls `context`, which makes this return without a GL call. Names still 0 are
// ignored by GL's delete functions, so a backend whose Init stopped halfway can be destroyed as
// well.
GLBackend::Impl::~Impl() {
  // Once the context has been deleted its objects went with it, and GL calls would land nowhere.
  if (!context || glplatform::CurrentContext() != context) return;
  for (auto& [uid, m] : meshes) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ebo);
  }
  for (auto& [uid, t] : textures) glDeleteTextures(1, &t.id);
  for (auto& [p, t] : uiTextures) glDeleteTextures(1, &t.id);
  const GLuint vaos[] = {emptyVao, lineVao, uiVao, skyVao};
  // The counts here and for the buffers below must match the lengths of the arrays.
  glDeleteVertexArrays(4, vaos);
  const GLuint buffers[] = {lineVbo, uiVbo, uiEbo, instanceVbo, skyVbo, skyEbo};
  glDeleteBuffers(6, buffers);
  for (const MeshProgram& p : meshPrograms)
    if (p.id) glDeleteProgram(p.id);
  for (GLuint p : {skyProgram, lineProgram, uiProgram, uiColorProgram})
    if (p) glDeleteProgram(p);
  FreeSceneTarget();
  if (fbo) {
    glDeleteFramebuffers(1, &fbo);
    glDeleteRenderbuffers(1, &fboColor);
    glDeleteRenderbuffers(1, &fboDepth);
  }
}

// Needs the context to be current. It stops at the first failure with `error` set and leaves what
// it has already made to the destructor.
bool GLBackend::Impl::Init(std::string& error) {
  if (const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER))) {
    const std::string renderer = name;
    software = renderer.find("llvmpipe") != std::string::npos || renderer.find("softpipe") != std::string::npos ||
               renderer.find("SwiftShader") != std::string::npos;
  }
  const std::string header = std::string("#version 330 core\n") + glsl::kCommonFragment;
  auto loc = [&](GLuint p, const char* n) { return glGetUniformLocation(p, n); };
  // These 15 combinations (variants 5, 11, 17 and so on up to 89) are what other draws fall back
  // on, so one that fails ends the setup.
  for (int mode = 0; mode < 5; ++mode)
    for (int kind = 0; kind < 3; ++kind)  // opaque, see-through, see-through with hulls
      if (!CompileMeshProgram(GeneralVariant(mode, kind), error)) return false;
  skyProgram = Link("", glsl::kSkyVertex, "", glsl::kSkyFragment, programsCompiled, error);
  if (!skyProgram) return false;
  lineProgram = Link("", glsl::kLineVertex, "", glsl::kLineFragment, programsCompiled, error);
  if (!lineProgram) return false;
  uiProgram = Link("", glsl::kUiVertex, "", glsl::kUiFragment, programsCompiled, error);
  if (!uiProgram) return false;
  uiColorProgram = Link("", glsl::kUiVertex, "", glsl::kUiColorFragment, programsCompiled, error);
  if (!uiColorProgram) return false;

  lineViewProj = loc(lineProgram, "u_viewProj");
  uiScreen = loc(uiProgram, "u_screen");
  uiTex = loc(uiProgram, "u_tex");
  uiCoverage = loc(uiProgram, "u_coverage");
  uiColorScreen = loc(uiColorProgram, "u_screen");

  glGenVertexArrays(1, &emptyVao);
  // The sky's mesh: its corners change every frame, its triangles never (kSkyColumns strips of
  // kSkyNodes − 1 cells, two triangles each).
  glGenVertexArrays(1, &skyVao);
  glGenBuffers(1, &skyVbo);
  glGenBuffers(1, &skyEbo);
  glBindVertexArray(skyVao);
  glBindBuffer(GL_ARRAY_BUFFER, skyVbo);
  // Reserves room for 9 edges of 35 corners, 315 vertices of 5 floats or 6300 bytes, without data.
  // Each vertex is a clip-space position (2 floats) and a colour (3).
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(kSkyVertices * 5 * sizeof(float)), nullptr, GL_STREAM_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 5 * sizeof(float), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 5 * sizeof(float), reinterpret_cast<void*>(2 * sizeof(float)));
  std::vector<uint16_t> skyIndices;
  for (int c = 0; c < kSkyColumns; ++c)
    for (int k = 0; k + 1 < kSkyNodes; ++k) {
      // An edge's corners lie next to each other, so corner k of edge c is c * 35 + k. Cell (1, 2)
      // becomes triangles 37, 72, 73 and 37, 73, 38. The highest index is 314, well within 16
      // bits.
      const auto at = [](int column, int node) { return static_cast<uint16_t>(column * kSkyNodes + node); };
      for (uint16_t i : {at(c, k), at(c + 1, k), at(c + 1, k + 1), at(c, k), at(c + 1, k + 1), at(c, k + 1)})
        skyIndices.push_back(i);
    }
  // The element buffer binding is stored in the bound vertex array, so skyVao must still be bound
  // here.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, skyEbo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(skyIndices.size() * sizeof(uint16_t)),
               skyIndices.data(), GL_STATIC_DRAW);
  // Unbinding keeps a later element buffer binding from replacing the one skyVao holds.
  glBindVertexArray(0);
  // Must exist before the first Upload, which points every new mesh's instance attributes at this
  // buffer.
  glGenBuffers(1, &instanceVbo);
  glGenVertexArrays(1, &lineVao);
  glGenBuffers(1, &lineVbo);
  glBindVertexArray(lineVao);
  glBindBuffer(GL_ARRAY_BUFFER, lineVbo);
  glEnableVertexAttribArray(0);
  // Seven floats a vertex: position, then a four-float colour starting at byte 12.
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 7 * sizeof(float), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 7 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));

  glGenVertexArrays(1, &uiVao);
  glGenBuffers(1, &uiVbo);
  glGenBuffers(1, &uiEbo);
  glBindVertexArray(uiVao);
  glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
  // Bound after uiVao so that the vertex array remembers it.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiEbo);
  glEnableVertexAttribArray(0);
  // The offsets come from UiVertex itself, so reordering its fields is fine, but the float types
  // and component counts given here must still match.
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, u)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, color)));
  glBindVertexArray(0);
  // One check covers all the setup calls above, since GL holds an error until it is read. An error
  // still pending from before Init would be reported here too.
  const GLenum err = glGetError();
  if (err != GL_NO_ERROR) {
    error = "GL error " + std::to_string(err) + " while setting up the renderer";
    return false;
  }
  return true;
}

// Frees the GPU copies of meshes and textures that have been destroyed. A uid without an entry was
// never uploaded here, so it is skipped.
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

// Returns the mesh's GPU copy, rebuilding it when the version differs. An unchanged mesh returns
// early without binding anything, so the caller cannot count on its vertex array being bound. The
// reference stays valid while other meshes are added, until ReleaseDead erases the entry.
const GpuMesh& GLBackend::Impl::Upload(const Mesh& mesh) {
  auto [it, added] = meshes.try_emplace(mesh.uid());
  GpuMesh& g = it->second;
  if (added) {
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ebo);
    glBindVertexArray(g.vao);
    // Keeps the cached state equal to the real binding; otherwise a later draw could skip a bind
    // it needs.
    state.vao = g.vao;
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
    const GLsizei stride = kFloatsPerVertex * sizeof(float);
    // Components of shader locations 0 to 4. They add up to kFloatsPerVertex and give float
    // offsets 0, 3, 6, 8 and 12.
    const int sizes[5] = {3, 3, 2, 4, 3};
    size_t offset = 0;
    for (GLuint a = 0; a < 5; ++a) {
      glEnableVertexAttribArray(a);
      glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset * sizeof(float)));
      offset += static_cast<size_t>(sizes[a]);
    }
    // Per-instance values, pointed at each batch's range of the instance buffer when it draws.
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    // Nine vec4s fill locations 5 to 13, the model matrix taking the first four; the tint (a = 4)
    // starts at byte 64. The divisor of 1 advances them once per instance instead of once per
    // vertex.
    for (GLuint a = 0; a < kInstanceAttributes; ++a) {
      glEnableVertexAttribArray(kFirstInstanceAttribute + a);
      glVertexAttribPointer(kFirstInstanceAttribute + a, 4, GL_FLOAT, GL_FALSE, kFloatsPerInstance * sizeof(float),
                            reinterpret_cast<void*>(a * 4 * sizeof(float)));
      glVertexAttribDivisor(kFirstInstanceAttribute + a, 1);
    }
  }
  // `added` is checked as well because a new entry starts at version 0, which could equal the
  // mesh's own version while nothing has been uploaded.
  if (g.version == mesh.version() && !added) return g;
  g.version = mesh.version();

  const size_t n = mesh.vertices.size();
  // An array whose length differs from the vertex count is treated as absent, which also keeps the
  // loops below within bounds. The defaults are an upward normal, zero uv and white.
  const bool hasNormals = mesh.normals.size() == n, hasUv = mesh.uv.size() == n, hasColors = mesh.colors.size() == n;
  // Outline normals: the average of the normals of every vertex at the same position, so the
  // hull pushed out along them stays closed across hard edges.
  smooth.assign(n, Vector3::zero());
  if (hasNormals) {
    order.resize(n);
    for (uint32_t i = 0; i < n; ++i) order[i] = i;
    // Rounds positions to 1/10000 of a unit, so x = 0.5 and x = 0.50001 both give 5000. Comparing
    // rounded integers gives std::sort the consistent order it requires, which a "close enough"
    // test would not.
    auto key = [&](uint32_t i) {
      const Vector3& p = mesh.vertices[i];
      return std::array<long, 3>{std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f)};
    };
    std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return key(a) < key(b); });
    // After sorting, equal positions form runs. A cube corner with normals along x, y and z sums
    // to (1, 1, 1), and all three vertices get about (0.577, 0.577, 0.577).
    for (size_t start = 0; start < n;) {
      size_t end = start + 1;
      while (end < n && key(order[end]) == key(order[start])) ++end;
      Vector3 sum;
      for (size_t k = start; k < end; ++k) sum += mesh.normals[order[k]];
      // Opposite normals can cancel to almost nothing, which has no direction to normalise. The
      // whole run then shares one member's normal, so the hull still does not split there.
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
    // Vertex colours are authored in sRGB; decoded here once rather than at every vertex drawn.
    const Color c = hasColors ? mesh.colors[i].linear() : Color::white();
    const Vector3 s = hasNormals ? smooth[i] : nn;
    // This order must match the sizes given to the attributes above and the locations in
    // kMeshVertex.
    const float values[kFloatsPerVertex] = {p.x, p.y, p.z, nn.x, nn.y, nn.z, uv.x, uv.y,
                                            c.r, c.g, c.b, c.a,  s.x,  s.y,  s.z};
    std::memcpy(v, values, sizeof values);
  }
  glBindVertexArray(g.vao);
  state.vao = g.vao;
  // Setting up a new mesh left instanceVbo bound to this target, so the vertex buffer has to be
  // bound again before copying.
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  const size_t vbytes = scratch.size() * sizeof(float), ibytes = mesh.triangles.size() * sizeof(uint32_t);
  // The buffers only grow. After 100 vertices (6000 bytes), an update to 80 overwrites the first
  // 4800 and leaves the old tail, which the new indices do not reach. Empty data takes neither
  // branch.
  if (vbytes > g.vboBytes) {
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vbytes), scratch.data(), GL_DYNAMIC_DRAW);
    g.vboBytes = vbytes;
  } else if (vbytes > 0) {
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vbytes), scratch.data());
  }
  // No bind is needed, because the vertex array bound above brings its own element buffer.
  if (ibytes > g.eboBytes) {
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(ibytes), mesh.triangles.data(), GL_DYNAMIC_DRAW);
    g.eboBytes = ibytes;
  } else if (ibytes > 0) {
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ibytes), mesh.triangles.data());
  }
  g.indexCount = static_cast<GLsizei>(mesh.triangles.size());
  return g;
}

// Leaves the texture bound on the active unit, even when nothing is uploaded. A null or zero-sized
// texture is replaced by the shared white one, which leaves the colours it multiplies unchanged.
GLuint GLBackend::Impl::TextureFor(const Texture* t) {
  if (!t || t->width() <= 0 || t->height() <= 0) t = Texture2D::whiteTexture();
  auto [it, added] = textures.try_emplace(t->uid());
  GpuTexture& g = it->second;
  if (added) glGenTextures(1, &g.id);
  glBindTexture(GL_TEXTURE_2D, g.id);
  // Filter and wrap are applied only along with an upload, so changing them takes effect once the
  // version changes too.
  if (added || g.version != t->version()) {
    g.version = t->version();
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The sRGB format makes sampling return linear colour, which the mesh shaders light and fog
    // before encoding it again.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_SRGB8_ALPHA8, t->width(), t->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 t->pixels().data());
    const GLint filter = t->linearFilter ? GL_LINEAR : GL_NEAREST;
    const GLint wrap = t->wrapRepeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    // Has to be set: GL's default minifying filter expects mipmaps, and none are made here.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  }
  return g.id;
}

}  // namespace engine

namespace engine {

// Works like TextureFor, but finds its entry by the UiTexture's address instead of a uid.
GLuint GLBackend::Impl::BindUiTexture(const UiTexture& t) {
  auto [it, added] = uiTextures.try_emplace(&t);
  GpuTexture& g = it->second;
  if (added) glGenTextures(1, &g.id);
  glBindTexture(GL_TEXTURE_2D, g.id);
  if (added || g.version != t.version) {
    g.version = t.version;
    // Rows are tightly packed. With GL's default alignment of 4, a one-byte-per-texel atlas 5 wide
    // would be read as if each row took 8 bytes.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // A glyph atlas is coverage alone: one byte a texel, which the UI program reads as alpha.
    const bool alphaOnly = t.format == UiPixelFormat::Alpha8;
    const size_t bytes = static_cast<size_t>(t.width) * static_cast<size_t>(t.height) * t.bytesPerTexel();
    // Passing null for a short pixel array keeps GL from reading past its end; the texture still
    // gets its full size.
    const void* data = t.pixels.size() >= bytes ? t.pixels.data() : nullptr;  // short: left undefined
    // RGBA8 rather than sRGB, because the UI shaders write colours out as stored, without decoding
    // or encoding. Coverage lands in the red channel, where u_coverage tells the shader to look.
    glTexImage2D(GL_TEXTURE_2D, 0, alphaOnly ? GL_R8 : GL_RGBA8, t.width, t.height, 0, alphaOnly ? GL_RED : GL_RGBA,
                 GL_UNSIGNED_BYTE, data);
    const GLint filter = t.linearFilter ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    // Clamping stops linear filtering at a border from mixing in texels of the opposite edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  }
  return g.id;
}

}  // namespace engine
