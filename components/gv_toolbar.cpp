// GVToolbar: buttons, the music switch and the back and menu keys.
#include "components/gv_toolbar.h"

#include "engine/base/log.h"
#include "engine/base/weak_ref.h"
#include "engine/base/weakly.h"
#include "engine/events/event_dispatcher.h"
#include "engine/events/event_listener.h"
#include "framework/utils/bridge_host.h"
#include "framework/utils/zr_utils.h"
#include "framework/zr_button.h"

namespace {

/// Whether a key may be accepted now: more than the interval since the last accepted one (a
/// clock that went back counts as a new start). Records now when it may.
bool acceptKeyNow(int64_t* lastAccepted) {
  const int64_t now = ZRUtils::millisecond();
  // A refused key leaves the recorded time alone, so repeated presses cannot push the next
  // accepted one further away. With the last key at 1000, a key at 1800 is refused (800 is not
  // more than the interval) and one at 1801 passes; a key at 500 passes too, because now lies
  // before the recorded time.
  if (now - *lastAccepted <= GVToolbar::kKeyIntervalMs && now >= *lastAccepted) return false;
  *lastAccepted = now;
  return true;
}

}  // namespace

GVToolbar::GVToolbar() = default;

GVToolbar::~GVToolbar() {
  // The listener's handler points at this toolbar.
  if (keyListener_ && keyListener_->isRegistered())
    engine::EventDispatcher::shared().removeEventListener(keyListener_.get());
}

GVToolbar* GVToolbar::create(ZRTouchCallback clickCallback) {
  auto* toolbar = new GVToolbar();
  return engine::autoreleaseIfInitialised(toolbar, toolbar->init(std::move(clickCallback)));
}

GVToolbar* GVToolbar::createBackKey(std::function<void()> onBackKey) {
  GVToolbar* toolbar = create(nullptr);
  // This handler alone lets handleBackKey() go on when the toolbar has no button to press.
  if (toolbar != nullptr) toolbar->setOnBackKey(std::move(onBackKey));
  return toolbar;
}

bool GVToolbar::init(ZRTouchCallback clickCallback) {
  if (!ZRLayer::init()) return false;
  keyListener_ = engine::EventListenerKeyboard::create();
  // Safe to capture this: the listener is bound to this node and removed with it.
  keyListener_->onKeyReleased = [this](engine::KeyCode key, engine::Event*) { onKeyReleased(key); };
  engine::EventDispatcher::shared().addEventListenerWithSceneGraphPriority(keyListener_.get(),
                                                                           this);
  clickCallback_ = std::move(clickCallback);
  return true;
}

void GVToolbar::onEnter() {
  ZRLayer::onEnter();
  // A clean-up (removal from a parent) takes the listener away; a toolbar added again gets it
  // back.
  if (keyListener_ && !keyListener_->isRegistered())
    engine::EventDispatcher::shared().addEventListenerWithSceneGraphPriority(keyListener_.get(),
                                                                             this);
  // The mute state is shared through ZRUtils and may have changed while this toolbar was out of
  // the scene.
  musicButtonStatus();
}

// ---------------------------------------------------------------- buttons

ZRButton* GVToolbar::addButton(const std::string& file, float x, float y, int tag, float scale,
                               const char* selectedSuffix, const std::string& selectedExtra,
                               int zOrder, int touchPriority) {
  ZRButton* button = ZRButton::create(file);
  if (button == nullptr) {
    engine::logWarning("GVToolbar: button %s: %s", file.c_str(), "the picture cannot be loaded");
    return nullptr;
  }
  button->setPosition(x, y);
  button->setScale(scale);
  button->setTag(tag);
  if (selectedSuffix != nullptr)
    button->setSelectedSpriteSuffix(selectedSuffix, selectedExtra, false);
  button->setTouchSwallowsTouches(true);
  button->setTouchPriority(touchPriority);
  button->setOnClick(engine::weakly(this, &GVToolbar::onMenuButtonClick));
  addChild(button, zOrder);
  return button;
}

ZRButton* GVToolbar::getButtonByTag(int tag) const {
  // The cast gives null both for no child and for a child that is no button, so callers need one
  // test.
  return dynamic_cast<ZRButton*>(getChildByTag(tag));
}

// ---------------------------------------------------------------- music

void GVToolbar::setMusicButtonFile(const std::string& onFile, const std::string& offFile) {
  // Only the names change here; the button takes the new picture at the next musicButtonStatus().
  musicOnFile_ = onFile;
  musicOffFile_ = offFile;
}

void GVToolbar::musicButtonStatus() {
  ZRButton* button = getButtonByTag(kGVTagMusic);
  if (button == nullptr) return;
  std::string file;
  if (ZRUtils::getIsBGMusicMute()) {
    file = musicOffFile_.empty() ? kDefaultMusicOffFile : musicOffFile_;
  } else {
    file = musicOnFile_.empty() ? kDefaultMusicOnFile : musicOnFile_;
  }
  // The name alone is not enough: a button that has the right name but no loaded picture goes on
  // to load it.
  if (button->getSpriteFileName() == file && button->isSpriteLoaded()) return;
  button->loadSpriteTexture(file, false, true);
  // The press effect and the disabled picture return to this one.
  button->setNormalFileName(file);
}

// ---------------------------------------------------------------- clicks

void GVToolbar::onMenuButtonClick(engine::Node* node, ZRTouchEvent* event) {
  if (node == nullptr) return;  // the callback always gets the clicked node
  // The callback may remove the toolbar or the button from the scene; these references keep both
  // alive until the click is done.
  engine::RefPtr<GVToolbar> keep(this);
  engine::RefPtr<engine::Node> keepNode(node);
  if (node->getTag() == kGVTagMusic) {
    // The music's state decides for both: with music on and effects already muted, one click mutes
    // both, and the next turns both on.
    const bool muted = !ZRUtils::getIsBGMusicMute();
    ZRUtils::setIsBGMusicMute(muted);
    ZRUtils::setIsEffectMute(muted);
    musicButtonStatus();
  }
  if (clickCallback_) {
    ZRTouchCallback callback = clickCallback_;  // the callback may replace itself
    callback(node, event);
  }
}

// ---------------------------------------------------------------- keys

void GVToolbar::resetKeyState() {
  // With the times at 0, acceptKeyNow() lets a key through once the clock reads 801 or more.
  s_backKeyEnabled = true;
  s_lastBackKeyTime = 0;
  s_lastMenuKeyTime = 0;
}

void GVToolbar::onKeyReleased(engine::KeyCode key) {
  // Leaving here records no key time, so a hidden toolbar does not use up the interval that all
  // toolbars share.
  if (!ZRUtils::isVisibleInParent(this)) return;
  engine::RefPtr<GVToolbar> keep(this);
  if (key == engine::KeyCode::Back) {
    handleBackKey();
  } else if (key == engine::KeyCode::Menu) {
    handleMenuKey();
  }
}

void GVToolbar::handleBackKey() {
  // The first tag found wins even if its button is disabled or hidden: a disabled back button is
  // not replaced by the home button.
  engine::RefPtr<ZRButton> button = getButtonByTag(kGVTagBack);
  if (!button) button = getButtonByTag(kGVTagHome);
  if (!button) button = getButtonByTag(kGVTagClose);
  if (!s_backKeyEnabled) return;
  if (!button && !onBackKey_) return;
  // This check comes last because it records the time. As that time is shared, when one key
  // release reaches two toolbars, the first to accept it makes the other refuse it.
  if (!acceptKeyNow(&s_lastBackKeyTime)) return;
  if (button && button->isEnabled() &&
      (invisibleBackKey_ || ZRUtils::isVisibleInParent(button.get()))) {
    onMenuButtonClick(button.get(), nullptr);
  }
  // This runs even when the button was disabled or hidden and got no click. The handler is read
  // after the click, so one set during the click is the one that runs; the copy keeps it alive if
  // it replaces itself.
  if (onBackKey_) {
    std::function<void()> callback = onBackKey_;
    callback();
  }
}

void GVToolbar::handleMenuKey() {
  // The menu key has its own time, so a back key just before does not block it, and
  // setBackKeyEnabled() has no effect on it.
  if (!acceptKeyNow(&s_lastMenuKeyTime)) return;
  ZRUtils::callaction_void(ZRActionMenuKey, "");
}
