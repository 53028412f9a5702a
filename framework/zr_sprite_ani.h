// ZRSpriteAni: a ZRSprite that plays a frame-by-frame animation made from a numbered series of
// picture files ("walk0001.png", "walk0002.png" ...).
#pragma once

#include <string>

#include "engine/base/ref_ptr.h"
#include "engine/render/animation.h"
#include "framework/zr_sprite.h"

namespace engine {
class FiniteTimeAction;
}

class ZRSpriteAni : public ZRSprite {
 public:
  /// The action tag every animation this sprite plays carries.
  static constexpr int kAniActionTag = 1331;

  /// A sprite showing the file's picture (autoreleased), null when it cannot be loaded.
  static ZRSpriteAni* create(const std::string& file);

  /// Builds the animation from `count` files named prefix + (first + i) padded to `digits`
  /// digits + ".png": `delayPerUnit` seconds a frame, `loops` times; `restoreOriginalFrame`
  /// puts the picture shown before back at the end. Stops what runs. Files that cannot be
  /// loaded are left out (logged).
  void initAni(const std::string& prefix, int count, float delayPerUnit, unsigned loops,
               bool restoreOriginalFrame, int first, int digits);
  /// Plays the built animation, for ever when `loop`, backwards when `reverse`; `restoreFirst`
  /// shows the sprite's own picture before. Does nothing before initAni.
  void playAni(bool loop, bool restoreFirst, bool reverse);
  /// Plays a caller-made action in place of the built animation.
  void playAni(engine::FiniteTimeAction* action, bool restoreFirst);
  /// Stops the animation; `restore` shows the sprite's own picture again.
  void stopAni(bool restore);
  /// Shows the sprite's own picture (its file), keeping anchor, colour, opacity and program.
  void restoreToOriginalFrame();
  /// Whether the animation action runs.
  bool isAniPlaying() const;
  engine::Animation* getAnimation() const { return animation_.get(); }

 protected:
  ZRSpriteAni() = default;
  ~ZRSpriteAni() override;

  engine::RefPtr<engine::Animation> animation_;
};
