// The easing curves (Penner's family, written for float t in [0, 1]).
#include "engine/actions/tween_function.h"

#include <cmath>

#include "engine/base/log.h"

namespace engine {
namespace tween {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kHalfPi = kPi / 2.0f;

// x^e, extended to negative x as an odd function so that nested easing that
// overshoots below 0 stays finite.
float signedPow(float x, float e) {
  // std::pow gives NaN for a negative base with a fractional exponent, so the magnitude is raised
  // and the sign put back: x = -0.25 with e = 0.5 gives -0.5.
  return x < 0.0f ? -std::pow(-x, e) : std::pow(x, e);
}

float power(float t, int n) {
  float r = 1.0f;
  for (int i = 0; i < n; ++i)
    r *= t;
  return r;
}

float powerIn(float t, int n) {
  return power(t, n);
}
float powerOut(float t, int n) {
  // The ease-in curve turned by half a turn: with n = 2, t = 0.25 gives 1 - 0.75 * 0.75 = 0.4375.
  return 1.0f - power(1.0f - t, n);
}
float powerInOut(float t, int n) {
  // The factor 2^(n-1) brings this half to 0.5 at the middle, where the other branch starts: for n
  // = 3, 4 * 0.125 = 0.5.
  if (t < 0.5f) return power(2.0f, n - 1) * power(t, n);
  return 1.0f - power(2.0f - 2.0f * t, n) / 2.0f;
}

float rootOf(float x) {
  // Progress beyond the unit range makes the circle formulas negative under the root, which would
  // give NaN. With t = 1.2, circEaseIn passes 1 - 1.44 = -0.44, gets 0 back and returns 1.
  return std::sqrt(x > 0.0f ? x : 0.0f);
}

float periodOr(float period) {
  // A NaN period also fails this comparison and takes the default, so the divisions by the period
  // never see zero or NaN.
  return period > 0.0f ? period : kElasticPeriod;
}

}  // namespace

float linear(float t) {
  return t;
}

float sineEaseIn(float t) {
  return 1.0f - std::cos(t * kHalfPi);
}
float sineEaseOut(float t) {
  return std::sin(t * kHalfPi);
}
float sineEaseInOut(float t) {
  return 0.5f * (1.0f - std::cos(t * kPi));
}

float quadEaseIn(float t) {
  return powerIn(t, 2);
}
float quadEaseOut(float t) {
  return powerOut(t, 2);
}
float quadEaseInOut(float t) {
  return powerInOut(t, 2);
}

float cubicEaseIn(float t) {
  return powerIn(t, 3);
}
float cubicEaseOut(float t) {
  return powerOut(t, 3);
}
float cubicEaseInOut(float t) {
  return powerInOut(t, 3);
}

float quartEaseIn(float t) {
  return powerIn(t, 4);
}
float quartEaseOut(float t) {
  return powerOut(t, 4);
}
float quartEaseInOut(float t) {
  return powerInOut(t, 4);
}

float quintEaseIn(float t) {
  return powerIn(t, 5);
}
float quintEaseOut(float t) {
  return powerOut(t, 5);
}
float quintEaseInOut(float t) {
  return powerInOut(t, 5);
}

// The exponential curves do not reach 0 (or 1) by themselves; the ends are pinned.
float expoEaseIn(float t) {
  // Without the pin t = 0 would give 2^-10, about 0.001, and a visible jump is possible on large
  // ranges.
  return t == 0.0f ? 0.0f : std::exp2(10.0f * (t - 1.0f));
}
float expoEaseOut(float t) {
  return t == 1.0f ? 1.0f : 1.0f - std::exp2(-10.0f * t);
}
float expoEaseInOut(float t) {
  if (t == 0.0f || t == 1.0f) return t;
  // Both halves give 0.5 at t = 0.5, where their exponents are 0, so the curve has no step in the
  // middle.
  if (t < 0.5f) return 0.5f * std::exp2(20.0f * t - 10.0f);
  return 1.0f - 0.5f * std::exp2(10.0f - 20.0f * t);
}

float circEaseIn(float t) {
  return 1.0f - rootOf(1.0f - t * t);
}
float circEaseOut(float t) {
  return rootOf(1.0f - (t - 1.0f) * (t - 1.0f));
}
float circEaseInOut(float t) {
  if (t < 0.5f) return 0.5f * (1.0f - rootOf(1.0f - 4.0f * t * t));
  // Maps the second half to -1..0, so the root grows from 0 to 1 and the result from 0.5 to 1.
  float u = 2.0f * t - 2.0f;
  return 0.5f * (rootOf(1.0f - u * u) + 1.0f);
}

// Elastic: a sine of the given period under an exponential envelope; the phase
// shift of a quarter period makes the curve meet 0 and 1 at the ends.
float elasticEaseIn(float t, float period) {
  if (t == 0.0f || t == 1.0f) return t;
  float p = periodOr(period);
  float u = t - 1.0f;
  // At u = 0 the sine's argument is -pi/2 and the leading minus turns its -1 into 1. At the other
  // end the envelope is only down to 2^-10, which is why t = 0 is pinned above.
  return -std::exp2(10.0f * u) * std::sin((u - p / 4.0f) * 2.0f * kPi / p);
}

float elasticEaseOut(float t, float period) {
  if (t == 0.0f || t == 1.0f) return t;
  float p = periodOr(period);
  return std::exp2(-10.0f * t) * std::sin((t - p / 4.0f) * 2.0f * kPi / p) + 1.0f;
}

float elasticEaseInOut(float t, float period) {
  if (t == 0.0f || t == 1.0f) return t;
  float p = periodOr(period);
  // Runs from -1 to 1. At u = 0 the wave is -1, so the first branch gives 0.5 and the second 1 -
  // 0.5, the same value.
  float u = 2.0f * t - 1.0f;
  float wave = std::sin((u - p / 4.0f) * 2.0f * kPi / p);
  if (u < 0.0f) return -0.5f * std::exp2(10.0f * u) * wave;
  return 0.5f * std::exp2(-10.0f * u) * wave + 1.0f;
}

float backEaseIn(float t) {
  constexpr float s = kBackOvershoot;
  // Negative while t is below s / (s + 1), about 0.63, which is the pull back before the move: t =
  // 0.5 gives about -0.088.
  return t * t * ((s + 1.0f) * t - s);
}

float backEaseOut(float t) {
  constexpr float s = kBackOvershoot;
  float u = t - 1.0f;
  return u * u * ((s + 1.0f) * u + s) + 1.0f;
}

float backEaseInOut(float t) {
  // Each half is scaled by 0.5, which would halve the overshoot too. The larger s, about 2.59,
  // dips to about -0.2 before scaling and so keeps it near 10 % of the range.
  constexpr float s = kBackOvershoot * 1.525f;
  float u = 2.0f * t;
  if (u < 1.0f) return 0.5f * u * u * ((s + 1.0f) * u - s);
  u -= 2.0f;
  return 0.5f * (u * u * ((s + 1.0f) * u + s) + 2.0f);
}

// Four parabolic arcs, each lower than the one before, touching 1 between them.
float bounceEaseOut(float t) {
  // k equals d * d, so the first arc, k * t * t, reaches exactly 1 at t = 1 / d. Changing one
  // without the other breaks the joins between the arcs.
  constexpr float k = 7.5625f;
  constexpr float d = 2.75f;
  if (t < 1.0f / d) return k * t * t;
  if (t < 2.0f / d) {
    // Moves t to the middle of the arc, where the curve is lowest at 0.75. At both edges t is 0.5
    // / d away, which adds 0.25 and gives 1. The later arcs work the same way with smaller widths.
    t -= 1.5f / d;
    return k * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return k * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return k * t * t + 0.984375f;
}

float bounceEaseIn(float t) {
  return 1.0f - bounceEaseOut(1.0f - t);
}

float bounceEaseInOut(float t) {
  // The bounce-in curve at double speed and half height, ending at 0.5 where the second half
  // begins.
  if (t < 0.5f) return 0.5f * (1.0f - bounceEaseOut(1.0f - 2.0f * t));
  return 0.5f * (1.0f + bounceEaseOut(2.0f * t - 1.0f));
}

float easeIn(float t, float rate) {
  return rate > 0.0f ? signedPow(t, rate) : t;
}

float easeOut(float t, float rate) {
  // With rate 2, t = 0.25 gives 0.5. The rate check also keeps 1 / rate from dividing by zero.
  return rate > 0.0f ? signedPow(t, 1.0f / rate) : t;
}

float easeInOut(float t, float rate) {
  // Written as a negation so that a NaN rate is caught as well and gives the linear curve.
  if (!(rate > 0.0f)) return t;
  float u = 2.0f * t;
  if (u < 1.0f) return 0.5f * signedPow(u, rate);
  // With rate 2, t = 0.75 makes u 1.5 and the result 1 - 0.5 * 0.25 = 0.875, the mirror of 0.125
  // at t = 0.25.
  return 1.0f - 0.5f * signedPow(2.0f - u, rate);
}

float bezierEase(float t, float p0, float p1, float p2, float p3) {
  float u = 1.0f - t;
  // The four factors add up to 1 for any t, so equal weights give a constant. Weights 0, 0, 1, 1
  // give 0.375 + 0.125 = 0.5 at t = 0.5.
  return p0 * u * u * u + 3.0f * p1 * t * u * u + 3.0f * p2 * t * t * u + p3 * t * t * t;
}

float customEase(float t, const float* params, size_t paramCount) {
  if (params == nullptr || paramCount < 8) {
    logWarningOnce("tween custom points",
                   "tween: custom curve needs 8 numbers (4 points), got %zu; using linear",
                   params == nullptr ? size_t{0} : paramCount);
    return t;
  }
  // Only the y values are used; the x values at the even indices have no effect on the curve.
  return bezierEase(t, params[1], params[3], params[5], params[7]);
}

Curve curveFor(TweenType type) {
  switch (type) {
    case TweenType::Linear:
      return &linear;
    case TweenType::SineIn:
      return &sineEaseIn;
    case TweenType::SineOut:
      return &sineEaseOut;
    case TweenType::SineInOut:
      return &sineEaseInOut;
    case TweenType::QuadIn:
      return &quadEaseIn;
    case TweenType::QuadOut:
      return &quadEaseOut;
    case TweenType::QuadInOut:
      return &quadEaseInOut;
    case TweenType::CubicIn:
      return &cubicEaseIn;
    case TweenType::CubicOut:
      return &cubicEaseOut;
    case TweenType::CubicInOut:
      return &cubicEaseInOut;
    case TweenType::QuartIn:
      return &quartEaseIn;
    case TweenType::QuartOut:
      return &quartEaseOut;
    case TweenType::QuartInOut:
      return &quartEaseInOut;
    case TweenType::QuintIn:
      return &quintEaseIn;
    case TweenType::QuintOut:
      return &quintEaseOut;
    case TweenType::QuintInOut:
      return &quintEaseInOut;
    case TweenType::ExpoIn:
      return &expoEaseIn;
    case TweenType::ExpoOut:
      return &expoEaseOut;
    case TweenType::ExpoInOut:
      return &expoEaseInOut;
    case TweenType::CircIn:
      return &circEaseIn;
    case TweenType::CircOut:
      return &circEaseOut;
    case TweenType::CircInOut:
      return &circEaseInOut;
    case TweenType::ElasticIn:
      // The elastic functions take a second parameter, so their addresses do not fit Curve. A
      // lambda without captures does, and calls them with the default period.
      return [](float t) { return elasticEaseIn(t); };
    case TweenType::ElasticOut:
      return [](float t) { return elasticEaseOut(t); };
    case TweenType::ElasticInOut:
      return [](float t) { return elasticEaseInOut(t); };
    case TweenType::BackIn:
      return &backEaseIn;
    case TweenType::BackOut:
      return &backEaseOut;
    case TweenType::BackInOut:
      return &backEaseInOut;
    case TweenType::BounceIn:
      return &bounceEaseIn;
    case TweenType::BounceOut:
      return &bounceEaseOut;
    case TweenType::BounceInOut:
      return &bounceEaseInOut;
    case TweenType::Custom:
      // A plain function has nowhere to take the point list from, so callers must check for null
      // before calling the result.
      return nullptr;
  }
  return nullptr;
}

}  // namespace tween

float tweenTo(float t, TweenType type, const float* params, size_t paramCount) {
  // A null list with a nonzero count would otherwise be read through params[0] below.
  if (params == nullptr) paramCount = 0;
  switch (type) {
    case TweenType::ElasticIn:
      // Handled before curveFor, whose elastic entries would ignore a given period.
      return tween::elasticEaseIn(t, paramCount > 0 ? params[0] : tween::kElasticPeriod);
    case TweenType::ElasticOut:
      return tween::elasticEaseOut(t, paramCount > 0 ? params[0] : tween::kElasticPeriod);
    case TweenType::ElasticInOut:
      return tween::elasticEaseInOut(t, paramCount > 0 ? params[0] : tween::kElasticPeriod);
    case TweenType::Custom:
      return tween::customEase(t, params, paramCount);
    default:
      break;
  }
  tween::Curve curve = tween::curveFor(type);
  return curve != nullptr ? curve(t) : t;  // a code outside the enum is linear
}

}  // namespace engine
