#pragma once
// GLSL 3.30 sources of the built-in programs (internal to the GL backend).

namespace engine::glsl {

// Mesh pass: toon, plain lit and unlit shading, the inverted-hull outline (MODE 3 pushes each
// vertex out along its smoothed normal by the instance's thickness), and the ambiance's fog.
// Everything that differs between objects arrives per instance, so one draw covers every object
// sharing a mesh, a texture and a mode. The shading mode and the see-through choices are compiled
// in (kMeshDefines), one program per combination: a software rasteriser runs both sides of every
// branch, and a shader that may discard loses the depth test before shading, so each program
// keeps only what its draws use.
//   MODE          0 toon, 1 plain lit, 2 unlit, 3 outline, 4 error
//   TRANSPARENT   1: alpha from the surface (and, for hulls, times the surface's alpha)
//   WITH_HULLS    1: instances with a thickness are hulls, the others surfaces; faces culled here
//   TEXTURED      0: the batch's texture is plain white, so sampling it is skipped
//   FOG           see applyFog
inline constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;          // linear (decoded from sRGB when uploaded)
layout(location = 4) in vec3 a_smooth;
layout(location = 5) in mat4 i_model;         // locations 5-8
layout(location = 9) in vec4 i_tint;          // linear
layout(location = 10) in vec4 i_mask;         // linear; alpha: how much it replaces the colour
layout(location = 11) in vec4 i_pulseColor;   // linear
layout(location = 12) in vec4 i_params;       // exposure, pulse, alpha, outline thickness (world units)
layout(location = 13) in vec4 i_outlineColor; // linear; alpha already times the outline's alpha
uniform mat4 u_viewProj;
#if MODE != 3 && MODE != 4
uniform vec3 u_lightColor;      // linear
#endif
#if MODE != 4
out vec3 v_world;
#endif
#if MODE == 3 || WITH_HULLS
flat out vec4 v_outlineColor;
#endif
#if WITH_HULLS
flat out int v_hull;
#endif
#if MODE != 3 && MODE != 4
#if MODE != 2
out vec3 v_normal;
#endif
#if TEXTURED
out vec2 v_uv;
#endif
out vec4 v_color;               // what the pixel multiplies by its texture and light; alpha
#endif
#if MODE == 0
flat out vec3 v_pulse;          // added after the light: the pulse colour's share
#if TEXTURED
flat out vec3 v_maskColor;      // added to the textured colour before the light
#endif
#endif
void main() {
  // Normals under non-uniform scale: the inverse transpose, which is the cofactor matrix over the
  // determinant; only its sign matters once normalised.
  mat3 m = mat3(i_model);
  mat3 cof = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1]));
  if (dot(m[0], cof[0]) < 0.0) cof = -cof;
  vec4 world = i_model * vec4(a_pos, 1.0);
#if MODE == 3
  world.xyz += normalize(cof * a_smooth) * i_params.w;
#elif WITH_HULLS
  bool hull = i_params.w > 0.0;
  if (hull) world.xyz += normalize(cof * a_smooth) * i_params.w;
  v_hull = hull ? 1 : 0;
#endif
#if MODE != 4
  v_world = world.xyz;
#endif
#if MODE == 3 || WITH_HULLS
  v_outlineColor = i_outlineColor;
#endif
#if (MODE == 3 && TRANSPARENT) || WITH_HULLS
  v_outlineColor.a *= i_params.z;  // a see-through item's hull fades with its surface
#endif
#if MODE != 3 && MODE != 4
#if MODE != 2
  v_normal = normalize(cof * a_normal);
#endif
#if TEXTURED
  v_uv = a_uv;
#endif
  vec3 albedo = i_tint.rgb * a_color.rgb;
  float alpha = i_tint.a * a_color.a;
#if MODE == 0
  // The instance's own values are the same at every pixel, and each enters the colour as a
  // factor or a term: the mask's blend, the exposure, the light's colour and the pulse's share.
  // They are applied here once, so the pixel is left its texture, its light band and its fog:
  //   ((albedo·tex)(1 - m) + mask·m) · band · light · exposure · (1 - k) + pulse · k
  float mk = clamp(i_mask.a, 0.0, 1.0);
  float k = clamp(i_params.y, 0.0, 1.0) * i_pulseColor.a * 0.75;
  vec3 scale = u_lightColor * (i_params.x * (1.0 - k));
  vec3 maskColor = i_mask.rgb * (mk * scale);
  v_pulse = i_pulseColor.rgb * k;
  alpha *= i_params.z;
#if TEXTURED
  v_color = vec4(albedo * ((1.0 - mk) * scale), alpha);
  v_maskColor = maskColor;
#else
  v_color = vec4(albedo * ((1.0 - mk) * scale) + maskColor, alpha);
#endif
#elif MODE == 1
  v_color = vec4(albedo * u_lightColor, alpha);
#else
  v_color = vec4(albedo, alpha);
#endif
#endif
  gl_Position = u_viewProj * world;
}
)";

inline constexpr const char* kCommonFragment = R"(
uniform vec4 u_fogColor;        // linear
// Each fog curve as its ramp's scale and offset (the share of fog is clamp(x * scale + offset),
// x the distance or the height) and its exponent, worked out once a frame.
uniform vec4 u_linearFog;       // scale, offset, exponent
uniform vec4 u_verticalFog;     // scale, offset, exponent
uniform vec3 u_cameraPos;
vec3 toLinear(vec3 c) { return mix(c / 12.92, pow((c + 0.055) / 1.055, vec3(2.4)), step(0.04045, c)); }
// sRGB's curve 1.055 c^(1/2.4) - 0.055 made of three square roots rather than a power, which a
// software rasteriser pays for with a logarithm and an exponential per channel; from 0.0031308
// to 1 it stays within 0.02 of a 1/255 step of the exact curve (a few pixels round the other way).
vec3 toGamma(vec3 c) {
  c = max(c, vec3(0.0));
  vec3 s1 = sqrt(c), s2 = sqrt(s1), s3 = sqrt(s2);
  vec3 curve = 0.642371180 * s1 + 0.712104092 * s2 - 0.336867296 * s3 - 0.017564909 * c;
  return mix(c * 12.92, curve, step(0.0031308, c));
}
// FOG 0: none; 1: both curves linear (blend 1), 2: any curve.
#ifndef FOG
#define FOG 2
#endif
vec3 applyFog(vec3 c, vec3 world) {
#if FOG == 0
  return c;
#else
  if (u_fogColor.a <= 0.0) return c;
  float d = distance(world, u_cameraPos);
  float lin = clamp(d * u_linearFog.x + u_linearFog.y, 0.0, 1.0);
  float ver = clamp(world.y * u_verticalFog.x + u_verticalFog.y, 0.0, 1.0);
#if FOG == 2
  lin = pow(lin, u_linearFog.z);
  ver = pow(ver, u_verticalFog.z);
#endif
  return mix(c, u_fogColor.rgb, max(lin, ver) * u_fogColor.a);
#endif
}
)";

inline constexpr const char* kMeshFragment = R"(
#if MODE != 4
in vec3 v_world;
#endif
#if MODE == 3 || WITH_HULLS
flat in vec4 v_outlineColor;
#endif
#if WITH_HULLS
flat in int v_hull;
#endif
#if MODE != 3 && MODE != 4
#if MODE != 2
in vec3 v_normal;
uniform vec3 u_lightDir;        // towards the light
uniform vec3 u_shadowTint;      // linear: the colour the light's side is multiplied by in shadow
#endif
#if TEXTURED
in vec2 v_uv;
uniform sampler2D u_tex;        // decodes as sRGB
#endif
in vec4 v_color;
#endif
#if MODE == 0
flat in vec3 v_pulse;
#if TEXTURED
flat in vec3 v_maskColor;
#endif
#endif
out vec4 o_color;
void main() {
#if MODE == 4
  o_color = vec4(1.0, 0.0, 1.0, 1.0);
#elif MODE == 3
  o_color = vec4(toGamma(applyFog(v_outlineColor.rgb, v_world)), clamp(v_outlineColor.a, 0.0, 1.0));
#else
#if WITH_HULLS
  // Faces culled here: a hull shows its inside, a surface its outside.
  if ((v_hull == 1) == gl_FrontFacing) discard;
  if (v_hull == 1) {
    o_color = vec4(toGamma(applyFog(v_outlineColor.rgb, v_world)), clamp(v_outlineColor.a, 0.0, 1.0));
    return;
  }
#endif
#if TEXTURED
  vec4 tex = texture(u_tex, v_uv);
  vec3 albedo = v_color.rgb * tex.rgb;
  float alpha = v_color.a * tex.a;
#else
  vec3 albedo = v_color.rgb;
  float alpha = v_color.a;
#endif
  vec3 c;
#if MODE == 2
  c = albedo;
#else
  float ndl = dot(normalize(v_normal), u_lightDir);
#if MODE == 0
#if TEXTURED
  albedo += v_maskColor;
#endif
  // Two bands with a soft edge between them.
  c = albedo * mix(u_shadowTint, vec3(1.0), smoothstep(0.0, 0.08, ndl)) + v_pulse;
#else
  c = albedo * mix(u_shadowTint, vec3(1.0), clamp(ndl, 0.0, 1.0));
#endif
#endif
  c = applyFog(c, v_world);
#if TRANSPARENT
  o_color = vec4(toGamma(c), clamp(alpha, 0.0, 1.0));
#else
  o_color = vec4(toGamma(c), 1.0);
#endif
#endif
}
)";

// The sky gradient behind everything, at the far plane, as a mesh whose corners carry the
// finished colour (GLBackend::Impl::DrawSky builds it each frame): a pixel only interpolates.
inline constexpr const char* kSkyVertex = R"(#version 330 core
layout(location = 0) in vec2 a_pos;    // clip space
layout(location = 1) in vec3 a_color;  // encoded for the screen
out vec3 v_color;
void main() {
  v_color = a_color;
  gl_Position = vec4(a_pos, 1.0, 1.0);
}
)";

inline constexpr const char* kSkyFragment = R"(#version 330 core
in vec3 v_color;
out vec4 o_color;
void main() { o_color = vec4(v_color, 1.0); }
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
uniform float u_coverage;  // 1: the texture holds coverage alone in its red channel (a glyph atlas), drawn white
out vec4 o_color;
void main() {
  vec4 t = texture(u_tex, v_uv);
  o_color = (u_coverage > 0.5 ? vec4(1.0, 1.0, 1.0, t.r) : t) * v_color;
}
)";

// The UI's plain-colour triangles (panels, the screen's dimming): the same vertices, no texture to
// read, which a software rasteriser pays for at every pixel a full-screen panel covers.
inline constexpr const char* kUiColorFragment = R"(#version 330 core
in vec2 v_uv;
in vec4 v_color;
out vec4 o_color;
void main() { o_color = v_color; }
)";

}  // namespace engine::glsl
