// FramedPhoto: the camera of the levels that take framed photographs (the dress-up level, the
// outdoor level). A press captures the middle 4:3 part of the scene (1024 x 768 points) with the
// frame picture and the logo over it, and shows it in the camera layer (TSnapshotLayer); the
// first press after the layer opened also captures the scene without frame and logo for the
// layer's four frame thumbnails. A frame choice puts the chosen frame over the scene and takes
// the photograph again. The level supplies what hides and shows around a capture (its before and
// after hooks); the share, mail and album buttons stay the level base's.
#pragma once

#include <functional>

#include "engine/base/rect.h"
#include "engine/base/ref_ptr.h"
#include "engine/base/weak_ref.h"
#include "framework/zr_touch_event.h"

namespace engine {
class Node;
class Texture2D;
}  // namespace engine

class PBase;
class TSnapshotLayer;
class ZRSprite;

class FramedPhoto {
 public:
  /// The camera layer on the level.
  static constexpr int kZOrderLayer = 9000;
  /// The captured part of the scene: the width and height of a 4:3 screen, design points.
  static constexpr float kCaptureWidth = 1024.0f;
  static constexpr float kCaptureHeight = 768.0f;

  /// Run before every capture (the level's panels hidden, the frame and logo shown, the dogs
  /// paused) and after it (the frame and logo hidden again).
  struct Hooks {
    std::function<void()> before;
    std::function<void()> after;
  };

  FramedPhoto() = default;

  /// Makes the camera layer (its button clicks go to `onLayerClick`) and adds it to `level`;
  /// `frame` and `logo` are the level's sprites shown only in a photograph (either may be null).
  /// False (logged) when the layer cannot be made: the level then takes no framed photographs.
  bool init(PBase* level, ZRTouchCallback onLayerClick, ZRSprite* frame, ZRSprite* logo,
            Hooks hooks);

  // ---- the level's buttons ----

  /// The camera button: the photograph in the camera layer with the flash (and the thumbnails on
  /// the first press). False when nothing could be captured.
  bool takePhoto();
  /// A frame choice of the camera layer (`button` shows the frame picture): the frame goes over
  /// the scene and the photograph is taken again, shown without flash.
  bool chooseFrame(engine::Node* button);
  /// The camera layer closed: the thumbnails' capture is forgotten (the next photograph makes
  /// new ones).
  void forgetPlainCapture() { plainCapture_ = nullptr; }
  /// The camera layer's buttons, by tag: a frame choice (with the button sound) takes the
  /// photograph again in that frame; the close button forgets the thumbnails' capture, plays the
  /// close sound, drops the pictures no longer used and lets the level base close the layer; the
  /// mail, share and album buttons are the level base's. Other tags do nothing.
  void handleLayerClick(engine::Node* button, ZRTouchEvent* event);
  /// Drops the pictures no node uses and the engine's cached data (after the camera layer
  /// closed, its captures are no longer needed).
  static void dropUnusedPictures();

  // ---- state ----

  /// The camera layer, or null when it could not be made.
  TSnapshotLayer* getLayer() const;
  /// Whether the camera layer is showing a photograph.
  bool isShowing() const;
  /// The capture without frame and logo that the thumbnails show; null until the first photograph
  /// after the layer opened.
  engine::Texture2D* getPlainCapture() const { return plainCapture_.get(); }
  /// The captured rectangle for a window of `windowSize`, design points, world space.
  static engine::Rect captureRect(float windowWidth);

 private:
  /// The level at the screen's pixel size within the capture rectangle, or null.
  engine::Texture2D* capture();
  void setFrameVisible(bool visible);

  engine::WeakRef<PBase> level_;
  engine::WeakRef<TSnapshotLayer> layer_;
  engine::WeakRef<ZRSprite> frame_;
  engine::WeakRef<ZRSprite> logo_;
  engine::RefPtr<engine::Texture2D> plainCapture_;
  Hooks hooks_;
};
