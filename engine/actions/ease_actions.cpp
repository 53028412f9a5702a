// The easing actions; the curves themselves are in tween_function.cpp.
#include "engine/actions/ease_actions.h"

#include <cmath>

#include "engine/base/log.h"

namespace engine {

namespace {

// The curve that plays the same motion backwards in time: In and Out swap.
constexpr TweenType mirrored(TweenType type) {
  // Must stay symmetric: if A maps to B, B has to map back to A, or reversing an action twice
  // would end on another curve. A new In/Out pair needs both cases, since the default would
  // silently keep its type.
  switch (type) {
    case TweenType::SineIn:
      return TweenType::SineOut;
    case TweenType::SineOut:
      return TweenType::SineIn;
    case TweenType::QuadIn:
      return TweenType::QuadOut;
    case TweenType::QuadOut:
      return TweenType::QuadIn;
    case TweenType::CubicIn:
      return TweenType::CubicOut;
    case TweenType::CubicOut:
      return TweenType::CubicIn;
    case TweenType::QuartIn:
      return TweenType::QuartOut;
    case TweenType::QuartOut:
      return TweenType::QuartIn;
    case TweenType::QuintIn:
      return TweenType::QuintOut;
    case TweenType::QuintOut:
      return TweenType::QuintIn;
    case TweenType::ExpoIn:
      return TweenType::ExpoOut;
    case TweenType::ExpoOut:
      return TweenType::ExpoIn;
    case TweenType::CircIn:
      return TweenType::CircOut;
    case TweenType::CircOut:
      return TweenType::CircIn;
    case TweenType::ElasticIn:
      return TweenType::ElasticOut;
    case TweenType::ElasticOut:
      return TweenType::ElasticIn;
    case TweenType::BackIn:
      return TweenType::BackOut;
    case TweenType::BackOut:
      return TweenType::BackIn;
    case TweenType::BounceIn:
      return TweenType::BounceOut;
    case TweenType::BounceOut:
      return TweenType::BounceIn;
    default:
      return type;  // the in-out curves and linear are their own mirror
  }
}

// The reversed inner action, or null with a log line.
ActionInterval* reversedInner(const ActionInterval* inner, const char* name) {
  // A null result is possible, for example from BezierTo. The callers test for it and return null
  // themselves instead of wrapping nothing.
  ActionInterval* r = inner->reverse();
  if (r == nullptr) logWarning("%s: reverse: the inner action has no reverse", name);
  return r;
}

}  // namespace

// ---------------------------------------------------------------- fixed curves

template <TweenType kType>
EaseCurve<kType>* EaseCurve<kType>::create(ActionInterval* action) {
  auto* ease = new EaseCurve();
  // The curve is looked up once here, so ease() is just a call through the stored pointer on each
  // update.
  ease->curve_ = tween::curveFor(kType);
  return autoreleaseIfInitialised(ease, ease->initWithAction(action));
}

template <TweenType kType>
EaseCurve<kType>* EaseCurve<kType>::clone() const {
  // The inner action is cloned too, because it holds the state of its own run and two eases must
  // not drive the same one.
  return create(inner_->clone());
}

template <TweenType kType>
ActionEase* EaseCurve<kType>::reverse() const {
  ActionInterval* r = reversedInner(inner_.get(), "EaseCurve");
  // mirrored() is constexpr, so the result's type is picked at compile time: an EaseSineIn
  // reverses to an EaseSineOut, an EaseSineInOut to its own type. That is why the method returns
  // the base type ActionEase.
  return r != nullptr ? EaseCurve<mirrored(kType)>::create(r) : nullptr;
}

// The member templates are defined in this file only, and the header declares these instantiations
// extern. A new curve must be added to both lists as well as to the aliases, or its users will
// fail to link.
#define WHELPWISE_EASE_INSTANTIATE(type) template class EaseCurve<TweenType::type>;
WHELPWISE_EASE_INSTANTIATE(SineIn)
WHELPWISE_EASE_INSTANTIATE(SineOut)
WHELPWISE_EASE_INSTANTIATE(SineInOut)
WHELPWISE_EASE_INSTANTIATE(QuadIn)
WHELPWISE_EASE_INSTANTIATE(QuadOut)
WHELPWISE_EASE_INSTANTIATE(QuadInOut)
WHELPWISE_EASE_INSTANTIATE(CubicIn)
WHELPWISE_EASE_INSTANTIATE(CubicOut)
WHELPWISE_EASE_INSTANTIATE(CubicInOut)
WHELPWISE_EASE_INSTANTIATE(QuartIn)
WHELPWISE_EASE_INSTANTIATE(QuartOut)
WHELPWISE_EASE_INSTANTIATE(QuartInOut)
WHELPWISE_EASE_INSTANTIATE(QuintIn)
WHELPWISE_EASE_INSTANTIATE(QuintOut)
WHELPWISE_EASE_INSTANTIATE(QuintInOut)
WHELPWISE_EASE_INSTANTIATE(ExpoIn)
WHELPWISE_EASE_INSTANTIATE(ExpoOut)
WHELPWISE_EASE_INSTANTIATE(ExpoInOut)
WHELPWISE_EASE_INSTANTIATE(CircIn)
WHELPWISE_EASE_INSTANTIATE(CircOut)
WHELPWISE_EASE_INSTANTIATE(CircInOut)
WHELPWISE_EASE_INSTANTIATE(BackIn)
WHELPWISE_EASE_INSTANTIATE(BackOut)
WHELPWISE_EASE_INSTANTIATE(BackInOut)
WHELPWISE_EASE_INSTANTIATE(BounceIn)
WHELPWISE_EASE_INSTANTIATE(BounceOut)
WHELPWISE_EASE_INSTANTIATE(BounceInOut)
#undef WHELPWISE_EASE_INSTANTIATE

// ---------------------------------------------------------------- elastic

template <TweenType kType>
EaseElastic<kType>* EaseElastic<kType>::create(ActionInterval* action, float period) {
  auto* ease = new EaseElastic();
  // The period is stored as given, even 0 or less; getPeriod() then returns that same value, not
  // the default that stands in for it.
  ease->period_ = period;
  return autoreleaseIfInitialised(ease, ease->initWithAction(action));
}

template <TweenType kType>
EaseElastic<kType>* EaseElastic<kType>::clone() const {
  // The period goes along with the cloned inner action; without it the copy would fall back to the
  // default argument.
  return create(inner_->clone(), period_);
}

template <TweenType kType>
ActionEase* EaseElastic<kType>::reverse() const {
  ActionInterval* r = reversedInner(inner_.get(), "EaseElastic");
  // Only the curve type is mirrored. The period is a length of progress and is the same in either
  // direction.
  return r != nullptr ? EaseElastic<mirrored(kType)>::create(r, period_) : nullptr;
}

template <TweenType kType>
float EaseElastic<kType>::ease(float t) const {
  // tweenTo() takes the curve's parameters as an array with a count; the period is the single one
  // passed here.
  const float params[] = {period_};
  return tweenTo(t, kType, params, 1);
}

// These match the extern declarations at the end of the header. Reversing ElasticIn creates an
// ElasticOut and the other way round, so that pair has to be instantiated together.
template class EaseElastic<TweenType::ElasticIn>;
template class EaseElastic<TweenType::ElasticOut>;
template class EaseElastic<TweenType::ElasticInOut>;

// ---------------------------------------------------------------- rate curves

bool EaseRateAction::initWithRate(ActionInterval* action, float rate) {
  // The finite test is needed besides the sign test: NaN compares false with everything, so rate
  // <= 0 alone would let it through, and infinity as well.
  if (!std::isfinite(rate) || rate <= 0.0f) {
    logWarning("EaseRateAction: bad rate %g", static_cast<double>(rate));
    return false;
  }
  // Reached only with an accepted rate; a refused one returns before initWithAction(), and the
  // create() functions then give null.
  rate_ = rate;
  return initWithAction(action);
}

EaseIn* EaseIn::create(ActionInterval* action, float rate) {
  auto* ease = new EaseIn();
  return autoreleaseIfInitialised(ease, ease->initWithRate(action, rate));
}
EaseIn* EaseIn::clone() const {
  return create(inner_->clone(), rate_);
}
ActionEase* EaseIn::reverse() const {
  ActionInterval* r = reversedInner(inner_.get(), "EaseIn");
  // The rate is handed over unchanged, not inverted, because EaseOut takes the reciprocal itself.
  return r != nullptr ? EaseOut::create(r, rate_) : nullptr;
}
float EaseIn::ease(float t) const {
  // With rate 2, t = 0.5 gives 0.25: at half time the inner action is a quarter done.
  return tween::easeIn(t, rate_);
}

EaseOut* EaseOut::create(ActionInterval* action, float rate) {
  auto* ease = new EaseOut();
  return autoreleaseIfInitialised(ease, ease->initWithRate(action, rate));
}
EaseOut* EaseOut::clone() const {
  return create(inner_->clone(), rate_);
}
ActionEase* EaseOut::reverse() const {
  ActionInterval* r = reversedInner(inner_.get(), "EaseOut");
  return r != nullptr ? EaseIn::create(r, rate_) : nullptr;
}
float EaseOut::ease(float t) const {
  // With rate 2, t = 0.25 gives 0.5: the inner action is half done after a quarter of the time.
  return tween::easeOut(t, rate_);
}

EaseInOut* EaseInOut::create(ActionInterval* action, float rate) {
  auto* ease = new EaseInOut();
  return autoreleaseIfInitialised(ease, ease->initWithRate(action, rate));
}
EaseInOut* EaseInOut::clone() const {
  return create(inner_->clone(), rate_);
}
ActionEase* EaseInOut::reverse() const {
  ActionInterval* r = reversedInner(inner_.get(), "EaseInOut");
  // Speeding up and then slowing down reads the same from either end, so the type stays and only
  // the inner action is reversed.
  return r != nullptr ? EaseInOut::create(r, rate_) : nullptr;
}
float EaseInOut::ease(float t) const {
  return tween::easeInOut(t, rate_);
}

// ---------------------------------------------------------------- custom bezier

EaseBezier* EaseBezier::create(ActionInterval* action, float p0, float p1, float p2, float p3) {
  auto* ease = new EaseBezier();
  // The weights are set before initialisation and are not checked, so values outside 0..1 are
  // accepted.
  ease->setBezierParameters(p0, p1, p2, p3);
  return autoreleaseIfInitialised(ease, ease->initWithAction(action));
}

EaseBezier* EaseBezier::clone() const {
  return create(inner_->clone(), p0_, p1_, p2_, p3_);
}

ActionEase* EaseBezier::reverse() const {
  // For example, weights (0, 0, 0.5, 1) turn into (0, 0.5, 1, 1), while the default straight line
  // maps to itself.
  ActionInterval* r = reversedInner(inner_.get(), "EaseBezier");
  // Backwards in time the curve is g(t) = 1 - f(1 - t): reversed, mirrored weights.
  return r != nullptr ? create(r, 1.0f - p3_, 1.0f - p2_, 1.0f - p1_, 1.0f - p0_) : nullptr;
}

float EaseBezier::ease(float t) const {
  // The result is p0 at t = 0 and p3 at t = 1, so the inner action covers its full range only with
  // p0 = 0 and p3 = 1.
  return tween::bezierEase(t, p0_, p1_, p2_, p3_);
}

void EaseBezier::setBezierParameters(float p0, float p1, float p2, float p3) {
  p0_ = p0;
  p1_ = p1;
  p2_ = p2;
  p3_ = p3;
}

}  // namespace engine
