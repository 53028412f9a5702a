// TSnapshotLayer: the layout's buttons, the photograph, the frame thumbnails and the flash.
#include "components/t_snapshot_layer.h"

#include <algorithm>

#include "components/gv_toolbar.h"
#include "engine/actions/actions.h"
#include "engine/base/log.h"
#include "engine/base/weakly.h"
#include "engine/platform/director.h"
#include "engine/render/sprite.h"
#include "engine/render/texture2d.h"
#include "framework/utils/zr_utils.h"
#include "framework/zr_button.h"

namespace {

/// The layout's buttons and the tags they get.
struct NamedButton {
  const char* name;
  // doButtonClick tells the buttons apart by this tag alone; the name is used just for the lookup
  // in the layout.
  int tag;
};
// The frame tags must stay within kTagFirstFrame to kTagLastFrame (1003 to 1006), since
// doButtonClick recognises a frame choice by that range.
constexpr NamedButton kButtons[] = {
    {"close", kGVTagClose},
    {"facebook", TSnapshotLayer::kTagFacebook},
    {"email", TSnapshotLayer::kTagEmail},
    {"photos", TSnapshotLayer::kTagPhotos},
    {"rahmen_01", 1003},
    {"rahmen_02", 1004},
    {"rahmen_03", 1005},
    {"rahmen_04", 1006},
};
// Repeats the frame names of kButtons; a renamed or added frame has to be changed in both tables.
constexpr const char* kFrameButtons[] = {"rahmen_01", "rahmen_02", "rahmen_03", "rahmen_04"};
constexpr const char* kImageLayer = "layer_image";
/// The throttle key of the frame choices.
constexpr const char* kFrameChoiceKey = "rahmen";

// The null test comes first so the size calls are never made on a null pointer; sizes above zero
// keep the divisions in addCaptureTex finite.
bool isUsable(const engine::Texture2D* texture) {
  return texture != nullptr && texture->getPixelsWide() > 0 && texture->getPixelsHigh() > 0;
}

}  // namespace

// Defined here because the header only forward-declares the classes its RefPtr members hold.
TSnapshotLayer::~TSnapshotLayer() = default;

TSnapshotLayer* TSnapshotLayer::create(ZRTouchCallback clickCallback) {
  auto* layer = new TSnapshotLayer();
  return engine::autoreleaseIfInitialised(layer, layer->initWithCallback(std::move(clickCallback)));
}

bool TSnapshotLayer::initWithCallback(ZRTouchCallback clickCallback) {
  if (!initFromJsonFile(kLayoutFile)) return false;  // the reader names the file and the reason
  clickCallback_ = std::move(clickCallback);
  showing_ = false;

  // While shown it takes every touch of the window.
  takeWindowTouches(true);
  setVisible(false);
  setEnabled(false, true);

  // The back key goes through hide(true), so the callback is told of it as if "close" had been
  // tapped.
  backKeyNode_ = GVToolbar::createBackKey(engine::weakly(this, &TSnapshotLayer::hide, true));
  if (backKeyNode_) addChild(backKeyNode_.get(), -1);

  // A button missing from the layout costs only its own wiring: the loop goes on and the layer
  // still initialises.
  for (const NamedButton& entry : kButtons) {
    ZRButton* button = getSubButton(entry.name);
    if (button == nullptr) {
      engine::logWarning("TSnapshotLayer %s: %s %s", kLayoutFile, "there is no button", entry.name);
      continue;
    }
    button->setTag(entry.tag);
    if (entry.tag == kGVTagClose) {
      button->setClickAniType(ZRButton::kClickAniSquash);
      button->noClickMoveEffect();
    }
    button->setOnClick(engine::weakly(this, &TSnapshotLayer::doButtonClick));
  }
  return true;
}

// ---------------------------------------------------------------- showing

void TSnapshotLayer::show(engine::Texture2D* texture, bool flash) {
  if (!isUsable(texture)) {
    engine::logWarning("TSnapshotLayer: %s", "there is no photograph to show");
    return;
  }
  // Looked up before any state changes, so a refused call leaves the previous photograph and
  // showing_ as they were.
  ZRLayer* frame = getSubLayer(kImageLayer);
  if (frame == nullptr) {
    engine::logWarning("TSnapshotLayer %s: %s %s", kLayoutFile, "there is no layer", kImageLayer);
    return;
  }
  engine::RefPtr<TSnapshotLayer> keep(this);
  // Must be set before the flash starts, because onCameraEffectEnded reveals the layer only while
  // this is true.
  showing_ = true;
  if (photo_) photo_->removeFromParentAndCleanup(true);
  photo_ = engine::Sprite::createWithTexture(texture);
  if (!photo_) return;
  const engine::Size area = frame->getContentSize();
  const engine::Size picture = photo_->getContentSize();
  photo_->setPosition(area.width / 2.0f, area.height / 2.0f);
  // The smaller ratio fits the whole picture without distortion: an 800x400 picture in a 400x300
  // area gets min(0.5, 0.75) = 0.5 and covers 400x200.
  photo_->setScale(std::min(area.width / picture.width, area.height / picture.height));
  frame->addChild(photo_.get());
  if (flash) {
    playCameraEffect();
  } else {
    setControlVisibleEnabled(true);
  }
}

void TSnapshotLayer::setControlVisibleEnabled(bool on) {
  setEnabled(on, true);
  setVisible(on);
}

void TSnapshotLayer::playCameraEffect() {
  engine::Node* parent = getParent();
  // The flash is created once and reused; after a failed load the next call tries again. It hangs
  // on the parent because this layer is hidden while the flash plays, which would hide a child
  // too.
  if (!flash_ && parent != nullptr) {
    flash_ = engine::Sprite::create(kFlashFile);
    if (flash_) {
      flash_->setScale(5.0f);
      parent->addChild(flash_.get(), 10010);
    } else {
      engine::logWarning("TSnapshotLayer: %s: %s", kFlashFile, "the flash cannot be loaded");
    }
  }
  if (!flash_ || flash_->getParent() == nullptr) {
    // No flash to play (no picture, or the layer is not in a scene): the photograph at once.
    setControlVisibleEnabled(true);
    return;
  }
  const engine::Size window = engine::Director::getInstance()->getWinSize();
  flash_->setPosition(window.width / 2.0f, window.height / 2.0f - getPositionY());
  setControlVisibleEnabled(false);
  // Ends a flash still running, so its pending callback cannot reveal the layer in the middle of
  // the new one.
  flash_->stopAllActions();
  flash_->setVisible(true);
  // FadeOut starts from the current opacity, which the previous run left at 0.
  flash_->setOpacity(255);
  // The layer appears about 0.55 s after the start: 0.25 s of fading, then 0.3 s with the flash
  // hidden.
  flash_->runAction(engine::Sequence::create(
      engine::FadeOut::create(0.25f), engine::Hide::create(), engine::DelayTime::create(0.3f),
      engine::CallFunc::create(engine::weakly(this, &TSnapshotLayer::onCameraEffectEnded))));
}

// hide leaves the flash sequence running, so this is still called after a hide at, say, 0.3 s and
// then finds showing_ false.
void TSnapshotLayer::onCameraEffectEnded() {
  // A layer hidden during the flash stays hidden.
  if (showing_) setControlVisibleEnabled(true);
}

void TSnapshotLayer::addCaptureTex(engine::Texture2D* texture) {
  if (!isUsable(texture)) {
    engine::logWarning("TSnapshotLayer: %s", "there is no picture for the frame thumbnails");
    return;
  }
  const auto w = static_cast<float>(texture->getPixelsWide());
  const auto h = static_cast<float>(texture->getPixelsHigh());
  for (const char* name : kFrameButtons) {
    ZRButton* button = getSubButton(name);
    if (button == nullptr) continue;
    // Replaces an earlier thumbnail instead of stacking a second one; a child with the same tag
    // that is not a sprite stays.
    if (dynamic_cast<engine::Sprite*>(button->getChildByTag(kTagThumbnail)) != nullptr)
      button->removeChildByTag(kTagThumbnail, true);
    engine::Sprite* thumbnail = engine::Sprite::createWithTexture(texture);
    if (thumbnail == nullptr) continue;
    const engine::Size size = button->getContentSize();
    // Each axis has its own scale, so unlike in show the proportions may change: 1000x500 pixels
    // on a 100x100 button give 0.1 and 0.2.
    thumbnail->setScale(size.width / w, size.height / h);
    thumbnail->setAnchorPoint({0.0f, 0.0f});
    thumbnail->setPosition(0.0f, 0.0f);
    // Behind the frame picture.
    button->addChild(thumbnail, -1, kTagThumbnail);
  }
}

// ---------------------------------------------------------------- hiding and clicks

void TSnapshotLayer::hide(bool notify) {
  // The callback may release the last outside reference to the layer; this one holds it until the
  // method returns.
  engine::RefPtr<TSnapshotLayer> keep(this);
  showing_ = false;
  setVisible(false);
  engine::RefPtr<ZRButton> close = getSubButton("close");
  if (notify && close && clickCallback_) {
    // Calls a copy, since the callback may replace clickCallback_ through setOnButtonClick while
    // it runs.
    ZRTouchCallback callback = clickCallback_;
    callback(close.get(), nullptr);
  }
}

void TSnapshotLayer::doButtonClick(engine::Node* node, ZRTouchEvent* event) {
  if (node == nullptr) return;
  engine::RefPtr<TSnapshotLayer> keep(this);
  engine::RefPtr<engine::Node> keepNode(node);
  const int tag = node->getTag();
  // Passes false because the callback is called at the end of this method; true would report the
  // same tap twice.
  if (tag == kGVTagClose) hide(false);
  if (tag >= kTagFirstFrame && tag <= kTagLastFrame) {
    // All four frames share one key, so tapping rahmen_02 400 ms after rahmen_01 is dropped too,
    // without rescaling or callback.
    if (!ZRUtils::canClick(kFrameChoiceKey, kFrameChoiceIntervalMs)) return;
    // The scales are set outright, not multiplied, so repeated choices do not add up: the tapped
    // button gets 0.12 and the others return to 0.1.
    for (const char* name : kFrameButtons) {
      if (ZRButton* button = getSubButton(name))
        button->setScale(button == node ? kChosenFrameScale : kOtherFrameScale);
    }
  }
  if (clickCallback_) {
    ZRTouchCallback callback = clickCallback_;
    callback(node, event);
  }
}
