// FramedPhoto: captures with and without the frame, the camera layer and its thumbnails.
#include "game/framed_photo.h"

#include <utility>

#include "app/common.h"
#include "components/gv_toolbar.h"
#include "components/t_snapshot_layer.h"
#include "engine/base/log.h"
#include "engine/platform/director.h"
#include "engine/render/sprite.h"
#include "engine/render/texture2d.h"
#include "engine/render/texture_cache.h"
#include "framework/utils/zr_utils_snapshot.h"
#include "framework/zr_sprite.h"
#include "game/p_base.h"

// Photographs a level and shows the result in a camera layer, taking it again when a frame is
// chosen there. init has to come first: without the layer it makes, takePhoto and chooseFrame only
// return false. Both run capture between the before and after hooks, while plainCapture_ records
// whether the frameless picture for the thumbnails has been made. The level, the layer and the two
// sprites are held weakly, so they are looked up and checked before use.
bool FramedPhoto::init(PBase* level, ZRTouchCallback onLayerClick, ZRSprite* frame, ZRSprite* logo,
                       Hooks hooks) {
  level_ = level;
  frame_ = frame;
  logo_ = logo;
  hooks_ = std::move(hooks);
  plainCapture_ = nullptr;
  setFrameVisible(false);
  if (level == nullptr) return false;
  TSnapshotLayer* layer = TSnapshotLayer::create(std::move(onLayerClick));
  if (layer == nullptr) {
    engine::logError("%s: %s", "FramedPhoto", "the camera layer cannot be made; no photographs");
    return false;
  }
  level->addChild(layer, kZOrderLayer);
  layer_ = layer;
  return true;
}

// Centres the rectangle across the window, at its bottom edge: a width of 1366 gives x = (1366 -
// 1024) / 2 = 171, so the picture spans 171 to 1195. A window narrower than 1024 gives a negative
// x.
engine::Rect FramedPhoto::captureRect(float windowWidth) {
  return {(windowWidth - kCaptureWidth) / 2.0f, 0.0f, kCaptureWidth, kCaptureHeight};
}

TSnapshotLayer* FramedPhoto::getLayer() const {
  return layer_.get();
}

bool FramedPhoto::isShowing() const {
  TSnapshotLayer* layer = layer_.get();
  return layer != nullptr && layer->isShowing();
}

void FramedPhoto::setFrameVisible(bool visible) {
  if (ZRSprite* frame = frame_.get()) frame->setVisible(visible);
  if (ZRSprite* logo = logo_.get()) logo->setVisible(visible);
}

engine::Texture2D* FramedPhoto::capture() {
  PBase* level = level_.get();
  if (level == nullptr) return nullptr;
  const float windowWidth = engine::Director::getInstance()->getWinSize().width;
  return ZRUtils::captureScreen(level, captureRect(windowWidth), true);
}

bool FramedPhoto::takePhoto() {
  TSnapshotLayer* layer = layer_.get();
  if (layer == nullptr || level_.get() == nullptr) return false;
  engine::RefPtr<TSnapshotLayer> keep(layer);
  if (hooks_.before) hooks_.before();
  // Stays null when the capture fails, so the next press tries again; once set, later presses add
  // no further thumbnails.
  if (plainCapture_ == nullptr) {
    // The thumbnails show the scene under each frame: their capture has neither frame nor logo.
    setFrameVisible(false);
    plainCapture_ = capture();
    setFrameVisible(true);
    if (plainCapture_ != nullptr) layer->addCaptureTex(plainCapture_.get());
  }
  engine::Texture2D* photo = capture();
  if (photo != nullptr) layer->show(photo, true);
  // Runs even when nothing was captured, so that what the before hook changed is put back.
  if (hooks_.after) hooks_.after();
  return photo != nullptr;
}

bool FramedPhoto::chooseFrame(engine::Node* button) {
  TSnapshotLayer* layer = layer_.get();
  auto* picture = dynamic_cast<ZRSprite*>(button);
  if (layer == nullptr || picture == nullptr) return false;
  engine::RefPtr<TSnapshotLayer> keep(layer);
  // With neither file name the frame keeps its picture, and the photograph is still taken again.
  const std::string& file = !picture->getNormalFileName().empty() ? picture->getNormalFileName()
                                                                  : picture->getSpriteFileName();
  if (ZRSprite* frame = frame_.get(); frame != nullptr && !file.empty())
    frame->loadSpriteTexture(file, false, true);
  if (hooks_.before) hooks_.before();
  // A counted reference, because hiding the layer may release the texture that has to be shown
  // again if the capture fails.
  engine::RefPtr<engine::Texture2D> previous;
  if (engine::Sprite* shown = layer->getPhotoSprite()) previous = shown->getTexture();
  // The layer itself must not be in its own photograph.
  layer->hide(false);
  engine::Texture2D* photo = capture();
  // Nothing captured: the earlier photograph stays on show rather than none at all.
  if (photo != nullptr || previous != nullptr)
    layer->show(photo != nullptr ? photo : previous.get(), false);
  if (hooks_.after) hooks_.after();
  return photo != nullptr;
}

void FramedPhoto::handleLayerClick(engine::Node* button, ZRTouchEvent* event) {
  engine::RefPtr<PBase> level(level_.get());
  if (button == nullptr || level == nullptr) return;
  const int tag = button->getTag();
  if (tag >= TSnapshotLayer::kTagFirstFrame && tag <= TSnapshotLayer::kTagLastFrame) {
    Common::sound.play("Common:button");
    chooseFrame(button);
    return;
  }
  switch (tag) {
    case kGVTagClose:
      // Released before the unused pictures are dropped, since a texture still referenced here
      // counts as used.
      forgetPlainCapture();
      Common::sound.play("Common:close");
      dropUnusedPictures();
      // The qualified name skips the level's override: a level that passes its clicks from there
      // to this method would otherwise be called again without end.
      level->PBase::onSnapshotClick(button, event);
      break;
    case PBase::kTagEmail:
    case PBase::kTagFacebook:
    case PBase::kTagPhotos:
      level->PBase::onSnapshotClick(button, event);
      break;
    default:
      break;
  }
}

void FramedPhoto::dropUnusedPictures() {
  engine::TextureCache::shared().removeUnusedTextures();
  engine::Director::getInstance()->purgeCachedData();
}
