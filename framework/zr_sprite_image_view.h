// ZRSpriteImageView: a ZRSprite whose picture is drawn by a nine-slice sprite, so that it can be
// stretched to any size with fixed corners (nine-slicing on) or scaled as a whole (off).
#pragma once

#include <string>

#include "engine/base/ref_ptr.h"
#include "engine/render/scale9_sprite.h"
#include "framework/zr_sprite.h"

class ZRSpriteImageView : public ZRSprite {
 public:
  // ---- creation (autoreleased, null on failure) ----

  /// A view without a picture.
  static ZRSpriteImageView* create();
  /// The picture of a file; with `premultipliedAlpha` false the decoder keeps straight alpha.
  static ZRSpriteImageView* create(const std::string& file, bool premultipliedAlpha = true);

  // ---- picture ----

  using ZRSprite::initWithFile;
  bool initWithFile(const std::string& file, bool premultipliedAlpha) override;
  /// `rect`: the part of the file, texture pixels.
  bool initWithFile(const std::string& file, const engine::Rect& rect,
                    bool premultipliedAlpha) override;
  /// A frame of a sprite-frame sheet into the nine-slice sprite; later pictures (pressed,
  /// disabled, a late load, a clone) are then frame names too. False for a null frame.
  bool initWithSpriteFrame(engine::SpriteFrame* frame) override;
  /// After a picture went into the nine-slice sprite: marks it loaded under `file`, takes its
  /// size (or applies the kept size) and resets the nine-slice sprite's colour and opacity.
  virtual void loadTextureAfter(const std::string& file);
  /// The nine-slice sprite shows the placeholder picture; the view is not loaded.
  void loadLazySpriteTexture() override;
  using ZRSprite::loadSpriteTexture;
  /// Loads the file name into a new nine-slice sprite unless loaded; always at once (the
  /// flag is accepted for the interface only).
  void loadSpriteTexture(bool asynchronous) override;
  /// The view's picture never comes from a background load.
  void asyncLoadCallback(engine::Texture2D* texture) override {}

  // ---- size and slicing ----

  /// Sets the size and remembers it as the kept size, unless a kept size is in force (then
  /// the call only refreshes the nine-slice sprite).
  void setContentSize(const engine::Size& size) override;
  /// Fits the nine-slice sprite to the view: sliced to the view's size, or its picture scaled.
  void refreshScale9Sprite();
  void setScale9Enabled(bool enabled);
  bool isScale9Enabled() const { return scale9Enabled_; }
  /// The centre slice, picture pixels from the top-left (zero: the middle third).
  void setCapInsets(const engine::Rect& capInsets);
  const engine::Rect& getCapInsets() const { return capInsets_; }
  /// While on (and a size was kept), every picture is shown at the kept size.
  void keepContentSize(bool keep) { keepContentSize_ = keep; }
  bool isKeepContentSize() const { return keepContentSize_; }
  /// Design points.
  const engine::Size& getKeptContentSize() const { return keptContentSize_; }
  /// The nine-slice sprite that shows the picture (never null).
  engine::Scale9Sprite* getScale9Sprite() const { return scale9_.get(); }

  // ---- look ----

  /// Applies to the nine-slice sprite (and to the ones later pictures bring).
  void setBlendFunc(const engine::BlendFunc& blendFunc) override;
  /// The nine-slice sprite's gray state, then the framework's gray mode.
  void setGrayEnabled(bool gray, bool recursive = false) override;
  /// The picture is the nine-slice sprite's; the sprite itself draws nothing.
  void draw(engine::Renderer* renderer, const engine::Mat4& transform, uint32_t flags) override {}

  ZRBase* clone(bool copyTouch, bool copyPlainChildren) override;

 protected:
  ZRSpriteImageView();
  ~ZRSpriteImageView() override;
  bool init() override;

  /// Puts a new nine-slice sprite of the file (or a part of it) in place of the current one;
  /// false (logged by the texture cache) when it cannot be loaded, leaving the old one.
  bool replaceScale9Sprite(const std::string& file, const engine::Rect& rect,
                           bool premultipliedAlpha);
  /// The picture a name stands for (a sprite frame's when the view shows frames, otherwise a
  /// whole file) in place of the current nine-slice sprite; false (logged by the cache) when it
  /// cannot be had, leaving the old one.
  bool replaceScale9SpriteNamed(const std::string& name);
  /// Installs a nine-slice sprite under the protected node with the view's settings.
  void installScale9Sprite(engine::Scale9Sprite* sprite);

  engine::RefPtr<engine::Scale9Sprite> scale9_;
  bool scale9Enabled_ = false;
  engine::Rect capInsets_;
  bool keepContentSize_ = false;
  engine::Size keptContentSize_;
  bool hasScale9Blend_ = false;
  engine::BlendFunc scale9Blend_;
};
