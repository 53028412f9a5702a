// ZRButton: the click bounce, the press squash and its spring back, the idle animations, the
// hopping, the click sound and the title label.
#include "framework/zr_button.h"

#include <vector>

#include "engine/actions/actions.h"
#include "engine/events/touch.h"
#include "engine/render/label.h"
#include "framework/utils/zr_utils.h"

namespace {

// A sequence of uniform scale-to steps of `seconds` each.
engine::Sequence* scaleSteps(float seconds, std::initializer_list<float> scales) {
  // Each ScaleTo aims at an absolute scale, not a change, so the run ends on the last value
  // whatever scale the node had when it began. Callers therefore put the saved scale last. Six
  // values at 0.1 seconds take 0.6 seconds.
  std::vector<engine::FiniteTimeAction*> steps;
  for (float scale : scales)
    steps.push_back(engine::ScaleTo::create(seconds, scale));
  return engine::Sequence::create(steps);
}

}  // namespace

ZRButton::ZRButton()
    : clickSoundName_(s_defaultClickSoundName),
      clickAniType_(s_defaultClickAniType),
      normalAniType_(s_defaultNormalAniType) {
  keepContentSize_ = true;
}

ZRButton::~ZRButton() = default;

ZRButton* ZRButton::create(const std::string& file) {
  auto* button = new ZRButton();
  return engine::autoreleaseIfInitialised(button, button->initWithFile(file, true));
}

ZRButton* ZRButton::create() {
  auto* button = new ZRButton();
  return engine::autoreleaseIfInitialised(button, button->init());
}

// ---------------------------------------------------------------- animation types

void ZRButton::setClickAniType(int type) {
  clickAniType_ = type;
  // Finger moves reach doEventWillMoveTo only while the node is movable, and the squash depends on
  // that hook. Before the button is running the type is merely stored, and
  // onEnterTransitionDidFinish makes it movable later.
  if (type == kClickAniSquash && isRunning()) setMoveAble(true);
}

void ZRButton::setNormalAniType(int type) {
  normalAniType_ = type;
  if (isRunning()) playNormalAni();
}

void ZRButton::onEnterTransitionDidFinish() {
  ZRSpriteImageView::onEnterTransitionDidFinish();
  // Must come before playNormalAni, which reads the saved scale to work out its targets.
  saveCurrentScale();
  playNormalAni();
  // Also covers a squash type copied from the static default, which never passes through
  // setClickAniType.
  if (clickAniType_ == kClickAniSquash) setMoveAble(true);
}

// ---------------------------------------------------------------- animations

void ZRButton::playNormalAni() {
  // Stopping first keeps a single idle loop alive however often this is called, and it is also how
  // switching to kNormalAniNone ends the old loop, since that type returns from the switch below.
  stopActionByTag(kTagIdle);
  const float s = getSavedScale();
  engine::FiniteTimeAction* loop = nullptr;
  switch (normalAniType_) {
    case kNormalAniBounce:
      loop = engine::Sequence::create(engine::DelayTime::create(5.0f),
                                      scaleSteps(0.1f, {s * 1.2f, s, s * 1.15f, s, s * 1.1f, s}));
      break;
    case kNormalAniBreathe:
      loop = engine::Sequence::create(engine::ScaleTo::create(1.0f, s * 0.8f),
                                      engine::ScaleTo::create(1.0f, s));
      break;
    case kNormalAniWobble:
      // The axes work in opposition: with a saved scale of 1 the button goes to (0.95, 1), then to
      // (1, 0.95), so while one axis shrinks the other recovers, also across the loop's seam.
      loop = engine::Sequence::create(engine::ScaleTo::create(1.0f, s * 0.95f, s),
                                      engine::ScaleTo::create(1.0f, s, s * 0.95f));
      break;
    default:
      return;
  }
  engine::Action* idle = engine::RepeatForever::create(loop);
  if (idle == nullptr) return;
  idle->setTag(kTagIdle);
  runAction(idle);
}

bool ZRButton::playClickAniScale() {
  // The tag doubles as the "still bouncing" flag. doEventClick relies on the false result to drop
  // clicks that arrive within the 0.6 seconds of a bounce.
  if (getActionByTag(kTagClickBounce) != nullptr) return false;
  // The idle loop drives the scale too and would fight the bounce, so it stops here and the
  // bounce's last step starts it again. Hopping is stopped as well but is not resumed.
  stopActionByTag(kTagIdle);
  stopJumpAni();
  const float s = getSavedScale();
  // Safe to capture this: the bounce runs on this button.
  engine::Action* bounce =
      engine::Sequence::create(scaleSteps(0.1f, {s * 1.2f, s, s * 1.15f, s, s * 1.1f, s}),
                               engine::CallFunc::create([this] { playNormalAni(); }));
  bounce->setTag(kTagClickBounce);
  runAction(bounce);
  return true;
}

void ZRButton::playJumpAni() {
  stopActionByTag(kTagIdle);
  // A second call must not start hopping from a raised place.
  stopJumpAni();
  // Read only after stopJumpAni has put the button back, so this is the resting place and not a
  // point up to 5 units off it.
  jumpOrigin_ = getPosition();
  std::vector<engine::FiniteTimeAction*> hops;
  // Each hop goes up 5, down 10 and up 5, a net move of zero, in 1.2 seconds. Three hops and the 3
  // second pause make a cycle of 6.6 seconds.
  for (int i = 0; i < 3; ++i) {
    hops.push_back(engine::MoveBy::create(0.3f, {0.0f, 5.0f}));
    hops.push_back(engine::MoveBy::create(0.3f, {0.0f, -5.0f}));
    hops.push_back(engine::MoveBy::create(0.3f, {0.0f, -5.0f}));
    hops.push_back(engine::MoveBy::create(0.3f, {0.0f, 5.0f}));
  }
  hops.push_back(engine::DelayTime::create(3.0f));
  engine::Action* jump = engine::RepeatForever::create(engine::Sequence::create(hops));
  if (jump == nullptr) return;
  jump->setTag(kTagJump);
  runAction(jump);
}

void ZRButton::stopJumpAni() {
  // Without this test, a bounce on a button that is not hopping would move it to an outdated
  // jumpOrigin_, because playClickAniScale calls this every time.
  if (getActionByTag(kTagJump) == nullptr) return;
  stopActionByTag(kTagJump);
  setPosition(jumpOrigin_);
}

void ZRButton::runSquash() {
  stopActionByTag(kTagIdle);
  // Removing the spring also removes its closing callback, which would otherwise start the idle
  // loop while the button is held down.
  stopActionByTag(kTagSpringBack);
  pressed_ = true;
  const float s = getSavedScale();
  // Wider and flatter: a saved scale of 0.5 gives 0.55 across and 0.4 high.
  engine::Action* squash = engine::ScaleTo::create(0.1f, s * 1.1f, s * 0.8f);
  squash->setTag(kTagSquash);
  runAction(squash);
}

void ZRButton::runSpringOff() {
  stopActionByTag(kTagSquash);
  stopActionByTag(kTagSpringBack);
  const float s = getSavedScale();
  // The idle animation comes back once the button has sprung back.
  // Safe to capture this: the spring runs on this button.
  engine::Action* spring =
      engine::Sequence::create(scaleSteps(0.1f, {s * 1.2f, s, s * 1.12f, s, s * 1.05f, s}),
                               engine::CallFunc::create([this] { playNormalAni(); }));
  spring->setTag(kTagSpringBack);
  runAction(spring);
}

// ---------------------------------------------------------------- hooks

bool ZRButton::doEventTouchAble(engine::Node* node, ZRTouchEvent* event) {
  // The squash only for a touch that is taken: a refused one leaves the button as it was.
  bool accepted = ZRSpriteImageView::doEventTouchAble(node, event);
  if (accepted && clickAniType_ == kClickAniSquash) runSquash();
  return accepted;
}

void ZRButton::doEventClick(engine::Node* node, ZRTouchEvent* event) {
  // A click inside a running bounce is dropped: no sound, no callback.
  if (clickAniType_ == kClickAniBounce && !playClickAniScale()) return;
  if (!clickSoundName_.empty()) ZRUtils::playEffect(clickSoundName_, false, 1.0f);
  ZRSpriteImageView::doEventClick(node, event);
}

bool ZRButton::doEventWillMoveTo(engine::Node* node, ZRTouchEvent* event) {
  if (clickAniType_ != kClickAniSquash) return ZRSpriteImageView::doEventWillMoveTo(node, event);
  engine::Touch* touch = event != nullptr ? event->touch : nullptr;
  if (touch != nullptr) {
    // pressed_ changes only when the finger crosses the button's edge, so a move that stays on one
    // side does not restart an animation. Sliding back on squashes the button again.
    if (containsTouchLocation(touch)) {
      if (!pressed_) runSquash();
    } else if (pressed_) {
      pressed_ = false;
      runSpringOff();
    }
  }
  // Called for its effects only; its answer is ignored. The false below makes onTouchMoved skip
  // both setPosition and doEventMoving.
  ZRSpriteImageView::doEventWillMoveTo(node, event);
  // The finger's moves are only watched: the button itself never moves.
  return false;
}

void ZRButton::doEventTouchEnded(engine::Node* node, ZRTouchEvent* event) {
  // If the finger slid off before lifting, pressed_ is already false and the spring started by
  // runSpringOff is left to finish.
  if (pressed_) {
    stopActionByTag(kTagSquash);
    stopActionByTag(kTagSpringBack);
    const float s = getSavedScale();
    // Safe to capture this: the spring runs on this button.
    engine::Action* spring = engine::Sequence::create(
        engine::ScaleTo::create(0.07f, s * 1.2f), engine::ScaleTo::create(0.1f, s, s),
        engine::ScaleTo::create(0.08f, s * 1.1f), engine::ScaleTo::create(0.1f, s),
        engine::ScaleTo::create(0.09f, s * 1.05f), engine::ScaleTo::create(0.1f, s),
        engine::CallFunc::create([this] { playNormalAni(); }));
    spring->setTag(kTagSpringBack);
    runAction(spring);
  }
  ZRSpriteImageView::doEventTouchEnded(node, event);
}

// ---------------------------------------------------------------- title

void ZRButton::installTitle(engine::Label* label) {
  if (label == nullptr) return;
  // The old label has to leave the node tree before title_ lets go of it, or both titles would be
  // drawn.
  if (title_) title_->removeFromParent();
  title_ = label;
  label->setAnchorPoint({0.5f, 0.5f});
  label->setPosition(getContentSize().width * 0.5f, getContentSize().height * 0.5f);
  // Hidden until the caller has set the text and shows the label if that text is not empty.
  label->setVisible(false);
  getProtectedNode()->addChild(label, 1);
}

engine::Label* ZRButton::getTitleControl() const {
  return title_.get();
}

void ZRButton::setTitle(const char* text) {
  if (!title_) installTitle(engine::Label::create());
  if (!title_) return;
  std::string value = text != nullptr ? text : "";
  title_->setString(value);
  title_->setVisible(!value.empty());
}

void ZRButton::setTitle(const char* text, const std::string& fontFile, float fontSize,
                        const engine::Color3B& color) {
  // A hidden title created by setTitleFontSize or setTitleColor counts as existing, so this
  // overload has to be called before them to have an effect.
  if (title_) return;
  std::string value = text != nullptr ? text : "";
  installTitle(engine::Label::createWithTTF(value, fontFile, fontSize));
  if (!title_) return;
  title_->setTextColor(engine::Color4B(color, 255));
  title_->setVisible(!value.empty());
}

void ZRButton::setTitleSystemFont(const char* text, const std::string& fontName, float fontSize,
                                  const engine::Color3B& color) {
  if (title_) return;
  std::string value = text != nullptr ? text : "";
  installTitle(engine::Label::createWithSystemFont(value, fontName, fontSize));
  if (!title_) return;
  title_->setTextColor(engine::Color4B(color, 255));
  title_->setVisible(!value.empty());
}

void ZRButton::setTitleFont(const std::string& fontFile) {
  if (!title_) setTitle(nullptr);
  if (!title_) return;
  engine::TTFConfig config = title_->getTTFConfig();
  // An empty path means the label still uses a system font, so its size is carried over and the
  // change of font keeps the title's size.
  if (config.fontFilePath.empty()) config.fontSize = title_->getSystemFontSize();
  config.fontFilePath = fontFile;
  title_->setTTFConfig(config);
}

void ZRButton::setTitleFontSize(float fontSize) {
  if (!title_) setTitle(nullptr);
  if (!title_) return;
  engine::TTFConfig config = title_->getTTFConfig();
  if (!config.fontFilePath.empty()) {
    config.fontSize = fontSize;
    // config is a local copy, so the new size counts only once it is handed back.
    title_->setTTFConfig(config);
  } else {
    title_->setSystemFontSize(fontSize);
  }
}

void ZRButton::setTitleColor(const engine::Color3B& color) {
  // Creates an empty, hidden title that holds the colour; a later setTitle(text) reuses the same
  // label and shows it.
  if (!title_) setTitle(nullptr);
  if (!title_) return;
  title_->setTextColor(engine::Color4B(color, 255));
}
