// GVSnapshotLayer: the frame fitted to the photograph, the button row, the flash and hiding.
#include "components/gv_snapshot_layer.h"

#include <cmath>

#include "components/gv_toolbar.h"
#include "engine/actions/actions.h"
#include "engine/base/log.h"
#include "engine/base/weakly.h"
#include "engine/platform/director.h"
#include "engine/render/sprite.h"
#include "engine/render/texture2d.h"
#include "framework/utils/zr_utils.h"
#include "framework/utils/zr_utils_snapshot.h"
#include "framework/zr_button.h"

namespace {

/// A button's width as drawn, design points.
float scaledWidth(ZRButton* button) {
  // The absolute value keeps a mirrored button's width positive: 120 points at scale -0.5 count as
  // 60.
  return button->getContentSize().width * std::fabs(button->getScaleX());
}

}  // namespace

// Defined here, where the sprite, button and toolbar types are complete; the header only declares
// them, and releasing the references needs the full types.
GVSnapshotLayer::~GVSnapshotLayer() = default;

GVSnapshotLayer* GVSnapshotLayer::create(ZRTouchCallback clickCallback) {
  auto* layer = new GVSnapshotLayer();
  return engine::autoreleaseIfInitialised(layer, layer->init(std::move(clickCallback)));
}

bool GVSnapshotLayer::init(ZRTouchCallback clickCallback) {
  if (!ZRLayer::init()) return false;
  clickCallback_ = std::move(clickCallback);

  // While shown it takes every touch of the window.
  takeWindowTouches(true);
  setVisible(false);
  setEnabled(false, true);

  background_ = engine::Sprite::create(kBackgroundFile);
  if (!background_) {
    engine::logWarning("GVSnapshotLayer: %s: %s", kBackgroundFile,
                       "the frame picture cannot be loaded");
    return false;
  }
  const engine::Size frame = background_->getContentSize();
  // Both sides are divisors here and in show(), so an empty picture has to be refused before any
  // scale is computed.
  if (frame.width <= 0.0f || frame.height <= 0.0f) {
    engine::logWarning("GVSnapshotLayer: %s: %s", kBackgroundFile, "the frame picture is empty");
    return false;
  }
  addChild(background_.get(), kZOrderBackground);
  const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
  // The scales at which the frame spans the visible width or height. An 800 x 600 frame in a 1024
  // x 768 area gives 1.28 for both. show() uses one as it is and works out the other from the
  // photograph.
  scaleToWidth_ = visible.width / frame.width;
  scaleToHeight_ = visible.height / frame.height;

  // The back key hides the layer with notify set, so the callback hears of it like a tap on the
  // close button. The layer also works without this node.
  backKeyNode_ = GVToolbar::createBackKey(engine::weakly(this, &GVSnapshotLayer::hide, true));
  if (backKeyNode_) addChild(backKeyNode_.get(), -1);
  return true;
}

void GVSnapshotLayer::onEnter() {
  ZRLayer::onEnter();
  // Saved once only: setControlVisibleEnabled() later hides the buttons itself, and saving again
  // then would record that as the wanted state. A share button that should stay out of sight has
  // to be hidden before the layer first enters.
  if (!firstEnter_) return;
  firstEnter_ = false;
  for (auto& button : buttons_)
    button->saveCurrentVisible();
}

// ---------------------------------------------------------------- buttons

ZRButton* GVSnapshotLayer::addButton(const std::string& file, int tag, float scale, float x,
                                     float y, const char* selectedSuffix,
                                     const std::string& selectedExtra, int touchPriority) {
  ZRButton* button = ZRButton::create(file);
  if (button == nullptr) {
    engine::logWarning("GVSnapshotLayer: button %s: %s", file.c_str(),
                       "the picture cannot be loaded");
    return nullptr;
  }
  button->setGlobalZOrder(getGlobalZOrder());
  button->setTag(tag);
  button->setScale(scale);
  // Null means no selected picture is set. The click move effect is switched off only when both
  // suffix and extra are non-empty.
  if (selectedSuffix != nullptr) {
    button->setSelectedSpriteSuffix(selectedSuffix, selectedExtra, false);
    // The selected picture is the feedback.
    if (selectedSuffix[0] != '\0' && !selectedExtra.empty()) button->noClickMoveEffect();
  }
  button->setTouchPriority(touchPriority);
  button->setTouchSwallowsTouches(true);
  button->setOnClick(engine::weakly(this, &GVSnapshotLayer::onButtonClick));
  // Starts disabled like the layer; setControlVisibleEnabled() turns them on together.
  button->setEnabled(false, true);
  // There is one close button at a time, so a new one replaces the old. It stays out of buttons_,
  // which keeps it from being given a place in the share row.
  if (tag == kGVTagClose) {
    if (closeButton_) closeButton_->removeFromParentAndCleanup(true);
    closeButton_ = button;
  } else {
    buttons_.emplace_back(button);
  }
  // show() places the close button and the row afresh each time, so a position given here lasts
  // until the next photograph is shown.
  if (x != 0.0f || y != 0.0f) button->setPosition(x, y);
  addChild(button, kZOrderButton);
  return button;
}

// ---------------------------------------------------------------- showing

void GVSnapshotLayer::snapShow(engine::Node* node, const engine::Rect& rect, bool flash,
                               bool frameSize) {
  // The capture is not tested here, since show() refuses a null or empty texture.
  show(ZRUtils::captureScreen(node, rect, frameSize), flash);
}

void GVSnapshotLayer::snapShow(engine::Node* node, bool flash, bool frameSize) {
  snapShow(node, engine::Rect::zero(), flash, frameSize);
}

void GVSnapshotLayer::snapShow(const std::string& file, bool flash) {
  show(ZRUtils::captureScreenFromFile(file), flash);
}

void GVSnapshotLayer::show(engine::Texture2D* texture, bool flash) {
  if (texture == nullptr || texture->getPixelsWide() <= 0 || texture->getPixelsHigh() <= 0) {
    engine::logWarning("GVSnapshotLayer: %s", "there is no photograph to show");
    return;
  }
  engine::RefPtr<GVSnapshotLayer> keep(this);
  engine::Director* director = engine::Director::getInstance();
  const engine::Size window = director->getWinSize();
  const engine::Size visible = director->getVisibleSize();
  const auto w = static_cast<float>(texture->getPixelsWide());
  const auto h = static_cast<float>(texture->getPixelsHigh());
  const engine::Size frame = background_->getContentSize();
  // A square window counts as landscape.
  const bool portrait = window.height > window.width;

  if (snapshot_) snapshot_->removeFromParentAndCleanup(true);
  snapshot_ = engine::Sprite::createWithTexture(texture);
  if (!snapshot_) return;
  addChild(snapshot_.get(), kZOrderPhoto);

  // The frame takes the photograph's proportions, a little shorter along its long side.
  float frameScaleX = scaleToWidth_;
  float frameScaleY = scaleToHeight_;
  if (portrait) {
    // Portrait keeps the full width and derives the height. A 600 x 800 frame at width scale 1.28
    // is 768 wide; a 768 x 1024 photograph then asks for 1024 of height, less 15, so the scale is
    // 1009 / 800 = 1.26.
    frameScaleY = (frame.width * scaleToWidth_ * h / w - 15.0f) / frame.height;
  } else {
    // Landscape is the mirror case: with the height fixed at 768 and a 1024 x 768 photograph, the
    // width becomes 1024 - 20 = 1004.
    frameScaleX = (frame.height * scaleToHeight_ * w / h - 20.0f) / frame.width;
  }
  background_->setScale(frameScaleX, frameScaleY);
  background_->setPosition(window.width / 2.0f, window.height / 2.0f);
  // Read only after scale and position are set, because the close button, photograph and row are
  // all placed from this box.
  const engine::Rect f = background_->getBoundingBox();

  if (closeButton_) {
    if (portrait) {
      closeButton_->setAnchorPoint({1.0f, 1.0f});
      closeButton_->setPosition(f.getMaxX() - 5.0f, f.getMaxY());
    } else {
      closeButton_->setAnchorPoint({0.5f, 0.5f});
      // These offsets grow with the frame's scale, so the button stays over the same spot of the
      // frame picture. The portrait offset of 5 is not scaled.
      closeButton_->setPosition(f.getMaxX() - frameScaleX * 66.0f,
                                f.getMaxY() - frameScaleY * 42.0f);
    }
  }

  // One factor for both axes keeps the proportions. In portrait the photograph takes 80% of the
  // visible width, in landscape 77.5% of the visible height: 768 high gives 595.2.
  snapshot_->setScale(portrait ? visible.width / w * 0.8f : visible.height / h * 0.775f);
  // Anchored at its top centre, so photoY below is the photograph's upper edge.
  snapshot_->setAnchorPoint({0.5f, 1.0f});
  const engine::Size s = snapshot_->getBoundingBox().size;
  // In landscape 40% of the spare height goes above the photograph and the larger rest below,
  // where the buttons sit: 768 - 595.2 leaves 172.8, of which 69.12 is above. In portrait the top
  // gap is half the spare width, after a scaled allowance of 16.
  const float photoY = portrait
                           ? f.getMaxY() - (f.size.width - frameScaleX * 16.0f - s.width) * 0.5f
                           : f.getMaxY() - (f.size.height - s.height) * 0.4f;
  snapshot_->setPosition(window.width / 2.0f, photoY);
  placeButtons(f, snapshot_->getBoundingBox(), frameScaleY);

  // The whole layer fits into the visible area.
  float fit = 1.0f;
  // The layer is only ever shrunk. A frame box of 768 x 1280 in a visible area of 768 x 1024 gives
  // 1024 / 1280 = 0.8.
  if (visible.width < f.size.width) {
    fit = visible.width / f.size.width;
  } else if (f.size.height > visible.height) {
    fit = visible.height / f.size.height;
  }
  setScale(fit);

  // The layer has to be visible even while the controls wait for the flash, as the flash is its
  // child and would not be drawn otherwise.
  setVisible(true);
  if (flash) {
    playCameraEffect();
  } else {
    setControlVisibleEnabled(true);
  }
}

void GVSnapshotLayer::placeButtons(const engine::Rect& f, const engine::Rect& p,
                                   float frameScaleY) {
  if (buttons_.empty()) return;
  // Between the photograph and the frame's lower rim.
  const float y = (p.getMinY() + f.getMinY() + frameScaleY * 34.0f) * 0.5f;
  if (buttons_.size() == 1) {
    ZRButton* button = buttons_.front().get();
    // A single button is not centred but ends 20 points before the photograph's right edge. With
    // that edge at 691.2 and a width of 100, its centre is at 621.2.
    button->setPosition(p.getMaxX() - scaledWidth(button) * 0.5f - 20.0f, y);
    return;
  }
  float widths = 0.0f;
  for (auto& button : buttons_)
    widths += scaledWidth(button.get());
  // Equal gaps between the buttons and at both ends. Three buttons of 100 under a photograph 600
  // wide leave 300 / 4 = 75, so the centres lie 125, 300 and 475 from its left edge. Hidden
  // buttons keep their place, and buttons wider in total than the photograph overlap through a
  // negative gap.
  const float gap = (p.size.width - widths) / static_cast<float>(buttons_.size() + 1);
  // The photograph is centred in the frame, so this is its left edge. From here x runs along the
  // row, half a button before and after each centre.
  float x = f.getMinX() + (f.size.width - p.size.width) * 0.5f;
  for (auto& button : buttons_) {
    const float half = scaledWidth(button.get()) * 0.5f;
    x += gap + half;
    button->setPosition(x, y);
    x += half;
  }
}

void GVSnapshotLayer::setControlVisibleEnabled(bool on) {
  setEnabled(on, true);
  if (closeButton_) {
    closeButton_->setEnabled(on, true);
    closeButton_->setVisible(on);
  }
  for (auto& button : buttons_) {
    button->setEnabled(on, true);
    // Showing the controls brings back only buttons whose saved state was visible.
    button->setVisible(on && button->getSavedVisible());
  }
  background_->setVisible(on);
  if (snapshot_) snapshot_->setVisible(on);
}

void GVSnapshotLayer::playCameraEffect() {
  // Made at the first flash and kept for later ones.
  if (!flash_) {
    flash_ = engine::Sprite::create(kFlashFile);
    if (!flash_) {
      // Without the flash picture the photograph appears at once.
      engine::logWarning("GVSnapshotLayer: %s: %s", kFlashFile, "the flash cannot be loaded");
      setControlVisibleEnabled(true);
      return;
    }
    flash_->setScale(1000.0f);
    addChild(flash_.get(), kZOrderFlash);
  }
  const engine::Size window = engine::Director::getInstance()->getWinSize();
  // The conversion undoes the layer's fitting scale, so the flash is centred on the window, not on
  // the shrunken layer.
  flash_->setPosition(convertToNodeSpace({window.width / 2.0f, window.height / 2.0f}));
  setControlVisibleEnabled(false);
  // An earlier flash is stopped so that its final call cannot bring the controls back too early.
  // It may also have left the sprite hidden and transparent, so both are reset.
  flash_->stopAllActions();
  flash_->setVisible(true);
  flash_->setOpacity(255);
  // The controls return after 0.25 + 0.3 = 0.55 s.
  flash_->runAction(engine::Sequence::create(
      engine::FadeOut::create(0.25f), engine::Hide::create(), engine::DelayTime::create(0.3f),
      engine::CallFunc::create(engine::weakly(this, &GVSnapshotLayer::onCameraEffectEnded))));
}

void GVSnapshotLayer::onCameraEffectEnded() {
  setControlVisibleEnabled(true);
}

// ---------------------------------------------------------------- hiding and clicks

void GVSnapshotLayer::hide(bool notify) {
  engine::RefPtr<GVSnapshotLayer> keep(this);
  // A flash still running would bring the controls back after the layer was hidden.
  if (flash_) {
    flash_->stopAllActions();
    flash_->setVisible(false);
  }
  setVisible(false);
  setControlVisibleEnabled(false);
  // Runs after hiding, so the callback finds the layer hidden and may show it again. Without a
  // close button there is no node to report, and the callback is not called.
  if (notify && closeButton_ && clickCallback_) {
    engine::RefPtr<ZRButton> button = closeButton_;
    // A copy is called because the callback may set another one while it runs.
    ZRTouchCallback callback = clickCallback_;
    callback(button.get(), nullptr);
  }
}

void GVSnapshotLayer::onButtonClick(engine::Node* node, ZRTouchEvent* event) {
  engine::RefPtr<GVSnapshotLayer> keep(this);
  engine::RefPtr<engine::Node> keepNode(node);
  // Hides without notifying, since the click itself is reported just below; otherwise the callback
  // would run twice.
  if (node != nullptr && node->getTag() == kGVTagClose) hide(false);
  if (clickCallback_) {
    ZRTouchCallback callback = clickCallback_;
    callback(node, event);
  }
}
