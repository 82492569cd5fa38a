#pragma once
// GLSL 3.30 sources of the built-in programs (internal to the GL backend).

namespace engine::glsl {

// Mesh pass: toon, plain lit and unlit shading, the inverted-hull outline (u_outline > 0 pushes
// each vertex out along its smoothed normal), and the ambiance's fog.
inline constexpr const char* kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
layout(location = 4) in vec3 a_smooth;
uniform mat4 u_model;
uniform mat3 u_normalMatrix;
uniform mat4 u_viewProj;
uniform float u_outline;  // world units; 0 for the main pass
out vec3 v_normal;
out vec3 v_world;
out vec2 v_uv;
out vec4 v_color;
vec3 toLinear(vec3 c) { return mix(c / 12.92, pow((c + 0.055) / 1.055, vec3(2.4)), step(0.04045, c)); }
void main() {
  vec3 n = normalize(u_normalMatrix * a_normal);
  vec4 world = u_model * vec4(a_pos, 1.0);
  if (u_outline > 0.0) world.xyz += normalize(u_normalMatrix * a_smooth) * u_outline;
  v_normal = n;
  v_world = world.xyz;
  v_uv = a_uv;
  v_color = vec4(toLinear(a_color.rgb), a_color.a);
  gl_Position = u_viewProj * world;
}
)";

inline constexpr const char* kCommonFragment = R"(
uniform vec4 u_fogColor;        // linear
uniform vec4 u_linearFog;       // start, depth, blend
uniform vec4 u_verticalFog;     // start height, depth, blend
uniform vec3 u_cameraPos;
vec3 toLinear(vec3 c) { return mix(c / 12.92, pow((c + 0.055) / 1.055, vec3(2.4)), step(0.04045, c)); }
vec3 toGamma(vec3 c) {
  c = max(c, vec3(0.0));
  return mix(c * 12.92, 1.055 * pow(c, vec3(1.0 / 2.4)) - 0.055, step(0.0031308, c));
}
vec3 applyFog(vec3 c, vec3 world) {
  if (u_fogColor.a <= 0.0) return c;
  float d = distance(world, u_cameraPos);
  float lin = pow(clamp((d - u_linearFog.x) / max(u_linearFog.y, 1e-4), 0.0, 1.0), max(u_linearFog.z, 0.01));
  float ver = pow(clamp((u_verticalFog.x - world.y) / max(u_verticalFog.y, 1e-4), 0.0, 1.0), max(u_verticalFog.z, 0.01));
  return mix(c, u_fogColor.rgb, max(lin, ver) * u_fogColor.a);
}
)";

inline constexpr const char* kMeshFragment = R"(
in vec3 v_normal;
in vec3 v_world;
in vec2 v_uv;
in vec4 v_color;
uniform int u_mode;             // 0 toon, 1 plain lit, 2 unlit, 3 outline, 4 error
uniform sampler2D u_tex;
// Colours arrive in linear space (converted on the CPU; textures decode as sRGB).
uniform vec4 u_tint;
uniform vec4 u_mask;            // alpha: how much it replaces the colour
uniform float u_exposure;
uniform float u_alpha;
uniform float u_pulse;
uniform vec4 u_pulseColor;
uniform vec4 u_outlineColor;
uniform float u_outlineAlpha;
uniform int u_transparent;
uniform vec3 u_lightDir;        // towards the light
uniform vec3 u_lightColor;      // linear
uniform vec4 u_shadowColor;     // as set: rgb the shadow's tint, a how strong
out vec4 o_color;
void main() {
  if (u_mode == 4) { o_color = vec4(1.0, 0.0, 1.0, 1.0); return; }
  if (u_mode == 3) {
    vec3 oc = applyFog(u_outlineColor.rgb, v_world);
    float oa = u_outlineColor.a * u_outlineAlpha * (u_transparent == 1 ? u_alpha : 1.0);
    o_color = vec4(toGamma(oc), clamp(oa, 0.0, 1.0));
    return;
  }
  vec4 tex = texture(u_tex, v_uv);
  vec3 albedo = u_tint.rgb * tex.rgb * v_color.rgb;
  if (u_mode == 0) albedo = mix(albedo, u_mask.rgb, clamp(u_mask.a, 0.0, 1.0));
  float alpha = u_tint.a * tex.a * v_color.a;
  vec3 c;
  if (u_mode == 2) {
    c = albedo;
  } else {
    vec3 n = normalize(v_normal);
    float ndl = dot(n, u_lightDir);
    vec3 shadowTint = mix(vec3(0.45), u_shadowColor.rgb, u_shadowColor.a);
    if (u_mode == 0) {
      // Two bands with a soft edge between them.
      float lit = smoothstep(0.0, 0.08, ndl);
      c = albedo * mix(shadowTint, vec3(1.0), lit) * u_lightColor;
      c *= u_exposure;
      c = mix(c, u_pulseColor.rgb, clamp(u_pulse, 0.0, 1.0) * u_pulseColor.a * 0.75);
      alpha *= u_alpha;
    } else {
      c = albedo * mix(shadowTint, vec3(1.0), clamp(ndl, 0.0, 1.0)) * u_lightColor;
    }
  }
  c = applyFog(c, v_world);
  o_color = vec4(toGamma(c), u_transparent == 1 ? clamp(alpha, 0.0, 1.0) : 1.0);
}
)";

// The sky gradient behind everything: a full-screen triangle at the far plane.
inline constexpr const char* kSkyVertex = R"(#version 330 core
out vec2 v_ndc;
void main() {
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  v_ndc = p;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

inline constexpr const char* kSkyFragment = R"(
in vec2 v_ndc;
uniform mat4 u_invViewProj;
uniform vec4 u_horizon;   // linear
uniform vec4 u_sky;       // linear
uniform float u_horizonLength;
uniform float u_horizonShift;
out vec4 o_color;
void main() {
  vec4 a = u_invViewProj * vec4(v_ndc, -1.0, 1.0);
  vec4 b = u_invViewProj * vec4(v_ndc, 1.0, 1.0);
  vec3 dir = normalize(b.xyz / b.w - a.xyz / a.w);
  float t = clamp((dir.y - u_horizonShift) / max(u_horizonLength, 0.01), 0.0, 1.0);
  vec3 c = mix(u_horizon.rgb, u_sky.rgb, t);
  o_color = vec4(toGamma(c), 1.0);
}
)";

inline constexpr const char* kLineVertex = R"(#version 330 core
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec4 a_color;
uniform mat4 u_viewProj;
out vec4 v_color;
void main() { v_color = a_color; gl_Position = u_viewProj * vec4(a_pos, 1.0); }
)";

inline constexpr const char* kLineFragment = R"(#version 330 core
in vec4 v_color;
out vec4 o_color;
void main() { o_color = v_color; }
)";

inline constexpr const char* kUiVertex = R"(#version 330 core
layout(location = 0) in vec2 a_pos;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform vec2 u_screen;
out vec2 v_uv;
out vec4 v_color;
void main() {
  v_uv = a_uv;
  v_color = a_color;
  gl_Position = vec4(a_pos / u_screen * 2.0 - 1.0, 0.0, 1.0);
}
)";

inline constexpr const char* kUiFragment = R"(#version 330 core
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_tex;
out vec4 o_color;
void main() { o_color = texture(u_tex, v_uv) * v_color; }
)";

}  // namespace engine::glsl
