#include "engine/render/GLBackendInternal.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Debug.h"
#include "engine/render/Camera.h"
#include "engine/render/GLShadersInternal.h"
#include "engine/render/GLStateInternal.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSystem.h"

namespace engine {

using namespace gldetail;

namespace {

// A global float of the ambiance, or the ambiance's own default where it is unset.
float GlobalOr(int pid, float fallback) { return Shader::HasGlobal(pid) ? Shader::GetGlobalFloat(pid) : fallback; }

// The exponent of a fog curve: one unless the ambiance says otherwise, never quite zero.
float FogBlend(int pid) { return std::max(GlobalOr(pid, 1), 0.01f); }

}  // namespace

void GLBackend::Impl::BindTarget(int width, int height) {
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  // The warm-up's draws only have to happen, not to be seen: a corner of a few pixels costs the
  // driver the same compiles as the whole target, without filling it.
  if (warmingUp) {
    glViewport(0, 0, kWarmUpPixels, kWarmUpPixels);
    return;
  }
  glViewport(0, 0, fbo ? fboWidth : width, fbo ? fboHeight : height);
}

bool GLBackend::Impl::SceneTarget(int width, int height) {
  if (sceneFbo && sceneWidth == width && sceneHeight == height) return true;
  FreeSceneTarget();
  glGenFramebuffers(1, &sceneFbo);
  glGenRenderbuffers(1, &sceneColor);
  glGenRenderbuffers(1, &sceneDepth);
  glBindRenderbuffer(GL_RENDERBUFFER, sceneColor);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, sceneColor);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth);
  const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  if (!ok) {
    FreeSceneTarget();
    return false;
  }
  sceneWidth = width;
  sceneHeight = height;
  return true;
}

void GLBackend::Impl::FreeSceneTarget() {
  if (!sceneFbo) return;
  glDeleteFramebuffers(1, &sceneFbo);
  glDeleteRenderbuffers(1, &sceneColor);
  glDeleteRenderbuffers(1, &sceneDepth);
  sceneFbo = sceneColor = sceneDepth = 0;
  sceneWidth = sceneHeight = 0;
}

// Sends the values that stay the same for a whole frame. The program must already be in use,
// because glUniform calls write to the current program.
void GLBackend::Impl::SetFrameUniforms(MeshProgram& p) {
  const Ids& id = PropertyIds();
  const FrameView& view = frameView;
  const MeshUniforms& mu = p.u;
  p.frame = frameSerial;
  const Matrix4x4 viewProj = view.projection * view.view;
  glUniformMatrix4fv(mu.viewProj, 1, GL_FALSE, viewProj.m);
  glUniform3f(mu.cameraPos, view.cameraPosition.x, view.cameraPosition.y, view.cameraPosition.z);
  const Light* light = Light::main();
  // The shader gets the vector towards the light, hence the minus. Without a main light a fixed
  // direction from above stands in, with white as its colour.
  Vector3 toLight = light ? -light->direction() : Vector3(0.35f, 0.8f, -0.5f).normalized();
  glUniform3f(mu.lightDir, toLight.x, toLight.y, toLight.z);
  const Color lc = light ? light->color.linear() * light->intensity : Color::white();
  glUniform3f(mu.lightColor, lc.r, lc.g, lc.b);
  // In shadow the light's side is multiplied by this: grey, or the ambiance's shadow colour by
  // its alpha.
  const Color shadow = Shader::GetGlobalColor(id.shadowColor);
  // Blends from the 0.45 grey to the shadow colour by its alpha: alpha 0 gives 0.45 in each
  // channel, alpha 1 the colour itself, and a channel of 0.25 at alpha 0.5 gives 0.35.
  auto shade = [&](float c) { return 0.45f + (c - 0.45f) * shadow.a; };
  glUniform3f(mu.shadowTint, shade(shadow.r), shade(shadow.g), shade(shadow.b));
  const Color fog = Shader::GetGlobalColor(id.fogColor);
  glUniform4f(mu.fogColor, fog.r, fog.g, fog.b, fog.a);
  // Distance fog rises from its start over its depth; height fog from its start height downwards.
  const float linearScale = 1.0f / std::max(GlobalOr(id.linearFogDepth, 100), 1e-4f);
  // Depths of zero or less are raised to 1e-4, so neither scale divides by zero or changes sign.
  const float verticalScale = 1.0f / std::max(GlobalOr(id.verticalFogDepth, 10), 1e-4f);
  // Start and depth become the scale and offset of a straight line. A start of 20 and a depth of
  // 50 give 0.02 and -0.4, so distance 20 maps to 0 and distance 70 to 1.
  glUniform4f(mu.linearFog, linearScale, -GlobalOr(id.linearFogStart, 100) * linearScale, FogBlend(id.linearFogBlend),
              0);
  // The negative scale makes height fog grow downwards: with the defaults of start -1 and depth
  // 10, height -1 maps to 0 and height -11 to 1.
  glUniform4f(mu.verticalFog, -verticalScale, GlobalOr(id.verticalFogStart, -1) * verticalScale,
              FogBlend(id.verticalFogBlend), 0);
  // Texture unit 0, the one DrawBatch activates before it binds a batch's texture.
  glUniform1i(mu.tex, 0);
}

// Makes the program for a batch current, compiling its variant the first time it is asked for. The
// `failed` mark stops a variant that does not compile from being tried, and logged, again at each
// batch.
void GLBackend::Impl::UseMeshProgram(const engine::DrawBatch& batch) {
  // Hulls outrank transparency: a batch with hulls is kind 2 whatever its transparent flag says.
  const int mode = static_cast<int>(batch.mode), kind = batch.withHulls ? 2 : batch.transparent ? 1 : 0;
  // The shared white texture counts as no texture, so such batches take the untextured variant.
  const bool textured = batch.texture && batch.texture != Texture2D::whiteTexture();
  int variant = MeshVariant(mode, kind, textured, frameFog);
  if (!meshPrograms[variant].id && !meshPrograms[variant].failed) {
    std::string error;
    if (!CompileMeshProgram(variant, error)) {
      meshPrograms[variant].failed = true;
      Debug::LogError("renderer: " + error + " (drawing with the general program instead)");
    }
  }
  // Init refuses to succeed unless the general variant of each mode and kind compiled, so this
  // fallback has a program to offer.
  if (!meshPrograms[variant].id) variant = GeneralVariant(mode, kind);
  MeshProgram& p = meshPrograms[variant];
  // The cache holds the variant's index, not GL's program name. It is compared after the fallback,
  // so two failed variants that share a general program do not switch.
  if (state.program != variant) {
    state.program = variant;
    glUseProgram(p.id);
  }
  // Must come after glUseProgram. The serial differs on a program's first use in a frame, and
  // SetFrameUniforms then stores it, so later batches skip the upload.
  if (p.frame != frameSerial) SetFrameUniforms(p);
}

void GLBackend::Impl::UpdateSkyGradient(const Color& horizon, const Color& sky) {
  if (hasSkyGradient && horizon == skyGradientFrom && sky == skyGradientTo) return;
  hasSkyGradient = true;
  skyGradientFrom = horizon;
  skyGradientTo = sky;
  skyGradient.resize(kSkyGradientTexels * 3);
  auto encode = [](float linear) { return std::clamp(Color::ToGamma(std::max(linear, 0.0f)), 0.0f, 1.0f); };
  for (int i = 0; i < kSkyGradientTexels; ++i) {
    const float t = static_cast<float>(i) / (kSkyGradientTexels - 1);
    skyGradient[i * 3 + 0] = encode(horizon.r + (sky.r - horizon.r) * t);
    skyGradient[i * 3 + 1] = encode(horizon.g + (sky.g - horizon.g) * t);
    skyGradient[i * 3 + 2] = encode(horizon.b + (sky.b - horizon.b) * t);
  }
}

void GLBackend::Impl::BuildSky(const FrameView& view) {
  const Ids& id = PropertyIds();
  UpdateSkyGradient(Shader::GetGlobalColor(id.horizonColor), Shader::GetGlobalColor(id.skyColor));
  const float shift = Shader::GetGlobalFloat(id.horizonShift);
  const float perLength = 1.0f / std::max(Shader::GetGlobalFloat(id.horizonLength), 0.01f);
  const Matrix4x4 inv = (view.projection * view.view).inverse();
  // The view ray through a point of the screen, from the near plane to the far one. A perspective
  // or orthographic projection's inverse gives each plane one w, so the ray is affine in x and y.
  auto ray = [&](float x, float y) {
    auto at = [&](float z) {
      float v[4];
      for (int r = 0; r < 4; ++r) v[r] = inv.at(r, 0) * x + inv.at(r, 1) * y + inv.at(r, 2) * z + inv.at(r, 3);
      return Vector3(v[0], v[1], v[2]) / v[3];
    };
    return at(1.0f) - at(-1.0f);
  };
  // Where along the ramp the ray points: below 0 the horizon colour, above 1 the sky colour.
  auto ramp = [&](const Vector3& r) { return (r.y / std::max(r.magnitude(), 1e-20f) - shift) * perLength; };
  auto color = [&](float t, float* out) {
    const float at = std::clamp(t, 0.0f, 1.0f) * (kSkyGradientTexels - 1);
    const int i = std::min(static_cast<int>(at), kSkyGradientTexels - 2);
    const float f = at - static_cast<float>(i);
    for (int c = 0; c < 3; ++c)
      out[c] = skyGradient[i * 3 + c] + (skyGradient[(i + 1) * 3 + c] - skyGradient[i * 3 + c]) * f;
  };
  skyVertices.resize(kSkyVertices * 5);
  skySamples.resize(kSkySamples);
  for (int column = 0; column <= kSkyColumns; ++column) {
    const float x = -1.0f + 2.0f * static_cast<float>(column) / kSkyColumns;
    const Vector3 bottom = ray(x, -1.0f), top = ray(x, 1.0f);
    auto rayAt = [&](float y) { return bottom + (top - bottom) * ((y + 1.0f) * 0.5f); };
    // Samples from kSkyReach below the screen to as far above; the screen is from kSkyScreenFirst
    // to kSkyScreenLast. A mesh reaching past the screen keeps each step's row straight across
    // its strip where the ramp leaves the screen at the top or the bottom.
    auto yOf = [](int i) { return kSkyReach * (-1.0f + 2.0f * static_cast<float>(i) / (kSkySamples - 1)); };
    for (int i = 0; i < kSkySamples; ++i) skySamples[i] = ramp(rayAt(yOf(i)));
    const bool rising = skySamples[kSkyScreenLast] >= skySamples[kSkyScreenFirst];
    auto ordered = [&](int i) {
      return rising ? skySamples[i + 1] >= skySamples[i] : skySamples[i + 1] <= skySamples[i];
    };
    bool monotonic = true;
    for (int i = kSkyScreenFirst; i < kSkyScreenLast && monotonic; ++i) monotonic = ordered(i);
    int lo = kSkyScreenFirst, hi = kSkyScreenLast;  // the samples the ramp's steps are looked for in
    while (monotonic && lo > 0 && ordered(lo - 1)) --lo;
    while (monotonic && hi < kSkySamples - 1 && ordered(hi)) ++hi;
    float* v = &skyVertices[static_cast<size_t>(column) * kSkyNodes * 5];
    int segment = lo;
    for (int node = 0; node < kSkyNodes; ++node) {
      float y;
      if (!monotonic) {
        y = -1.0f + 2.0f * static_cast<float>(node) / (kSkyNodes - 1);  // a camera rolled over: even rows
      } else if (node == 0 || node == kSkyNodes - 1) {
        y = yOf(node == 0 ? lo : hi);
      } else {
        // The ramp's steps from the bottom up: rising, 0 to 1; falling, 1 to 0.
        const float step = static_cast<float>(node - 1) / kSkyRampSteps;
        const float target = rising ? step : 1.0f - step;
        auto below = [&](float s) { return rising ? s < target : s > target; };
        while (segment < hi - 1 && below(skySamples[segment + 1])) ++segment;
        if (below(skySamples[hi])) {
          y = yOf(hi);  // the step lies beyond the top
        } else if (!below(skySamples[lo])) {
          y = yOf(lo);  // or beyond the bottom
        } else {
          const float s0 = skySamples[segment], s1 = skySamples[segment + 1];
          const float f = s1 != s0 ? (target - s0) / (s1 - s0) : 0.0f;
          y = yOf(segment) + (yOf(segment + 1) - yOf(segment)) * std::clamp(f, 0.0f, 1.0f);
        }
      }
      v[node * 5 + 0] = x;
      v[node * 5 + 1] = y;
      color(ramp(rayAt(y)), &v[node * 5 + 2]);
    }
  }
}

void GLBackend::Impl::DrawSky(const FrameView& view) {
  BuildSky(view);
  glUseProgram(skyProgram);
  glBindVertexArray(skyVao);
  glBindBuffer(GL_ARRAY_BUFFER, skyVbo);
  const auto bytes = static_cast<GLsizeiptr>(skyVertices.size() * sizeof(float));
  glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_STREAM_DRAW);  // fresh storage: no wait on the last frame
  glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, skyVertices.data());
  // Drawn after the opaque queues at the far plane: only the pixels nothing covers are shaded.
  glDepthMask(GL_FALSE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glDrawElements(GL_TRIANGLES, kSkyIndices, GL_UNSIGNED_SHORT, nullptr);
  glEnable(GL_CULL_FACE);
  glDepthMask(GL_TRUE);
}

namespace {

// Material colours are authored in sRGB; the shaders light in linear space.
Vector4 Linear(Vector4 c) { return {Color::ToLinear(c.x), Color::ToLinear(c.y), Color::ToLinear(c.z), c.w}; }

}  // namespace

// Writes one record per entry of batches.instances(), in that order, so a batch's first and count
// address its records directly. DrawBatch relies on this layout. It has to run before the first
// batch is drawn.
void GLBackend::Impl::UploadInstances(const DrawList& list, const DrawBatches& batches) {
  const Ids& id = PropertyIds();
  const auto& items = list.items();
  const auto& instances = batches.instances();
  // The loop below writes 36 floats per record: 16 for the matrix and 4 for each of five vectors.
  // kFloatsPerInstance has to agree with that, and with the attributes set up in Upload.
  instanceData.resize(instances.size() * kFloatsPerInstance);
  const Vector4 one{1, 1, 1, 1}, zero{0, 0, 0, 0};
  using drawvalues::Resolve;
  for (const engine::DrawBatch& batch : batches.batches()) {
    for (uint32_t i = batch.first; i < batch.first + batch.count; ++i) {
      const engine::DrawItem& item = items[instances[i]];
      const bool toon = drawvalues::ModeOf(item) == DrawMode::Toon;
      const bool hull = batches.isHull(i);
      Vector4 tint = zero, mask = zero, pulseColor = one, outlineColor = zero;
      // Packs four scalars: exposure in x, pulse in y, alpha in z and outline thickness in w. The
      // starting values are neutral, so modes other than Toon keep exposure 1, pulse 0 and alpha
      // 1.
      Vector4 params{1, 0, toon ? Resolve(item, id.alpha, ShaderPropertyType::Float, one).x : 1.0f, 0};
      // A hull carries outline values while its tint and mask stay zero; other instances leave the
      // outline values at zero.
      if (hull) {
        outlineColor = Linear(Resolve(item, id.outlineColor, ShaderPropertyType::Color, {0, 0, 0, 1}));
        // Linear leaves w alone, so the two alphas multiply as they were authored: 0.5 and 0.5
        // give 0.25.
        outlineColor.w *= Resolve(item, id.outlineAlpha, ShaderPropertyType::Float, one).x;
        params.w = Resolve(item, id.outlineThickness, ShaderPropertyType::Float, zero).x;
      } else {
        // Toon materials keep their main colour under another property than the other modes; both
        // fall back to white.
        tint = Linear(Resolve(item, toon ? id.tint : id.baseColor, ShaderPropertyType::Color, one));
        if (toon) {
          mask = Linear(Resolve(item, id.mask, ShaderPropertyType::Color, zero));
          pulseColor = Linear(Resolve(item, id.pulseColor, ShaderPropertyType::Color, one));
          params.x = Resolve(item, id.exposure, ShaderPropertyType::Float, one).x;
          params.y = Resolve(item, id.pulse, ShaderPropertyType::Float, zero).x;
        }
      }
      // Indexed by the position in the instance order, not by the item, so an item listed both as
      // itself and as a hull gets two separate records.
      float* out = &instanceData[static_cast<size_t>(i) * kFloatsPerInstance];
      std::memcpy(out, item.localToWorld.m, 16 * sizeof(float));
      const Vector4 values[5] = {tint, mask, pulseColor, params, outlineColor};
      for (int v = 0; v < 5; ++v) {
        out[16 + v * 4 + 0] = values[v].x;
        out[16 + v * 4 + 1] = values[v].y;
        out[16 + v * 4 + 2] = values[v].z;
        out[16 + v * 4 + 3] = values[v].w;
      }
    }
  }
  // With no instances there is nothing to upload, and no batch will read the buffer.
  if (instanceData.empty()) return;
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
  // Fresh storage each frame (the driver keeps the old one until the last frame's draws are done
  // with it), so writing this frame's values never waits for the previous frame.
  const size_t bytes = instanceData.size() * sizeof(float);
  // The size asked for never shrinks, so frames with fewer instances request the same storage as
  // the largest one so far.
  instanceBytes = std::max(instanceBytes, bytes);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceBytes), nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instanceData.data());
}

void GLBackend::Impl::DrawBatch(const engine::DrawBatch& batch, RenderStats&) {
  const GpuMesh& g = Upload(*batch.mesh);
  if (g.indexCount == 0 || batch.count == 0) return;
  UseMeshProgram(batch);
  // A batch without a texture (an outline) still has one bound: white, rather than whatever the
  // last draw left there (another size, or the UI's single-channel atlas). llvmpipe compiles its
  // code for each kind of texture a program meets, so what is bound must not depend on the order
  // of the frame's draws, or play would meet combinations the warm-up never drew.
  const Texture* texture = batch.texture ? batch.texture : Texture2D::whiteTexture();
  if (state.texture != texture) {
    state.texture = texture;
    glActiveTexture(GL_TEXTURE0);
    TextureFor(texture);
  }
  SetBlend(batch.blend);
  SetDepthMask(!batch.transparent);
  SetCulling(!batch.withHulls);  // the shader picks each instance's faces
  SetCullFront(batch.outline);
  if (state.vao != g.vao) {
    state.vao = g.vao;
    glBindVertexArray(g.vao);
  }
  // No base instance in GL 3.3 or GLES 3.0: the instance attributes point at the batch's range.
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
  const GLsizei stride = kFloatsPerInstance * sizeof(float);
  const size_t base = static_cast<size_t>(batch.first) * kFloatsPerInstance * sizeof(float);
  for (GLuint a = 0; a < kInstanceAttributes; ++a)
    glVertexAttribPointer(kFirstInstanceAttribute + a, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(base + a * 4 * sizeof(float)));
  glDrawElementsInstanced(batch.mesh->topology == MeshTopology::Lines ? GL_LINES : GL_TRIANGLES, g.indexCount,
                          GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(batch.count));
}

// Draws all lines with at most two calls, from one buffer rebuilt each time. A vertex is 7 floats,
// position then colour, matching the layout Init gave lineVao, and a line is two vertices.
void GLBackend::Impl::DrawLines(const DrawList& list, const FrameView& view, RenderStats&) {
  const auto& lines = list.lines();
  if (lines.empty()) return;
  // Depth-tested lines first, then the ones drawn on top, each a contiguous range.
  scratch.clear();
  size_t tested = 0;
  for (int pass = 0; pass < 2; ++pass)
    for (const DrawLine& l : lines) {
      // The first pass takes the lines that want the depth test, the second those that do not.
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
  // The buffer grows when the data no longer fits and is otherwise overwritten from its start.
  if (bytes > lineBytes) {
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), scratch.data(), GL_DYNAMIC_DRAW);
    lineBytes = bytes;
  } else {
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), scratch.data());
  }
  glEnable(GL_BLEND);
  // Colour is weighted by the source alpha, while alpha itself adds up as coverage: 0.5 over 0.5
  // leaves 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  // Two vertices per line: with 3 tested lines out of 5, the first call draws vertices 0 to 5 and
  // the second draws 4 more from vertex 6.
  const GLsizei testedVerts = static_cast<GLsizei>(tested * 2), all = static_cast<GLsizei>(lines.size() * 2);
  if (testedVerts > 0) glDrawArrays(GL_LINES, 0, testedVerts);
  if (all > testedVerts) {
    glDisable(GL_DEPTH_TEST);
    glDrawArrays(GL_LINES, testedVerts, all - testedVerts);
    glEnable(GL_DEPTH_TEST);
  }
  // Depth writes go back on for whatever draws next, since a depth clear also obeys the mask.
  glDepthMask(GL_TRUE);
}

GLBackend::GLBackend(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defaulted here, where Impl is a complete type; the header only declares it, and unique_ptr
// cannot delete an incomplete type.
GLBackend::~GLBackend() = default;

// Checks the context before any GL object is made, then remembers it so that Impl's destructor can
// tell whether it is still current. If Init fails, destroying `impl` frees what was already
// created.
std::unique_ptr<GLBackend> GLBackend::Create(std::string& error) {
  if (!glplatform::ContextSupported(error)) return nullptr;
  auto impl = std::make_unique<Impl>();
  impl->context = glplatform::CurrentContext();
  if (!impl->Init(error)) return nullptr;
  // The constructor is private, so make_unique cannot reach it.
  return std::unique_ptr<GLBackend>(new GLBackend(std::move(impl)));
}

// Drops the old target first, whatever the new size. On failure the backend is left drawing to the
// window and false is returned.
bool GLBackend::SetOffscreenTarget(int width, int height) {
  Impl& s = *impl_;
  if (s.fbo) {
    glDeleteFramebuffers(1, &s.fbo);
    glDeleteRenderbuffers(1, &s.fboColor);
    glDeleteRenderbuffers(1, &s.fboDepth);
    s.fbo = s.fboColor = s.fboDepth = 0;
  }
  // The size stays 0 until the new framebuffer has proved complete, so targetWidth and
  // targetHeight never report one that cannot be drawn to.
  s.fboWidth = s.fboHeight = 0;
  if (width <= 0 || height <= 0) return true;
  glGenFramebuffers(1, &s.fbo);
  glGenRenderbuffers(1, &s.fboColor);
  glGenRenderbuffers(1, &s.fboDepth);
  glBindRenderbuffer(GL_RENDERBUFFER, s.fboColor);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glBindRenderbuffer(GL_RENDERBUFFER, s.fboDepth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);  // like the window's: no stencil
  glBindFramebuffer(GL_FRAMEBUFFER, s.fbo);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, s.fboColor);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, s.fboDepth);
  const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!ok) {
    // Takes the delete branch above and returns at the size check, so the recursion is one level
    // deep.
    SetOffscreenTarget(0, 0);
    return false;
  }
  s.fboWidth = width;
  s.fboHeight = height;
  return true;
}

namespace {

// Whether a UI command is one plain colour over exactly the whole w×h screen.
bool FullScreenPlain(const UiDrawList& ui, const UiDrawCommand& cmd, int w, int h) {
  if (cmd.texture || cmd.indexCount != 6) return false;
  const UiVertex& first = ui.vertices[ui.indices[cmd.firstIndex]];
  float x0 = first.x, x1 = first.x, y0 = first.y, y1 = first.y;
  double area = 0;
  for (uint32_t i = cmd.firstIndex; i < cmd.firstIndex + 6; i += 3) {
    const UiVertex &a = ui.vertices[ui.indices[i]], &b = ui.vertices[ui.indices[i + 1]],
                   &c = ui.vertices[ui.indices[i + 2]];
    for (const UiVertex* v : {&a, &b, &c}) {
      if (!(v->color == first.color)) return false;
      x0 = std::min(x0, v->x);
      x1 = std::max(x1, v->x);
      y0 = std::min(y0, v->y);
      y1 = std::max(y1, v->y);
    }
    area += 0.5 * std::abs(static_cast<double>((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)));
  }
  const double screen = static_cast<double>(w) * h;
  return x0 == 0 && y0 == 0 && x1 == static_cast<float>(w) && y1 == static_cast<float>(h) &&
         std::abs(area - screen) < screen * 1e-4;
}

}  // namespace

void GLBackend::DrawScene(const DrawList& list, const DrawBatches& batches, const FrameView& view, int width,
                          int height, RenderStats& stats, const UiDrawList* ui) {
  Impl& s = *impl_;
  s.uiFolded = 0;
  s.uiUploaded = false;
  s.ReleaseDead();
  s.BindTarget(width, height);
  const int fullWidth = s.fbo ? s.fboWidth : width, fullHeight = s.fbo ? s.fboHeight : height;
  // An opaque plain colour over the whole screen (a fade fully to black) hides the scene and all
  // the UI beneath it: the frame starts from it, which gives the very same pixels.
  if (ui && !ui->vertices.empty()) {
    for (size_t c = ui->commands.size(); c-- > 0;) {
      const UiDrawCommand& cmd = ui->commands[c];
      if (FullScreenPlain(*ui, cmd, fullWidth, fullHeight) &&
          ui->vertices[ui->indices[cmd.firstIndex]].color.a >= 1.0f) {
        s.uiFolded = c;
        return;
      }
    }
  }
  // A smaller scene target when scaled (and one can be made); the picture's otherwise.
  const int sceneWidth = std::max(1, static_cast<int>(std::lround(static_cast<float>(fullWidth) * s.sceneScale)));
  const int sceneHeight = std::max(1, static_cast<int>(std::lround(static_cast<float>(fullHeight) * s.sceneScale)));
  const bool scaled = s.sceneScale < 1.0f && (sceneWidth < fullWidth || sceneHeight < fullHeight) &&
                      s.SceneTarget(sceneWidth, sceneHeight);
  if (scaled) {
    glBindFramebuffer(GL_FRAMEBUFFER, s.sceneFbo);
    glViewport(0, 0, sceneWidth, sceneHeight);
  } else {
    s.FreeSceneTarget();
  }
  DrawScenePass(list, batches, view, stats);
  if (!scaled) return;
  // Blending one colour over every pixel gives the same pixels before the stretch as after it.
  size_t folded = 0;
  if (ui && !ui->vertices.empty())
    while (folded < ui->commands.size() && FullScreenPlain(*ui, ui->commands[folded], fullWidth, fullHeight)) ++folded;
  if (folded > 0) {
    s.BeginUi(fullWidth, fullHeight);
    s.UploadUi(*ui);
    glUseProgram(s.uiColorProgram);
    for (size_t i = 0; i < folded; ++i)
      glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT,
                     reinterpret_cast<void*>(static_cast<uintptr_t>(ui->commands[i].firstIndex) * sizeof(uint32_t)));
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    s.uiFolded = folded;
  }
  // Stretched onto the picture, each pixel to a block (a filtered stretch costs a software
  // rasteriser as much again); the UI is then drawn over it at the picture's own size.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, s.sceneFbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, s.fbo);
  glBlitFramebuffer(0, 0, sceneWidth, sceneHeight, 0, 0, fullWidth, fullHeight, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, s.fbo);
  glViewport(0, 0, fullWidth, fullHeight);
}

void GLBackend::DrawScenePass(const DrawList& list, const DrawBatches& batches, const FrameView& view,
                              RenderStats& stats) {
  Impl& s = *impl_;
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
  glFrontFace(GL_CW);  // front faces wind clockwise on screen
  glDisable(GL_BLEND);
  const auto flags = static_cast<CameraClearFlags>(view.clearFlags);
  const Ids& id = PropertyIds();
  bool skyPending = view.hasCamera && flags == CameraClearFlags::Skybox &&
                    (Shader::HasGlobal(id.horizonColor) || Shader::HasGlobal(id.skyColor));
  const Color bg = view.background;
  glClearColor(bg.r, bg.g, bg.b, 1.0f);
  if (skyPending) {
    glClear(GL_DEPTH_BUFFER_BIT);  // the sky writes every pixel the items leave: no colour to clear
  } else if (!view.hasCamera || flags == CameraClearFlags::Skybox || flags == CameraClearFlags::SolidColor) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  } else if (flags == CameraClearFlags::Depth) {
    glClear(GL_DEPTH_BUFFER_BIT);
  }
  if (!view.hasCamera) return;
  s.frameView = view;
  ++s.frameSerial;
  // Fog curves with an exponent of one need no power per pixel; no fog needs no fog at all.
  const bool linearFog = FogBlend(id.linearFogBlend) == 1.0f && FogBlend(id.verticalFogBlend) == 1.0f;
  s.frameFog = Shader::GetGlobalColor(id.fogColor).a <= 0.0f ? Impl::kNoFog
               : linearFog                                   ? Impl::kLinearFog
                                                             : Impl::kCurvedFog;
  s.ResetState();
  s.UploadInstances(list, batches);
  const auto& all = batches.batches();
  for (size_t b = 0; b < all.size(); ++b) {
    if (skyPending && b == batches.firstTransparentBatch()) {
      s.DrawSky(view);
      s.ResetState();
      skyPending = false;
    }
    s.DrawBatch(all[b], stats);
  }
  if (skyPending) s.DrawSky(view);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  s.DrawLines(list, view, stats);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

void GLBackend::Impl::BeginUi(int w, int h) {
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(uiColorProgram);
  glUniform2f(uiColorScreen, static_cast<float>(w), static_cast<float>(h));
  glUseProgram(uiProgram);
  glUniform2f(uiScreen, static_cast<float>(w), static_cast<float>(h));
  glUniform1i(uiTex, 0);
  glBindVertexArray(uiVao);
}

void GLBackend::Impl::UploadUi(const UiDrawList& ui) {
  if (uiUploaded) return;
  uiUploaded = true;
  glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiEbo);
  const size_t vbytes = ui.vertices.size() * sizeof(UiVertex), ibytes = ui.indices.size() * sizeof(uint32_t);
  if (vbytes > uiVboBytes) {
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vbytes), ui.vertices.data(), GL_DYNAMIC_DRAW);
    uiVboBytes = vbytes;
  } else {
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vbytes), ui.vertices.data());
  }
  if (ibytes > uiEboBytes) {
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(ibytes), ui.indices.data(), GL_DYNAMIC_DRAW);
    uiEboBytes = ibytes;
  } else if (ibytes > 0) {
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ibytes), ui.indices.data());
  }
}

void GLBackend::DrawUi(const UiDrawList& ui, int width, int height, RenderStats&) {
  Impl& s = *impl_;
  s.BindTarget(width, height);
  const size_t skip = s.uiFolded;
  s.uiFolded = 0;
  if (ui.commands.empty() || ui.vertices.empty() || skip >= ui.commands.size()) {
    s.uiUploaded = false;
    return;
  }
  const int w = s.fbo ? s.fboWidth : width, h = s.fbo ? s.fboHeight : height;
  s.BeginUi(w, h);
  bool textured = true;  // which of the two programs is bound
  s.UploadUi(ui);
  s.uiUploaded = false;
  glActiveTexture(GL_TEXTURE0);
  int coverage = -1;  // the u_coverage value set last
  for (size_t c = skip; c < ui.commands.size(); ++c) {
    const UiDrawCommand& cmd = ui.commands[c];
    if (cmd.indexCount == 0) continue;
    if (textured != (cmd.texture != nullptr)) {
      textured = cmd.texture != nullptr;
      glUseProgram(textured ? s.uiProgram : s.uiColorProgram);
    }
    if (cmd.texture) {
      const bool alphaOnly = cmd.texture->format == UiPixelFormat::Alpha8;
      if (coverage != int(alphaOnly)) {
        coverage = alphaOnly;
        glUniform1f(s.uiCoverage, alphaOnly ? 1.0f : 0.0f);
      }
      s.BindUiTexture(*cmd.texture);
    }
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(cmd.indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<uintptr_t>(cmd.firstIndex) * sizeof(uint32_t)));
  }
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
}

void GLBackend::WarmUp(const DrawList& list, const DrawBatches& batches, const UiDrawList& ui, const FrameView& view,
                       int width, int height, RenderStats& stats) {
  // Twice: after one pass llvmpipe still compiled two vertex programs of its own in the frame
  // after (measured; why is the driver's business); after a second pass it does not.
  impl_->warmingUp = true;
  for (int pass = 0; pass < 2; ++pass) {
    DrawScene(list, batches, view, width, height, stats);
    DrawUi(ui, width, height, stats);
  }
  impl_->warmingUp = false;
  // Nothing of it is left to be seen: the frame is drawn from a clean target.
  impl_->BindTarget(width, height);
  glDepthMask(GL_TRUE);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  impl_->ResetState();
}

int GLBackend::programsCompiled() const { return impl_->programsCompiled; }

// Reads the target as tightly packed RGBA rows, top row first. With an offscreen target its own
// size replaces the arguments, so callers should size their image by targetWidth and targetHeight.
bool GLBackend::ReadPixels(int width, int height, std::vector<uint8_t>& rgba) const {
  const Impl& s = *impl_;
  if (s.fbo) {
    width = s.fboWidth;
    height = s.fboHeight;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, s.fbo);
  // The window is read from its back buffer, so this has to happen before the buffers are swapped.
  glReadBuffer(s.fbo ? GL_COLOR_ATTACHMENT0 : GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  // GL's first row is the bottom one; images start at the top.
  const size_t row = static_cast<size_t>(width) * 4;
  // Swaps each row with its mirror image; with a height of 5, rows 0 and 4 and rows 1 and 3 trade
  // places and row 2 stays.
  for (int y = 0; y < height / 2; ++y)
    std::swap_ranges(rgba.begin() + static_cast<long>(y * row), rgba.begin() + static_cast<long>((y + 1) * row),
                     rgba.begin() + static_cast<long>((height - 1 - y) * row));
  // GL keeps an error flag until it is read, so an error from an earlier call also yields false
  // here.
  return glGetError() == GL_NO_ERROR;
}

void GLBackend::Finish() { glFinish(); }

void GLBackend::SetSceneScale(float scale) {
  Impl& s = *impl_;
  s.sceneScale = std::clamp(scale, 0.1f, 1.0f);
  if (s.sceneScale >= 1.0f || !s.SceneTarget(2, 2)) return;
  // One stretch now, so the driver makes its code for it here rather than in the first frame.
  glBindFramebuffer(GL_FRAMEBUFFER, s.sceneFbo);
  glClear(GL_COLOR_BUFFER_BIT);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, s.sceneFbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, s.fbo);
  glBlitFramebuffer(0, 0, 1, 1, 0, 0, 2, 2, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, s.fbo);
}
float GLBackend::sceneScale() const { return impl_->sceneScale; }
bool GLBackend::softwareRenderer() const { return impl_->software; }

int GLBackend::targetWidth() const { return impl_->fboWidth; }
int GLBackend::targetHeight() const { return impl_->fboHeight; }

}  // namespace engine
