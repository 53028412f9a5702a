// ZRSprite: the everyday interactive picture, an engine sprite with the ZRBase touch behaviour.
// It remembers the file its picture came from, so the picture can be loaded late or in the
// background, unloaded to save memory and swapped for a suffixed variant (pressed, disabled).
#pragma once

#include <cstdint>
#include <string>

#include "engine/base/ref_ptr.h"
#include "engine/render/sprite.h"
#include "framework/zr_base.h"

class ZRSprite : public engine::Sprite, public ZRBase {
 public:
  /// The placeholder picture of a sprite whose own picture is not loaded.
  static constexpr const char* kPlaceholderFile = "base/none.png";

  // ---- creation (autoreleased, null on failure) ----

  /// An empty sprite.
  static ZRSprite* create();
  /// The picture of a file; with `premultipliedAlpha` false the decoder keeps straight alpha.
  static ZRSprite* create(const std::string& file, bool premultipliedAlpha = true);
  static ZRSprite* spriteWithFile(const std::string& file);
  /// A lazy sprite: shows the placeholder until loadSpriteTexture (an empty name is allowed).
  static ZRSprite* spriteWithoutLoad(const std::string& file);
  /// Null for a null frame.
  static ZRSprite* createWithSpriteFrame(engine::SpriteFrame* frame);
  /// A frame of the sprite-frame cache; the frame name becomes the file name.
  static ZRSprite* createWithSpriteFrameName(const std::string& name);
  /// An empty sprite whose pictures will come from the sprite-frame cache.
  static ZRSprite* createWithSpriteFrame();
  /// From a texture; `file` (when not null) becomes the file name.
  static ZRSprite* createWithTexture(engine::Texture2D* texture, const char* file = nullptr);

  // ---- picture ----

  const std::string& getSpriteFileName() const { return fileName_; }
  void setSpriteFileName(const std::string& file) { fileName_ = file; }
  /// Whether the picture named by the file name is applied (or asked for in the background).
  bool isSpriteLoaded() const { return loaded_; }
  bool isFromSpriteFrame() const { return fromSpriteFrame_; }

  /// Applies a loaded texture (a null one is ignored), keeping anchor, colour, opacity, flips,
  /// blend function and program.
  virtual void asyncLoadCallback(engine::Texture2D* texture);
  /// Shows the placeholder and marks the sprite not loaded.
  virtual void loadLazySpriteTexture();
  virtual bool initWithFile(const std::string& file, bool premultipliedAlpha);
  virtual bool initWithFile(const std::string& file, const engine::Rect& rect,
                            bool premultipliedAlpha);
  bool initWithFile(const std::string& file) override;
  bool initWithFile(const std::string& file, const engine::Rect& rect) override;
  using engine::Sprite::initWithTexture;
  bool initWithSpriteFrameName(const std::string& name) override;
  bool initWithSpriteFrame(engine::SpriteFrame* frame) override;
  /// Loads the picture of the file name unless it is loaded; in the background when asked.
  void loadSpriteTexture(bool asynchronous) override;
  /// Sets the file name and loads it.
  virtual void loadSpriteTexture(const std::string& file, bool asynchronous,
                                 bool premultipliedAlpha);
  void loadSpriteTextureAddSuffix(const char* suffix, const std::string& extra,
                                  bool asynchronous) override;
  void loadSpriteTextureRemoveSuffix(const char* suffix, bool asynchronous) override;
  /// Back to the placeholder (same anchor); the file name stays for a later load.
  void unloadSpriteTexture() override;

  // ---- geometry ----

  engine::Size getContentScaleSize() override;
  /// (0, 0, content width, content height).
  engine::Rect getContentRectInNode() override;
  /// The content rectangle through the node-to-world transform (bounding box).
  engine::Rect getContentRectInWorld() override;

  // ---- framework ----

  int getZRInstanceType() const override { return kInstanceSprite; }
  /// Also swaps to / from the disabled picture when a disabled suffix is set.
  void setEnabled(bool enabled, bool recursive = false) override;
  ZRBase* clone(bool copyTouch, bool copyPlainChildren) override;

  // ---- node overrides (the protected node of every engine node, drawn right above
  // the sprite, carries the extra pictures and labels: see Node::getProtectedNode) ----

  /// Registers the touch listeners (doOnEnter) before the node's own entering.
  void onEnter() override;
  /// Resets the touch and unregisters the listeners (doOnExit) before leaving.
  void onExit() override;

 protected:
  ZRSprite();
  ~ZRSprite() override;

  /// Initialises the sprite from `texture` (whole picture) keeping the look it has now.
  void applyTextureKeepingLook(engine::Texture2D* texture);

  std::string fileName_;
  bool loaded_ = true;
  bool fromSpriteFrame_ = false;
  /// Changes with every picture request, so that late background completions are dropped.
  uint64_t pictureGeneration_ = 0;
};
