// TSnapshotLayer: the dress-up level's camera layer, built from "game/json/p008_camera.json":
// the photograph inside "layer_image", share and close buttons, and four frame choices that
// show the photograph as thumbnails behind their frame pictures.
#pragma once

#include <string>

#include "engine/base/ref_ptr.h"
#include "framework/layout/zr_layer_json_1x.h"

namespace engine {
class Sprite;
class Texture2D;
}  // namespace engine

class GVToolbar;
class ZRButton;

class TSnapshotLayer : public ZRLayerJson1x {
 public:
  /// The layout the layer is built from.
  static constexpr const char* kLayoutFile = "game/json/p008_camera.json";
  static constexpr const char* kFlashFile = "snapshotEffect.png";
  // button tags (the names of the layout's buttons are in the table of the source file)
  static constexpr int kTagFacebook = 104;
  static constexpr int kTagEmail = 102;
  static constexpr int kTagPhotos = 110;
  static constexpr int kTagFirstFrame = 1003;
  static constexpr int kTagLastFrame = 1006;
  /// The tag of a frame button's thumbnail.
  static constexpr int kTagThumbnail = 1;
  /// Milliseconds between two accepted frame choices.
  static constexpr int64_t kFrameChoiceIntervalMs = 1000;
  /// Scales of the chosen frame button and of the others.
  static constexpr float kChosenFrameScale = 0.12f;
  static constexpr float kOtherFrameScale = 0.1f;

  /// A hidden layer; every button click goes to `clickCallback`. Null (logged) when the layout
  /// cannot be read. Autoreleased.
  static TSnapshotLayer* create(ZRTouchCallback clickCallback);

  // ---- showing ----

  /// Shows the texture as the photograph, fitted into "layer_image", with the flash when
  /// `flash`. A missing or empty texture is refused (logged).
  void show(engine::Texture2D* texture, bool flash);
  /// Hides the layer; with `notify`, the callback hears of it as a tap of "close".
  void hide(bool notify);
  bool isShowing() const { return showing_; }
  /// Puts the texture into the four frame buttons as their thumbnails.
  void addCaptureTex(engine::Texture2D* texture);
  /// Enables and shows the layer, or disables and hides it.
  void setControlVisibleEnabled(bool on);
  /// The flash over the window (added to the layer's parent); the layer appears when it has
  /// faded.
  void playCameraEffect();
  void onCameraEffectEnded();

  // ---- clicks ----

  void setOnButtonClick(ZRTouchCallback callback) { clickCallback_ = std::move(callback); }
  /// "close" hides the layer first; a frame choice within 1000 ms of the last one is dropped;
  /// the chosen frame is enlarged. Then the callback gets the node and the event (may be null).
  void doButtonClick(engine::Node* node, ZRTouchEvent* event);

  engine::Sprite* getPhotoSprite() const { return photo_.get(); }
  engine::Sprite* getFlash() const { return flash_.get(); }
  GVToolbar* getBackKeyNode() const { return backKeyNode_.get(); }

 protected:
  TSnapshotLayer() = default;
  ~TSnapshotLayer() override;
  bool initWithCallback(ZRTouchCallback clickCallback);

  bool showing_ = false;
  engine::RefPtr<engine::Sprite> photo_;
  engine::RefPtr<engine::Sprite> flash_;
  engine::RefPtr<GVToolbar> backKeyNode_;
  ZRTouchCallback clickCallback_;
};
