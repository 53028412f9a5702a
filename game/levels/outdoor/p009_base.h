// P009_Base: what every outdoor scene shares: the row of five scene buttons (the current one
// lit), the dog and her puppy reacting to a tap, and the camera taking framed photographs. The
// outdoor level has no goal: it is left through the level menu or replaced by another scene.
#pragma once

#include <string>

#include "engine/base/ref_ptr.h"
#include "framework/layout/zr_layer_json.h"
#include "framework/zr_button.h"
#include "framework/zr_layer.h"
#include "framework/zr_sprite.h"
#include "game/dog_model.h"
#include "game/framed_photo.h"
#include "game/p_base.h"

namespace engine {
class Scene;
}

class P009_Base : public PBase {
 public:
  static constexpr const char* kBaseLayoutFile = "game/json/p009_base.json";
  static constexpr int kSceneCount = 5;
  /// The scene whose dog and puppy float (space).
  static constexpr int kSpaceScene = 5;
  /// The scene whose dog and puppy shiver (snow).
  static constexpr int kSnowScene = 4;

  // ---- layout node names ----

  static constexpr const char* kNodeButtons = "layer_btn";
  static constexpr const char* kSceneImageFormat = "scene_%d_image";
  static constexpr const char* kSceneClickFormat = "scene_%d_click";
  static constexpr const char* kNodeDog = "layer_dog";
  static constexpr const char* kNodePuppy = "layer_puppy";
  static constexpr const char* kNodeCamera = "camera";
  static constexpr const char* kNodeFrame = "rahmen";
  static constexpr const char* kNodeLogo = "logo";
  /// The lit look of a scene button: its file name with this suffix.
  static constexpr const char* kLitSuffix = "_";
  static constexpr const char* kLitExtra = "1";

  // ---- animations and sounds ----

  static constexpr const char* kAniDown = "aniDown";
  static constexpr const char* kAniShiver = "aniShiver";
  static constexpr const char* kAniFloat = "aniFloat";
  static constexpr const char* kAniIdle = "aniIdle";
  static constexpr const char* kSoundSwitch = "Common:button2";
  static constexpr const char* kSoundShiver = "General:dog_cry";
  static constexpr const char* kSoundCamera = "Common:camera";
  static constexpr const char* kSoundButton = "Common:button";
  static constexpr const char* kSoundClose = "Common:close";
  static constexpr const char* kSoundSunshine = "P009:sunshine";
  static constexpr const char* kSoundForest = "P009:forest";
  static constexpr float kSunshineSeconds = 16.0f;
  static constexpr float kForestSeconds = 13.0f;

  // ---- sizes, places and times ----

  static constexpr float kDogScale = 0.58f;
  static constexpr float kPuppyScale = 0.78f;
  /// The camera button's distance from the visible left edge, design points.
  static constexpr float kCameraFromLeft = 80.0f;
  static constexpr float kSwitchFadeSeconds = 1.0f;
  /// Weightless: the first shift of the dog (left) and the puppy (right), the drift and its time.
  static constexpr float kFloatShift = 30.0f;
  static constexpr float kFloatDriftSeconds = 2.0f;

  // ---- the level base ----

  int getGameNumber() const override { return kGameOutdoor; }
  void gameStart() override { started_ = true; }
  void onEnterTransitionDidFinish() override;
  /// The level base's hook, then the scene buttons and the camera hidden.
  void onSnapshotBefore() override;
  /// The level base's hook, then the scene buttons and the camera back, the dogs moving again.
  void onSnapshotClosed() override;

  // ---- building ----

  void initButton();
  void initDogAndPuppy();
  void initCameraButton();

  // ---- touches ----

  bool doSceneTouchAble(engine::Node* node, ZRTouchEvent* event);
  void doSceneTouchEnded(engine::Node* node, ZRTouchEvent* event);
  void doDogClick(engine::Node* node, ZRTouchEvent* event);
  void doCameraClick(engine::Node* node, ZRTouchEvent* event);
  void doSnapshotClick(engine::Node* node, ZRTouchEvent* event);
  /// Before every capture: the level's hook, the frame and logo shown, the dogs paused.
  void onSnapshotBefore2();
  /// The camera layer closed: the dogs move again.
  void onSnapshotClosed2();

  // ---- state ----

  int getSceneNumber() const { return sceneNumber_; }
  bool isSwitched() const { return switched_; }
  bool isStarted() const { return started_; }
  bool isLeavingBySwitch() const { return leavingBySwitch_; }
  ZRLayerJson* getBaseLayout() const { return baseLayout_.get(); }
  DogModel* getDog() const { return dog_.get(); }
  DogModel* getPuppy() const { return puppy_.get(); }
  ZRLayer* getSceneClick(int scene) const;
  FramedPhoto& getPhoto() { return photo_; }
  /// The scene the buttons make; the outdoor level supplies it.
  virtual engine::Scene* makeSwitchedScene(int scene) = 0;

  friend class PBase;

 protected:
  P009_Base(int sceneNumber, bool switched) : sceneNumber_(sceneNumber), switched_(switched) {}
  ~P009_Base() override;
  bool init() override;

  /// A node of the scene layout (or, with `base`, the shared layout), or null (logged).
  template <class T>
  T* sceneNode(const std::string& name, bool base = false) const;
  /// Every panel of `layout` stands on its anchor point, as the layouts place them.
  static void placePanelsOnAnchors(ZRLayerJson* layout);
  /// A node name of the layouts: `format` with its "%d" replaced by `number`.
  static std::string nodeName(const char* format, int number);
  /// The model's reaction to a tap on its place.
  void reactToTap(DogModel* model, ZRLayer* place, bool puppy);
  void setFrameVisible(bool visible);

  int sceneNumber_ = 1;
  bool switched_ = false;
  bool leavingBySwitch_ = false;
  bool started_ = false;
  engine::RefPtr<ZRLayerJson> baseLayout_;
  engine::RefPtr<ZRLayer> buttons_;
  engine::RefPtr<ZRButton> camera_;
  engine::RefPtr<ZRSprite> frame_;
  engine::RefPtr<ZRSprite> logo_;
  engine::RefPtr<DogModel> dog_;
  engine::RefPtr<DogModel> puppy_;
  engine::RefPtr<ZRLayer> dogPlace_;
  engine::RefPtr<ZRLayer> puppyPlace_;
  engine::Vec2 puppyHome_;
  FramedPhoto photo_;
};
