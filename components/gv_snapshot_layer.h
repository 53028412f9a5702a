// GVSnapshotLayer: the photo frame every care level shows after a capture: the photograph in a
// frame that takes its proportions, a camera flash, a close button and a row of share buttons
// under the picture. While shown it covers the window, so nothing behind it can be touched.
#pragma once

#include <vector>

#include "engine/base/ref_ptr.h"
#include "framework/zr_layer.h"

namespace engine {
class Sprite;
class Texture2D;
}  // namespace engine

class GVToolbar;
class ZRButton;

class GVSnapshotLayer : public ZRLayer {
 public:
  /// The frame picture and the flash picture.
  static constexpr const char* kBackgroundFile = "snapshotBg.png";
  static constexpr const char* kFlashFile = "snapshotEffect.png";
  // local z-orders
  static constexpr int kZOrderBackground = 0;
  static constexpr int kZOrderPhoto = 1;
  static constexpr int kZOrderButton = 2;
  static constexpr int kZOrderFlash = 10010;

  /// A hidden layer; every button click goes to `clickCallback`. Null (logged) when the frame
  /// picture cannot be loaded. Autoreleased.
  static GVSnapshotLayer* create(ZRTouchCallback clickCallback);

  // ---- buttons ----

  /// A button of the picture `file`, tagged and scaled, at (x, y) unless both are 0 (design
  /// points, layer space; otherwise show() places it), with the selected picture named by
  /// `selectedSuffix` + `selectedExtra` (a literal suffix, or null). Tag 3104 makes it the
  /// close button; the others form the share row in the order added. Null (logged) when the
  /// picture cannot be loaded.
  ZRButton* addButton(const std::string& file, int tag, float scale, float x, float y,
                      const char* selectedSuffix, const std::string& selectedExtra,
                      int touchPriority);
  ZRButton* getCloseButton() const { return closeButton_.get(); }
  const std::vector<engine::RefPtr<ZRButton>>& getButtons() const { return buttons_; }

  // ---- showing ----

  /// Shows the texture as the photograph, with the camera flash when `flash`. A missing or
  /// empty texture is refused (logged) and nothing changes.
  void show(engine::Texture2D* texture, bool flash);
  /// Captures `node` in `rect` (empty: the visible area) and shows it.
  void snapShow(engine::Node* node, const engine::Rect& rect, bool flash, bool frameSize);
  void snapShow(engine::Node* node, bool flash, bool frameSize);
  /// Shows a picture file as the photograph.
  void snapShow(const std::string& file, bool flash);
  /// Hides the layer; with `notify`, the callback hears of it as a tap of the close button.
  void hide(bool notify);
  /// Enables and shows the controls, the frame and the photograph, or disables and hides them.
  void setControlVisibleEnabled(bool on);
  /// The flash over the window; the controls appear when it has faded.
  void playCameraEffect();
  void onCameraEffectEnded();

  // ---- clicks ----

  void setOnButtonClick(ZRTouchCallback callback) { clickCallback_ = std::move(callback); }
  /// The close button hides the layer first; then the callback gets the node and the event
  /// (which may be null).
  void onButtonClick(engine::Node* node, ZRTouchEvent* event);

  // ---- parts and geometry ----

  engine::Sprite* getBackground() const { return background_.get(); }
  engine::Sprite* getSnapshotSprite() const { return snapshot_.get(); }
  engine::Sprite* getFlash() const { return flash_.get(); }
  GVToolbar* getBackKeyNode() const { return backKeyNode_.get(); }
  /// Visible width / frame picture width, and the same for heights.
  float getScaleToWidth() const { return scaleToWidth_; }
  void setScaleToWidth(float scale) { scaleToWidth_ = scale; }
  float getScaleToHeight() const { return scaleToHeight_; }
  void setScaleToHeight(float scale) { scaleToHeight_ = scale; }

  /// The buttons remember their visibility the first time the layer enters a scene.
  void onEnter() override;

 protected:
  GVSnapshotLayer() = default;
  ~GVSnapshotLayer() override;
  using ZRLayer::init;
  virtual bool init(ZRTouchCallback clickCallback);

  void placeButtons(const engine::Rect& frame, const engine::Rect& photo, float frameScaleY);

  engine::RefPtr<engine::Sprite> background_;
  engine::RefPtr<engine::Sprite> snapshot_;
  engine::RefPtr<engine::Sprite> flash_;
  engine::RefPtr<ZRButton> closeButton_;
  std::vector<engine::RefPtr<ZRButton>> buttons_;
  engine::RefPtr<GVToolbar> backKeyNode_;
  float scaleToWidth_ = 1.0f;
  float scaleToHeight_ = 1.0f;
  bool firstEnter_ = true;
  ZRTouchCallback clickCallback_;
};
