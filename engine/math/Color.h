/*
 * Holds an RGBA colour as four floats and converts it between sRGB and linear light, and between
 * RGB and hue, saturation and value. The arithmetic operators work on alpha as well as the colour
 * channels and clamp nothing, so results may leave 0..1. There is no shared state.
 */
#pragma once
#include "engine/math/Mathf.h"

namespace engine {

/// RGBA colour of 32-bit floats, nominally 0..1 (HDR values may exceed 1).
struct Color {
  float r = 0.0f, g = 0.0f, b = 0.0f, a = 1.0f;

  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color red() { return {1, 0, 0, 1}; }
  static constexpr Color green() { return {0, 1, 0, 1}; }
  static constexpr Color blue() { return {0, 0, 1, 1}; }
  static constexpr Color yellow() { return {1, 0.92156863f, 0.015686275f, 1}; }
  static constexpr Color clear() { return {0, 0, 0, 0}; }

  constexpr Color operator+(Color o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
  constexpr Color operator-(Color o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
  constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
  constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  // Channels closer than 1e-5 count as equal, so equality is not transitive: a chain of near-equal
  // colours can end in two that differ.
  bool operator==(Color o) const {
    return Mathf::Abs(r - o.r) < 1e-5f && Mathf::Abs(g - o.g) < 1e-5f && Mathf::Abs(b - o.b) < 1e-5f &&
           Mathf::Abs(a - o.a) < 1e-5f;
  }

  static Color LerpUnclamped(Color x, Color y, float t) { return x + (y - x) * t; }

  /// sRGB → linear, per colour channel (alpha unchanged).
  Color linear() const { return {ToLinear(r), ToLinear(g), ToLinear(b), a}; }
  /// linear → sRGB, per colour channel (alpha unchanged).
  Color gamma() const { return {ToGamma(r), ToGamma(g), ToGamma(b), a}; }

  static float ToLinear(float c) {
    // Negative input takes this straight branch too, so Pow never gets a negative base. 0.04045 /
    // 12.92 is about 0.0031308, the cut-off in ToGamma, so both functions switch at the same
    // point.
    if (c <= 0.04045f) return c / 12.92f;
    return Mathf::Pow((c + 0.055f) / 1.055f, 2.4f);
  }
  static float ToGamma(float c) {
    if (c <= 0.0031308f) return c * 12.92f;
    return 1.055f * Mathf::Pow(c, 1.0f / 2.4f) - 0.055f;
  }

  /// Hue in turns (0..1), saturation 0..1, value unclamped when `hdr`; alpha 1.
  static Color HSVToRGB(float h, float s, float v, bool hdr = true) {
    Color c{v, v, v, 1.0f};
    if (s != 0.0f) {
      // Dropping whole turns lets the hue be negative or above 1: -0.25 and 0.75 both give 4.5,
      // which is sector 4 with f = 0.5.
      float h6 = (h - Mathf::Floor(h)) * 6.0f;
      int sector = static_cast<int>(Mathf::Floor(h6));
      float f = h6 - static_cast<float>(sector);
      float p = v * (1.0f - s), q = v * (1.0f - s * f), t = v * (1.0f - s * (1.0f - f));
      // A tiny negative hue can round up to a full turn and give sector 6; the modulo sends it
      // back to sector 0, red.
      switch (sector % 6) {
        case 0:
          c = {v, t, p, 1};
          break;
        case 1:
          c = {q, v, p, 1};
          break;
        case 2:
          c = {p, v, t, 1};
          break;
        case 3:
          c = {p, q, v, 1};
          break;
        case 4:
          c = {t, p, v, 1};
          break;
        default:
          c = {v, p, q, 1};
          break;
      }
    }
    if (!hdr) {
      c.r = Mathf::Clamp01(c.r);
      c.g = Mathf::Clamp01(c.g);
      c.b = Mathf::Clamp01(c.b);
    }
    return c;
  }
  static void RGBToHSV(Color c, float& h, float& s, float& v) {
    float mx = Mathf::Max(c.r, Mathf::Max(c.g, c.b));
    float mn = Mathf::Min(c.r, Mathf::Min(c.g, c.b));
    float d = mx - mn;
    v = mx;
    s = mx > 0.0f ? d / mx : 0.0f;
    // Greys have no hue and would divide by zero below, so they report 0.
    if (d == 0.0f) {
      h = 0.0f;
    } else if (mx == c.r) {
      h = (c.g - c.b) / d / 6.0f;
      // Reds that lean towards blue come out negative: (1, 0, 0.5) gives -0.5 / 6, about -0.083,
      // which becomes 0.917.
      if (h < 0) h += 1.0f;
    } else if (mx == c.g) {
      h = ((c.b - c.r) / d + 2.0f) / 6.0f;
    } else {
      h = ((c.r - c.g) / d + 4.0f) / 6.0f;
    }
  }
};

}  // namespace engine
