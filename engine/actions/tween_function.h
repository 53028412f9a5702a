// The easing curves: pure functions that remap progress t (0 at the start, 1 at
// the end) of a timed change. The easing actions and the timeline readers share them.
#pragma once

#include <cstddef>

namespace engine {

/// Every easing curve the engine knows; the layout readers map their numeric codes onto it.
enum class TweenType {
  Linear,
  SineIn,
  SineOut,
  SineInOut,
  QuadIn,
  QuadOut,
  QuadInOut,
  CubicIn,
  CubicOut,
  CubicInOut,
  QuartIn,
  QuartOut,
  QuartInOut,
  QuintIn,
  QuintOut,
  QuintInOut,
  ExpoIn,
  ExpoOut,
  ExpoInOut,
  CircIn,
  CircOut,
  CircInOut,
  ElasticIn,
  ElasticOut,
  ElasticInOut,
  BackIn,
  BackOut,
  BackInOut,
  BounceIn,
  BounceOut,
  BounceInOut,
  /// A cubic bezier given by a point list (see tween::customEase).
  Custom,
};

namespace tween {

/// The default period of the elastic curves, in units of t.
inline constexpr float kElasticPeriod = 0.3f;
/// How far the back curves overshoot (the classic 10 % overshoot).
inline constexpr float kBackOvershoot = 1.70158f;

// The curves are meant for t in [0, 1] and map 0 to 0 and 1 to 1; elastic and
// back overshoot on the way. For t outside [0, 1] (nested easing) they return
// finite values: square roots and fractional powers clamp what they are given.

float linear(float t);

float sineEaseIn(float t);
float sineEaseOut(float t);
float sineEaseInOut(float t);

float quadEaseIn(float t);
float quadEaseOut(float t);
float quadEaseInOut(float t);

float cubicEaseIn(float t);
float cubicEaseOut(float t);
float cubicEaseInOut(float t);

float quartEaseIn(float t);
float quartEaseOut(float t);
float quartEaseInOut(float t);

float quintEaseIn(float t);
float quintEaseOut(float t);
float quintEaseInOut(float t);

float expoEaseIn(float t);
float expoEaseOut(float t);
float expoEaseInOut(float t);

float circEaseIn(float t);
float circEaseOut(float t);
float circEaseInOut(float t);

/// `period` in units of t (the length of one oscillation); 0 or less uses kElasticPeriod.
float elasticEaseIn(float t, float period = kElasticPeriod);
float elasticEaseOut(float t, float period = kElasticPeriod);
float elasticEaseInOut(float t, float period = kElasticPeriod);

float backEaseIn(float t);
float backEaseOut(float t);
float backEaseInOut(float t);

float bounceEaseIn(float t);
float bounceEaseOut(float t);
float bounceEaseInOut(float t);

/// Accelerates: t^rate.
float easeIn(float t, float rate);
/// Decelerates: t^(1/rate).
float easeOut(float t, float rate);
/// t^rate on the first half, mirrored on the second.
float easeInOut(float t, float rate);

/// A one-dimensional cubic bezier over t with the four weights p0..p3
/// (p0 is the value at t = 0, p3 the value at t = 1).
float bezierEase(float t, float p0, float p1, float p2, float p3);

/// The timelines' custom curve: `params` is a flat point list x0, y0, x1, y1, x2, y2, x3, y3;
/// the y values are the weights of bezierEase. Fewer than 8 numbers give the linear curve.
float customEase(float t, const float* params, size_t paramCount);

/// A curve without parameters as a plain function, for the easing actions; null for
/// the curves that take parameters (Custom).
using Curve = float (*)(float);
Curve curveFor(TweenType type);

}  // namespace tween

/// Applies the curve `type` to t. Elastic curves read their period from params[0] when
/// given; Custom reads its point list (see tween::customEase).
float tweenTo(float t, TweenType type, const float* params = nullptr, size_t paramCount = 0);

}  // namespace engine
