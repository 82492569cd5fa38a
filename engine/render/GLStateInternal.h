#pragma once
// Internal to the GL backend: its GPU-side caches and the state shared by GLBackend.cpp (the
// frame's drawing) and GLResources.cpp (programs, meshes and textures on the GPU).
#include <unordered_map>
#include <vector>

#include "engine/render/DrawBatches.h"
#include "engine/render/GLBackendInternal.h"
#include "engine/render/GLPlatformInternal.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/ui/UiDrawList.h"

namespace engine {

namespace gldetail {

constexpr int kFloatsPerVertex = 15;  // position 3, normal 3, uv 2, colour 4, smoothed normal 3
// Per instance: model matrix 16, tint 4, mask 4, pulse colour 4, params 4, outline colour 4.
constexpr int kFloatsPerInstance = 36;
constexpr GLuint kFirstInstanceAttribute = 5;
constexpr GLuint kInstanceAttributes = 9;  // the matrix takes four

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

/// The ids above, resolved once.
const Ids& PropertyIds();

}  // namespace gldetail

struct GLBackend::Impl {
  struct MeshUniforms {
    GLint viewProj, tex, lightDir, lightColor, shadowTint, fogColor, linearFog, verticalFog, cameraPos;
  };
  /// One compiled combination of the mesh program (see kMeshVertex): a mode, see-through or not,
  /// with hulls or not, textured or not, and a kind of fog.
  struct MeshProgram {
    GLuint id = 0;
    bool failed = false;  // did not compile: its draws use the general form of the combination
    MeshUniforms u{};
    uint64_t frame = 0;  // the frame whose camera and ambiance values it holds
  };
  enum Fog : int { kNoFog = 0, kLinearFog = 1, kCurvedFog = 2 };
  static constexpr int kMeshVariants = 5 * 3 * 2 * 3;
  static int MeshVariant(int mode, int kind, bool textured, int fog) {
    return ((mode * 3 + kind) * 2 + textured) * 3 + fog;
  }
  /// The combinations every draw can fall back on (textured, any fog) are compiled up front; the
  /// others the first time a draw needs them.
  static int GeneralVariant(int mode, int kind) { return MeshVariant(mode, kind, true, kCurvedFog); }
  MeshProgram meshPrograms[kMeshVariants];
  FrameView frameView;  // the frame being drawn
  uint64_t frameSerial = 0;
  int frameFog = kCurvedFog;
  // The sky's mesh: kSkyColumns + 1 vertical edges across the screen, each with kSkyNodes corners
  // from below the screen to above it: the two ends and, between them, where the ramp from the
  // horizon colour to the sky colour reaches each of kSkyRampSteps + 1 even steps (off the screen
  // where it lies beyond, up to the ends). Outside the ramp the colour is flat; inside, the steps
  // follow it closely enough that interpolating between them stays within a few levels.
  static constexpr int kSkyColumns = 8, kSkyRampSteps = 32, kSkyNodes = kSkyRampSteps + 3;
  static constexpr int kSkyVertices = (kSkyColumns + 1) * kSkyNodes;
  static constexpr int kSkyIndices = kSkyColumns * (kSkyNodes - 1) * 6;
  // Places per edge where the ramp is looked for, from kSkyReach screens' half-heights below the
  // screen's centre to as far above, 1/32 of a half-height apart; the screen's are the middle third.
  static constexpr float kSkyReach = 3.0f;
  static constexpr int kSkySamples = 193, kSkyScreenFirst = 64, kSkyScreenLast = 128;
  GLuint skyVao = 0, skyVbo = 0, skyEbo = 0;
  Color skyGradientFrom, skyGradientTo;  // the linear horizon and sky colours skyGradient holds
  bool hasSkyGradient = false;
  std::vector<float> skyGradient;  // the encoded colour at kSkyGradientTexels even steps of the ramp
  static constexpr int kSkyGradientTexels = 256;
  std::vector<float> skyVertices, skySamples;
  GLuint skyProgram = 0, lineProgram = 0, uiProgram = 0, uiColorProgram = 0;
  GLint lineViewProj = -1, uiScreen = -1, uiTex = -1, uiCoverage = -1, uiColorScreen = -1;
  GLuint emptyVao = 0, lineVao = 0, lineVbo = 0, uiVao = 0, uiVbo = 0, uiEbo = 0;
  GLuint instanceVbo = 0;  // the frame's per-instance values, batch after batch
  size_t lineBytes = 0, uiVboBytes = 0, uiEboBytes = 0, instanceBytes = 0;
  GLuint fbo = 0, fboColor = 0, fboDepth = 0;
  int fboWidth = 0, fboHeight = 0;
  // The 3D scene's own target when it is drawn smaller than the picture (sceneScale below one),
  // stretched onto the picture before the UI is drawn over it at full size.
  float sceneScale = 1.0f;
  GLuint sceneFbo = 0, sceneColor = 0, sceneDepth = 0;
  int sceneWidth = 0, sceneHeight = 0;
  bool software = false;  // GL_RENDERER names a rasteriser that runs on the processor

  std::unordered_map<uint64_t, gldetail::GpuMesh> meshes;
  std::unordered_map<uint64_t, gldetail::GpuTexture> textures;
  std::unordered_map<const UiTexture*, gldetail::GpuTexture> uiTextures;
  std::vector<float> scratch, instanceData;
  std::vector<uint32_t> order;
  std::vector<Vector3> smooth;
  std::vector<uint64_t> released;
  void* context = nullptr;  // the GL context the objects above belong to
  int programsCompiled = 0;
  bool warmingUp = false;  // drawing the warm-up: into a corner of the target
  static constexpr int kWarmUpPixels = 8;

  // GL state as last set by DrawBatch, so consecutive draws skip what has not changed. Reset
  // whenever anything else touches the state.
  struct State {
    int program = -1;  // index into meshPrograms
    const Texture* texture = nullptr;
    int blend = -1, depthMask = -1, cullFront = -1, culling = -1;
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
  void SetCulling(bool on) {
    if (state.culling == int(on)) return;
    state.culling = on;
    if (on) {
      glEnable(GL_CULL_FACE);
    } else {
      glDisable(GL_CULL_FACE);
    }
  }
  void SetCullFront(bool front) {
    if (state.cullFront == int(front)) return;
    state.cullFront = front;
    glCullFace(front ? GL_FRONT : GL_BACK);
  }

  ~Impl();
  bool Init(std::string& error);
  const gldetail::GpuMesh& Upload(const Mesh& mesh);
  GLuint TextureFor(const Texture* t);
  /// Binds a UI texture, uploading it first when it is new or its version changed.
  GLuint BindUiTexture(const UiTexture& t);
  void ReleaseDead();
  /// Binds the batch's program, with this frame's camera and ambiance values.
  void UseMeshProgram(const engine::DrawBatch& batch);
  void SetFrameUniforms(MeshProgram& p);
  bool CompileMeshProgram(int variant, std::string& error);
  void DrawSky(const FrameView& view);
  /// Fills skyGradient for these colours unless it holds them already.
  void UpdateSkyGradient(const Color& horizon, const Color& sky);
  /// Fills skyVertices for this frame's camera and ambiance.
  void BuildSky(const FrameView& view);
  /// Fills and uploads the per-instance values of every batch.
  void UploadInstances(const DrawList& list, const DrawBatches& batches);
  void DrawBatch(const engine::DrawBatch& batch, RenderStats& stats);
  void DrawLines(const DrawList& list, const FrameView& view, RenderStats& stats);
  void BindTarget(int width, int height);
  /// Copies the UI's vertices and indices to their buffers (once a frame).
  void UploadUi(const UiDrawList& ui);
  /// Sets the UI's blending and programs for a screen of w×h pixels.
  void BeginUi(int w, int h);
  size_t uiFolded = 0;      // the UI's first commands the scene pass has drawn this frame
  bool uiUploaded = false;  // the UI's buffers hold this frame's list
  /// Makes (or remakes at a new size) the scene's own target; false when it cannot be made.
  bool SceneTarget(int width, int height);
  void FreeSceneTarget();
};

}  // namespace engine
