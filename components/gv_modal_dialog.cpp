// GVModalDialog: the mask, the show and close animations, outside taps and the back key.
#include "components/gv_modal_dialog.h"

#include "components/gv_toolbar.h"
#include "engine/actions/actions.h"
#include "engine/base/log.h"
#include "engine/base/mat4.h"
#include "engine/base/weakly.h"
#include "engine/platform/director.h"
#include "engine/scene/layer_color.h"
#include "framework/utils/zr_utils.h"

// Defined here, where GVToolbar and LayerColor are complete types; the header only
// forward-declares what its RefPtr members release.
GVModalDialog::~GVModalDialog() = default;

GVModalDialog* GVModalDialog::create(ZRBase* content, bool removeOnClose) {
  auto* dialog = new GVModalDialog();
  return engine::autoreleaseIfInitialised(dialog, dialog->init(content, removeOnClose));
}

bool GVModalDialog::init(ZRBase* content, bool removeOnClose) {
  if (content == nullptr || content->nodeInstance() == nullptr) {
    engine::logWarning("GVModalDialog: %s", "a dialog needs content");
    return false;
  }
  if (!ZRLayer::init()) return false;
  removeOnClose_ = removeOnClose;
  setVisible(false);

  // The dialog covers the window: every touch the content leaves is caught here.
  takeWindowTouches(true);

  // Starts fully transparent and without a size; each show() fits it to the window and fades it
  // in.
  mask_ = engine::LayerColor::create(engine::Color4B{0, 0, 0, 0});
  addChild(mask_.get(), kZOrderMask);

  // Held by a strong reference because the old parent may own the last one, and the node leaves
  // that parent before it is added here.
  engine::RefPtr<engine::Node> node = content->nodeInstance();
  // Both animations scale relative to the scale saved here, so it has to be taken before either
  // has touched the node.
  content->saveCurrentScale();
  content->saveCurrentPosition();
  content->saveCurrentRotation();
  content->setClickAble(true);
  content->noClickMoveEffect();
  content->setTouchSwallowsTouches(true);
  // Saved before the content is disabled on the next line; the other way round, show() would
  // restore a disabled state.
  content->saveCurrentEnabled(true);
  content->setEnabled(false, true);
  // Moved without cleanup, since a cleaned-up node loses its touch listeners.
  if (node->getParent() != nullptr) node->removeFromParentAndCleanup(false);
  addChild(node.get(), kZOrderContent);
  // Only a weak reference: the child list owns the content. If the content is removed from
  // outside, this turns null, which is why the methods below test it before use.
  contentNode_ = node.get();

  setKeyEscapeClose(true);
  return true;
}

ZRBase* GVModalDialog::getContent() const {
  return ZRBase::convertToZRBase(contentNode_.get());
}

// ---------------------------------------------------------------- settings

void GVModalDialog::setClickOutsideClose(bool close) {
  if (close) {
    // The dialog stores this callback itself, so a strong reference to the dialog would keep it
    // alive for good.
    setOnClick(engine::weakly(this, &GVModalDialog::invokeOrClose));
  } else {
    setOnClick(nullptr);
  }
  // Clearing the callback must not let outside taps through to the scene.
  setClickAble(true);
}

// Shares the one click callback with setClickOutsideClose, so whichever of the two is called last
// decides what an outside tap does.
void GVModalDialog::setOnClickOutside(ZRTouchCallback callback) {
  setOnClick(std::move(callback));
  setClickAble(true);
}

void GVModalDialog::setKeyEscapeClose(bool close) {
  if (!close) {
    if (backKeyNode_) backKeyNode_->removeFromParentAndCleanup(true);
    backKeyNode_ = nullptr;
    return;
  }
  if (backKeyNode_) return;
  backKeyNode_ = GVToolbar::createBackKey(engine::weakly(this, &GVModalDialog::invokeOrClose));
  if (backKeyNode_) addChild(backKeyNode_.get(), kZOrderBackKey);
}

// ---------------------------------------------------------------- showing

void GVModalDialog::show(GVModalDialogAnimationType type) {
  show(static_cast<int>(type));
}

void GVModalDialog::show(int type) {
  // A closing dialog is still visible until its delayed hide, so a show() 0.3 s after close() does
  // nothing, while one at 0.65 s goes through and also cancels the removal due at 0.7 s.
  if (isVisible()) return;
  engine::Node* node = contentNode_.get();
  ZRBase* content = getContent();
  if (node == nullptr || content == nullptr) {
    engine::logWarning("GVModalDialog: %s", "the content is gone; the dialog cannot show");
    return;
  }
  engine::RefPtr<GVModalDialog> keep(this);
  // Shown again after the hide of a close and before its removal: the dialog stays.
  stopAllActionsByTag(kTagCloseHide);
  animationType_ = type;
  shown_ = false;
  closing_ = false;
  // Kept hidden until the Show step that starts each sequence in doShowAnimation.
  node->setVisible(false);
  // init() and close() both leave the content disabled; this puts back the state saved in init().
  content->restoreSavedEnabled(true);
  setVisible(true);

  // The mask covers the window wherever the dialog's parent puts and scales it: the window
  // is taken into the dialog's space, where the mask lies unscaled.
  engine::Size window = engine::Director::getInstance()->getWinSize();
  // For example, if the dialog is drawn at scale 0.5 from the window's corner, an 800 by 600
  // window becomes 1600 by 1200 in its space, and a mask of that size covers the window exactly.
  engine::Rect cover =
      engine::transformRect({0.0f, 0.0f, window.width, window.height}, getWorldToNodeTransform());
  mask_->setScale(1.0f);
  mask_->setContentSize(cover.size);
  mask_->setPosition(cover.origin);
  // A mask duration longer than kHideDelay can leave the last fade-out unfinished, and it would
  // work against the new fade-in.
  mask_->stopAllActions();
  mask_->runAction(engine::FadeTo::create(maskDuration_, maskOpacity_));

  doShowAnimation(type);
}

// Starts from half the saved scale, whatever size the last close left behind. With a saved scale
// of 1, the bounce runs 0.5, 1.2, 0.8, 1 in 0.4 s; the ease-back takes 0.5 s.
void GVModalDialog::doShowAnimation(int type) {
  engine::Node* node = contentNode_.get();
  ZRBase* content = getContent();
  if (node == nullptr || content == nullptr) return;
  const float sx = content->getSavedScaleX();
  const float sy = content->getSavedScaleY();
  node->stopAllActions();
  node->setScale(sx * 0.5f, sy * 0.5f);
  content->runActionFadeInSavedOpacity(0.3f, 0.0f, true, 0, false);
  // Last step of every branch. An override must also end in onDialogShown(), or isShown() stays
  // false and the shown callback is not called.
  auto shown = engine::CallFunc::create(engine::weakly(this, &GVModalDialog::onDialogShown));
  engine::Action* animation = nullptr;
  if (type == kGVDialogAnimationBounce) {
    animation = engine::Sequence::create(engine::Show::create(),
                                         engine::ScaleTo::create(0.2f, sx * 1.2f, sy * 1.2f),
                                         engine::ScaleTo::create(0.1f, sx * 0.8f, sy * 0.8f),
                                         engine::ScaleTo::create(0.1f, sx, sy), shown);
  } else if (type == kGVDialogAnimationEaseBack) {
    animation = engine::Sequence::create(
        engine::Show::create(), engine::EaseBackOut::create(engine::ScaleTo::create(0.5f, sx, sy)),
        shown);
  } else {
    // Other types show the content as it is, at once.
    node->setScale(sx, sy);
    animation = engine::Sequence::create(engine::Show::create(), shown);
  }
  node->runAction(animation);
}

void GVModalDialog::onDialogShown() {
  shown_ = true;
  if (onShown_) {
    // The callback may drop the last reference to the dialog or set another callback, so the
    // dialog is held and a copy is called.
    engine::RefPtr<GVModalDialog> keep(this);
    DialogCallback callback = onShown_;
    callback(this);
  }
}

// ---------------------------------------------------------------- closing

void GVModalDialog::close(int type) {
  // A closing flag, not the content's enabled state, makes a second close a no-op: content
  // that was disabled when the dialog was made can still be closed.
  if (!isVisible() || closing_) return;
  engine::RefPtr<GVModalDialog> keep(this);
  // Set before the close callback runs, so a close() made from inside it returns at once. It stays
  // set until the next show().
  closing_ = true;
  shown_ = false;
  if (ZRBase* content = getContent()) content->setEnabled(false, true);
  // Has to come before doCloseHide(), whose delayed hide and removal run on the dialog itself and
  // would be stopped too.
  stopAllActions();
  mask_->stopAllActions();
  mask_->runAction(engine::FadeTo::create(maskDuration_, 0));
  if (onClose_) {
    DialogCallback callback = onClose_;
    callback(this);
  }
  doCloseHide();
  doCloseAnimation(type == -1 ? animationType_ : type);
}

// The 0.6 s delay outlasts the longest close animation and the default mask fade, both 0.5 s. A
// longer mask duration is cut off by the hide.
void GVModalDialog::doCloseHide() {
  engine::Action* hide =
      engine::Sequence::create(engine::DelayTime::create(kHideDelay), engine::Hide::create());
  // Hide and removal are separate actions under one tag, so show() can stop whichever is still
  // pending.
  hide->setTag(kTagCloseHide);
  runAction(hide);
  if (removeOnClose_) {
    engine::Action* remove = engine::Sequence::create(engine::DelayTime::create(kRemoveDelay),
                                                      engine::RemoveSelf::create(true));
    remove->setTag(kTagCloseHide);
    runAction(remove);
  }
}

// Leaves the content hidden and does not restore its scale, as the next show sets it from the
// saved one. From a saved scale of 1, the bounce swells to 1.3 and then shrinks to 0.1, 0.2 s
// each.
void GVModalDialog::doCloseAnimation(int type) {
  engine::Node* node = contentNode_.get();
  ZRBase* content = getContent();
  if (node == nullptr || content == nullptr) return;
  const float sx = content->getSavedScaleX();
  const float sy = content->getSavedScaleY();
  node->stopAllActions();
  if (type == kGVDialogAnimationBounce) {
    content->runActionFadeOut(0.2f, 0.2f, false, 0, false);
    node->runAction(engine::Sequence::create(engine::ScaleTo::create(0.2f, sx * 1.3f, sy * 1.3f),
                                             engine::ScaleTo::create(0.2f, sx * 0.1f, sy * 0.1f),
                                             engine::Hide::create()));
  } else if (type == kGVDialogAnimationEaseBack) {
    content->runActionFadeOut(0.2f, 0.3f, false, 0, false);
    node->runAction(engine::Sequence::create(
        engine::Spawn::create(engine::FadeOut::create(0.5f),
                              engine::EaseBackIn::create(engine::ScaleTo::create(0.5f, 0.5f))),
        engine::Hide::create()));
  } else {
    // Only the content vanishes at once; the mask still fades and the dialog hides after
    // kHideDelay.
    node->setVisible(false);
  }
}

// ---------------------------------------------------------------- touches and the back key

bool GVModalDialog::onTouchBegan(engine::Touch* touch, engine::Event* event) {
  // A closing dialog is still visible, so it goes on catching touches until the delayed hide.
  if (touch == nullptr || !isVisible() || !isEnabled()) return false;
  ZRBase* content = getContent();
  const bool onContent = content != nullptr && content->containsTouchLocation(touch);
  if (!ZRLayer::onTouchBegan(touch, event)) return false;
  // The content claims its own touches first; one it refused (while it is disabled, or the
  // dialog closes) is still kept from the scene behind, but it is no tap outside.
  if (onContent) setIsClick(false);
  return true;
}

// Serves both the back key and, with setClickOutsideClose(true), the outside tap. A back button is
// preferred to a close button.
void GVModalDialog::invokeOrClose() {
  engine::RefPtr<GVModalDialog> keep(this);
  engine::Node* root = contentNode_.get();
  engine::Node* button = ZRUtils::findChildByTag(root, kGVTagBack);
  if (button == nullptr) button = ZRUtils::findChildByTag(root, kGVTagClose);
  ZRBase* base = ZRBase::convertToZRBase(button);
  if (base == nullptr || !base->getOnClick()) {
    close(-1);
    return;
  }
  // A button that has a callback but is disabled or hidden blocks the request: the dialog does not
  // fall back to closing, so content can hold it open this way.
  if (!base->isEnabled() || !ZRUtils::isVisibleInParent(button)) return;
  // The callback may remove the content or replace the button's own callback, so the button is
  // held and a copy is called.
  engine::RefPtr<engine::Node> keepButton(button);
  ZRTouchCallback callback = base->getOnClick();
  // There is no touch behind this press, so the button's callback must accept a null event.
  callback(button, nullptr);
}
