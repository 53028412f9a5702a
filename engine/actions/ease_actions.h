// The easing actions: each wraps a timed action and remaps its progress with one
// curve of engine/actions/tween_function.h. The names follow one scheme:
// Ease + the curve's TweenType name (EaseSineIn, EaseQuadOut, EaseBounceInOut ...),
// plus the rate curves EaseIn / EaseOut / EaseInOut and the custom EaseBezier.
#pragma once

#include "engine/actions/action_ease.h"
#include "engine/actions/tween_function.h"

namespace engine {

/// An easing action with the fixed curve `kType` (no parameters).
template <TweenType kType>
class EaseCurve final : public ActionEase {
 public:
  /// Null (with a log line) when the action is null.
  static EaseCurve* create(ActionInterval* action);

  EaseCurve* clone() const override;
  ActionEase* reverse() const override;
  float ease(float t) const override { return curve_(t); }

 private:
  EaseCurve() = default;

  tween::Curve curve_ = &tween::linear;
};

using EaseSineIn = EaseCurve<TweenType::SineIn>;
using EaseSineOut = EaseCurve<TweenType::SineOut>;
using EaseSineInOut = EaseCurve<TweenType::SineInOut>;
using EaseQuadIn = EaseCurve<TweenType::QuadIn>;
using EaseQuadOut = EaseCurve<TweenType::QuadOut>;
using EaseQuadInOut = EaseCurve<TweenType::QuadInOut>;
using EaseCubicIn = EaseCurve<TweenType::CubicIn>;
using EaseCubicOut = EaseCurve<TweenType::CubicOut>;
using EaseCubicInOut = EaseCurve<TweenType::CubicInOut>;
using EaseQuartIn = EaseCurve<TweenType::QuartIn>;
using EaseQuartOut = EaseCurve<TweenType::QuartOut>;
using EaseQuartInOut = EaseCurve<TweenType::QuartInOut>;
using EaseQuintIn = EaseCurve<TweenType::QuintIn>;
using EaseQuintOut = EaseCurve<TweenType::QuintOut>;
using EaseQuintInOut = EaseCurve<TweenType::QuintInOut>;
using EaseExpoIn = EaseCurve<TweenType::ExpoIn>;
using EaseExpoOut = EaseCurve<TweenType::ExpoOut>;
using EaseExpoInOut = EaseCurve<TweenType::ExpoInOut>;
using EaseCircIn = EaseCurve<TweenType::CircIn>;
using EaseCircOut = EaseCurve<TweenType::CircOut>;
using EaseCircInOut = EaseCurve<TweenType::CircInOut>;
using EaseBackIn = EaseCurve<TweenType::BackIn>;
using EaseBackOut = EaseCurve<TweenType::BackOut>;
using EaseBackInOut = EaseCurve<TweenType::BackInOut>;
using EaseBounceIn = EaseCurve<TweenType::BounceIn>;
using EaseBounceOut = EaseCurve<TweenType::BounceOut>;
using EaseBounceInOut = EaseCurve<TweenType::BounceInOut>;

/// An elastic easing action; `kType` is ElasticIn, ElasticOut or ElasticInOut.
template <TweenType kType>
class EaseElastic final : public ActionEase {
 public:
  /// `period` in units of progress (0 or less uses tween::kElasticPeriod).
  static EaseElastic* create(ActionInterval* action, float period = tween::kElasticPeriod);

  EaseElastic* clone() const override;
  ActionEase* reverse() const override;
  float ease(float t) const override;

  float getPeriod() const { return period_; }
  void setPeriod(float period) { period_ = period; }

 private:
  EaseElastic() = default;

  float period_ = tween::kElasticPeriod;
};

using EaseElasticIn = EaseElastic<TweenType::ElasticIn>;
using EaseElasticOut = EaseElastic<TweenType::ElasticOut>;
using EaseElasticInOut = EaseElastic<TweenType::ElasticInOut>;

/// The base of the rate curves: t^rate and its variants.
class EaseRateAction : public ActionEase {
 public:
  float getRate() const { return rate_; }
  void setRate(float rate) { rate_ = rate; }

 protected:
  EaseRateAction() = default;
  /// Rates must be positive and finite; others are refused with a log line.
  bool initWithRate(ActionInterval* action, float rate);

  float rate_ = 2.0f;
};

/// Accelerates: progress t^rate.
class EaseIn final : public EaseRateAction {
 public:
  static EaseIn* create(ActionInterval* action, float rate);
  EaseIn* clone() const override;
  /// An EaseOut of the reversed inner action with the same rate.
  ActionEase* reverse() const override;
  float ease(float t) const override;

 private:
  EaseIn() = default;
};

/// Decelerates: progress t^(1/rate).
class EaseOut final : public EaseRateAction {
 public:
  static EaseOut* create(ActionInterval* action, float rate);
  EaseOut* clone() const override;
  /// An EaseIn of the reversed inner action with the same rate.
  ActionEase* reverse() const override;
  float ease(float t) const override;

 private:
  EaseOut() = default;
};

/// Accelerates through the first half, decelerates through the second.
class EaseInOut final : public EaseRateAction {
 public:
  static EaseInOut* create(ActionInterval* action, float rate);
  EaseInOut* clone() const override;
  ActionEase* reverse() const override;
  float ease(float t) const override;

 private:
  EaseInOut() = default;
};

/// A custom curve: the one-dimensional cubic bezier with weights p0..p3 over t
/// (tween::bezierEase). The timelines use it with the weights of their frames.
class EaseBezier final : public ActionEase {
 public:
  /// The weights default to the straight line (0, 1/3, 2/3, 1).
  static EaseBezier* create(ActionInterval* action, float p0 = 0.0f, float p1 = 1.0f / 3.0f,
                            float p2 = 2.0f / 3.0f, float p3 = 1.0f);

  EaseBezier* clone() const override;
  /// The reversed inner action under the mirrored curve (1 - p3, 1 - p2, 1 - p1, 1 - p0).
  ActionEase* reverse() const override;
  float ease(float t) const override;

  void setBezierParameters(float p0, float p1, float p2, float p3);

 private:
  EaseBezier() = default;

  float p0_ = 0.0f, p1_ = 1.0f / 3.0f, p2_ = 2.0f / 3.0f, p3_ = 1.0f;
};

#define WHELPWISE_EASE_EXTERN(type) extern template class EaseCurve<TweenType::type>;
WHELPWISE_EASE_EXTERN(SineIn)
WHELPWISE_EASE_EXTERN(SineOut)
WHELPWISE_EASE_EXTERN(SineInOut)
WHELPWISE_EASE_EXTERN(QuadIn)
WHELPWISE_EASE_EXTERN(QuadOut)
WHELPWISE_EASE_EXTERN(QuadInOut)
WHELPWISE_EASE_EXTERN(CubicIn)
WHELPWISE_EASE_EXTERN(CubicOut)
WHELPWISE_EASE_EXTERN(CubicInOut)
WHELPWISE_EASE_EXTERN(QuartIn)
WHELPWISE_EASE_EXTERN(QuartOut)
WHELPWISE_EASE_EXTERN(QuartInOut)
WHELPWISE_EASE_EXTERN(QuintIn)
WHELPWISE_EASE_EXTERN(QuintOut)
WHELPWISE_EASE_EXTERN(QuintInOut)
WHELPWISE_EASE_EXTERN(ExpoIn)
WHELPWISE_EASE_EXTERN(ExpoOut)
WHELPWISE_EASE_EXTERN(ExpoInOut)
WHELPWISE_EASE_EXTERN(CircIn)
WHELPWISE_EASE_EXTERN(CircOut)
WHELPWISE_EASE_EXTERN(CircInOut)
WHELPWISE_EASE_EXTERN(BackIn)
WHELPWISE_EASE_EXTERN(BackOut)
WHELPWISE_EASE_EXTERN(BackInOut)
WHELPWISE_EASE_EXTERN(BounceIn)
WHELPWISE_EASE_EXTERN(BounceOut)
WHELPWISE_EASE_EXTERN(BounceInOut)
#undef WHELPWISE_EASE_EXTERN
extern template class EaseElastic<TweenType::ElasticIn>;
extern template class EaseElastic<TweenType::ElasticOut>;
extern template class EaseElastic<TweenType::ElasticInOut>;

}  // namespace engine
