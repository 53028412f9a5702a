// ZRSpriteImageView: pictures loaded into a nine-slice sprite under the protected node, the kept
// content size, slicing or whole-picture scaling, and cloning.
#include "framework/zr_sprite_image_view.h"

#include "engine/base/log.h"
#include "framework/zr_premultiply_scope.h"

namespace {

// Both sides must be 0, so 0 by 50 still counts as a size. For keptContentSize_, zero by zero
// means that no size has been kept yet.
bool isZero(const engine::Size& size) {
  return size.width == 0.0f && size.height == 0.0f;
}

}  // namespace

ZRSpriteImageView::ZRSpriteImageView() = default;

ZRSpriteImageView::~ZRSpriteImageView() = default;

ZRSpriteImageView* ZRSpriteImageView::create() {
  auto* view = new ZRSpriteImageView();
  return engine::autoreleaseIfInitialised(view, view->init());
}

ZRSpriteImageView* ZRSpriteImageView::create(const std::string& file, bool premultipliedAlpha) {
  auto* view = new ZRSpriteImageView();
  return engine::autoreleaseIfInitialised(view, view->initWithFile(file, premultipliedAlpha));
}

// Every init path comes through here first, so an empty nine-slice sprite is in place before a
// picture is loaded. An existing one is left alone when init runs again.
bool ZRSpriteImageView::init() {
  if (!engine::Sprite::init()) return false;
  if (!scale9_) installScale9Sprite(engine::Scale9Sprite::create());
  return scale9_ != nullptr;
}

// ---------------------------------------------------------------- pictures

void ZRSpriteImageView::installScale9Sprite(engine::Scale9Sprite* sprite) {
  if (sprite == nullptr) return;
  engine::Node* holder = getProtectedNode();
  // The old sprite has to leave the holder while scale9_ still points to it; after the assignment
  // below it could no longer be found.
  if (scale9_) holder->removeChild(scale9_.get(), true);
  scale9_ = sprite;
  // Anchored at its lower-left corner, the sprite grows from the view's origin when
  // refreshScale9Sprite scales or resizes it. The size is not fitted here, so callers follow up
  // with setContentSize or loadTextureAfter.
  sprite->setAnchorPoint({0.0f, 0.0f});
  sprite->setCascadeColorEnabled(true);
  sprite->setCascadeOpacityEnabled(true);
  sprite->setScale9Enabled(scale9Enabled_);
  // A new picture keeps the look the view was given.
  if (hasScale9Blend_) sprite->setBlendFunc(scale9Blend_);
  if (isGrayEnabled()) sprite->setState(engine::Scale9Sprite::State::Gray);
  holder->addChild(sprite);
}

bool ZRSpriteImageView::replaceScale9Sprite(const std::string& file, const engine::Rect& rect,
                                            bool premultipliedAlpha) {
  engine::Scale9Sprite* sprite = nullptr;
  {
    // The inner block ends the scope as soon as the sprite is created, so the alpha setting does
    // not reach the installation below.
    ZRPremultiplyScope scope(premultipliedAlpha);
    sprite = engine::Scale9Sprite::create(file, rect, capInsets_);
  }
  if (sprite == nullptr) return false;
  installScale9Sprite(sprite);
  return true;
}

bool ZRSpriteImageView::replaceScale9SpriteNamed(const std::string& name) {
  if (!fromSpriteFrame_) return replaceScale9Sprite(name, engine::Rect::zero(), true);
  engine::Scale9Sprite* sprite = engine::Scale9Sprite::createWithSpriteFrameName(name, capInsets_);
  if (sprite == nullptr) return false;
  installScale9Sprite(sprite);
  return true;
}

bool ZRSpriteImageView::initWithFile(const std::string& file, bool premultipliedAlpha) {
  return initWithFile(file, engine::Rect::zero(), premultipliedAlpha);
}

bool ZRSpriteImageView::initWithFile(const std::string& file, const engine::Rect& rect,
                                     bool premultipliedAlpha) {
  if (!init()) return false;
  // On failure the file name, loaded flag and size stay as init left them, since loadTextureAfter
  // is not reached.
  if (!replaceScale9Sprite(file, rect, premultipliedAlpha)) return false;
  loadTextureAfter(file);
  return true;
}

bool ZRSpriteImageView::initWithSpriteFrame(engine::SpriteFrame* frame) {
  if (!init()) return false;
  engine::Scale9Sprite* sprite = engine::Scale9Sprite::createWithSpriteFrame(frame, capInsets_);
  if (sprite == nullptr) return false;  // logged by the nine-slice sprite
  installScale9Sprite(sprite);
  // Set only once the frame is installed; from here on replaceScale9SpriteNamed looks names up as
  // frames instead of files.
  fromSpriteFrame_ = true;
  // initWithSpriteFrameName set the file name to the frame's name.
  loadTextureAfter(fileName_);
  return true;
}

void ZRSpriteImageView::loadTextureAfter(const std::string& file) {
  loaded_ = true;
  fileName_ = file;
  ++pictureGeneration_;
  // With keeping on but nothing kept yet, the first picture fixes the size: a 64 by 32 picture
  // takes the else branch and is kept, and a 100 by 100 one loaded later is shown at 64 by 32.
  if (keepContentSize_ && !isZero(keptContentSize_)) {
    setContentSize(keptContentSize_);
  } else {
    setContentSize(scale9_->getContentSize());
  }
  scale9_->setColor(engine::Color3B::white());
  scale9_->setOpacity(255);
}

void ZRSpriteImageView::loadLazySpriteTexture() {
  ++pictureGeneration_;
  // Loaded as a file directly, because replaceScale9SpriteNamed would look the placeholder up as a
  // frame name in a view that shows frames. fileName_ is not touched, so loadSpriteTexture still
  // knows the real picture.
  if (!replaceScale9Sprite(kPlaceholderFile, engine::Rect::zero(), true)) {
    engine::logWarningOnce("placeholder", "ZRSprite: %s: %s", kPlaceholderFile,
                           "the placeholder picture cannot be loaded; lazy sprites stay empty");
    // An empty sprite takes over so that the previous picture does not stay on screen.
    installScale9Sprite(engine::Scale9Sprite::create());
  }
  setContentSize(scale9_->getContentSize());
  loaded_ = false;
}

void ZRSpriteImageView::loadSpriteTexture(bool) {
  if (loaded_) return;
  if (fileName_.empty()) {
    engine::logWarning("ZRSpriteImageView: loadSpriteTexture: %s", "the file name is empty");
    return;
  }
  // A picture that cannot be loaded leaves the current one (the cache named the reason).
  const std::string file = fileName_;
  // loaded_ stays false on failure, so a later call tries again.
  if (!replaceScale9SpriteNamed(file)) return;
  loadTextureAfter(file);
}

// ---------------------------------------------------------------- size and slicing

void ZRSpriteImageView::setContentSize(const engine::Size& size) {
  // With keeping on and 100 by 100 kept, a call with 50 by 50 changes neither size. The refresh
  // below still runs, because the call may follow the installation of a new picture that has to be
  // fitted.
  if (!keepContentSize_ || isZero(keptContentSize_)) {
    keptContentSize_ = size;
    engine::Sprite::setContentSize(size);
  }
  refreshScale9Sprite();
}

void ZRSpriteImageView::refreshScale9Sprite() {
  if (!scale9_) return;
  if (scale9Enabled_) {
    // Clears the scale left over from whole-picture mode, which would otherwise stretch the sliced
    // corners as well.
    scale9_->setScale(1.0f);
    scale9_->setPreferredSize(contentSize_);
    return;
  }
  const engine::Size picture = scale9_->getOriginalSize();
  scale9_->setPreferredSize(picture);
  // A 100 by 100 picture in a 200 by 50 view gets scales 2 and 0.5. An empty sprite has no sides
  // to divide by and keeps its scale.
  if (picture.width > 0.0f && picture.height > 0.0f) {
    scale9_->setScale(contentSize_.width / picture.width, contentSize_.height / picture.height);
  }
}

void ZRSpriteImageView::setScale9Enabled(bool enabled) {
  scale9Enabled_ = enabled;
  if (scale9_) scale9_->setScale9Enabled(enabled);
  refreshScale9Sprite();
}

void ZRSpriteImageView::setCapInsets(const engine::Rect& capInsets) {
  // Remembered in the view because each new picture brings a new nine-slice sprite, which is
  // created with these insets.
  capInsets_ = capInsets;
  if (scale9_) scale9_->setCapInsets(capInsets);
  refreshScale9Sprite();
}

// ---------------------------------------------------------------- look

void ZRSpriteImageView::setBlendFunc(const engine::BlendFunc& blendFunc) {
  // Marks the blend function as chosen by a caller; until then new nine-slice sprites keep their
  // own, and clone copies none.
  hasScale9Blend_ = true;
  scale9Blend_ = blendFunc;
  if (scale9_) scale9_->setBlendFunc(blendFunc);
}

void ZRSpriteImageView::setGrayEnabled(bool gray, bool recursive) {
  if (scale9_) {
    scale9_->setState(gray ? engine::Scale9Sprite::State::Gray
                           : engine::Scale9Sprite::State::Normal);
  }
  ZRBase::setGrayEnabled(gray, recursive);
}

// ---------------------------------------------------------------- cloning

ZRBase* ZRSpriteImageView::clone(bool copyTouch, bool copyPlainChildren) {
  engine::RefPtr<ZRSpriteImageView> copy = create();
  if (!copy) return nullptr;
  // These settings go in before the picture, since loading it reads the insets, the slicing flag
  // and the frame flag.
  copy->keepContentSize_ = keepContentSize_;
  copy->capInsets_ = capInsets_;
  copy->scale9Enabled_ = scale9Enabled_;
  // create() has already installed an empty sprite with slicing off, and it stays in use when no
  // picture is loaded below.
  copy->scale9_->setScale9Enabled(scale9Enabled_);
  copy->fromSpriteFrame_ = fromSpriteFrame_;
  if (fileName_.empty()) {
    copy->setContentSize(keptContentSize_);
  } else if (loaded_) {
    // If the picture cannot be loaded again, the copy keeps its empty sprite and the cloning goes
    // on.
    if (copy->replaceScale9SpriteNamed(fileName_)) {
      copy->keptContentSize_ = keptContentSize_;
      copy->loadTextureAfter(fileName_);
      // loadTextureAfter has just given the copy the picture's own size. A 64 by 32 picture
      // stretched to 200 by 50 in the original gets its 200 by 50 back here.
      if (!keepContentSize_) copy->setContentSize(keptContentSize_);
    }
  } else {
    copy->fileName_ = fileName_;
    copy->loaded_ = false;
    copy->keptContentSize_ = keptContentSize_;
    // The base version is called because the override ignores a new size while a kept one is in
    // force, and the kept size was set just above.
    copy->engine::Sprite::setContentSize(keptContentSize_);
    copy->refreshScale9Sprite();
  }
  copyProperties(this, copy.get(), copyTouch);
  copy->setOpacity(getOpacity());
  copy->setColor(getColor());
  if (hasScale9Blend_) copy->setBlendFunc(scale9Blend_);
  copy->refreshScale9Sprite();
  // The nine-slice sprite lives in the protected node: only the other protected children are
  // cloned.
  if (protectedNode_) {
    for (const auto& child : protectedNode_->getChildren()) {
      // The copy already has a nine-slice sprite of its own; cloning this one would draw the
      // picture twice.
      if (child.get() == scale9_.get()) continue;
      // Protected children that are not framework nodes are skipped, whatever copyPlainChildren
      // says.
      if (ZRBase* base = convertToZRBase(child.get())) {
        ZRBase* childCopy = base->clone(copyTouch, copyPlainChildren);
        if (childCopy != nullptr) {
          copy->getProtectedNode()->addChild(childCopy->nodeInstance(), child->getLocalZOrder(),
                                             child->getTag());
        }
      }
    }
  }
  cloneSubNodes(this, copy.get(), copyTouch, copyPlainChildren);
  // The local reference ends here; the autorelease made in create() keeps the copy alive for the
  // caller to retain.
  return copy.get();
}
