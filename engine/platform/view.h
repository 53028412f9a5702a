// View: the window (or off-screen frame) the game draws into. It maps the
// design resolution onto the frame with a resolution policy and turns the
// platform's touches (frame pixels, y down) into engine touches (design
// points, y up) delivered through the event dispatcher.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "engine/base/rect.h"
#include "engine/base/ref.h"
#include "engine/base/ref_ptr.h"
#include "engine/events/event.h"
#include "engine/events/touch.h"

namespace engine {

enum class ResolutionPolicy {
  /// Stretch each axis to fill the frame.
  ExactFit,
  /// Scale uniformly until the frame is filled; the overflowing axis is cropped.
  NoBorder,
  /// Scale uniformly until the design fits; bars fill the rest.
  ShowAll,
  FixedHeight,
  FixedWidth,
};

class View : public Ref {
 public:
  /// A view whose frame is `frameSize` pixels.
  static View* create(const std::string& name, Size frameSize);

  const std::string& getName() const { return name_; }
  /// Frame size, pixels.
  Size getFrameSize() const { return frameSize_; }
  virtual void setFrameSize(Size pixels);

  void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
  /// Design resolution, design points.
  Size getDesignResolutionSize() const { return designSize_; }
  ResolutionPolicy getResolutionPolicy() const { return policy_; }
  /// The visible part of the design area, design points.
  Size getVisibleSize() const;
  Vec2 getVisibleOrigin() const;
  /// Pixels per design point on each axis.
  float getScaleX() const { return scaleX_; }
  float getScaleY() const { return scaleY_; }
  /// Where the design area lies in the frame, pixels (y up from the frame's bottom).
  const Rect& getViewPortRect() const { return viewPortRect_; }
  /// Converts a frame position (pixels, y down from the top) to design points (y up).
  Vec2 frameToDesign(Vec2 framePixels) const;
  /// Converts design points (y up) to a frame position (pixels, y down).
  Vec2 designToFrame(Vec2 designPoint) const;

  // touches, in frame pixels with y down, as windows and phones report them;
  // ids are the platform's, mapped to small engine ids while the finger is down.

  void handleTouchesBegin(int count, const intptr_t ids[], const float xs[], const float ys[]);
  void handleTouchesMove(int count, const intptr_t ids[], const float xs[], const float ys[]);
  void handleTouchesEnd(int count, const intptr_t ids[], const float xs[], const float ys[]);
  void handleTouchesCancel(int count, const intptr_t ids[], const float xs[], const float ys[]);
  /// Delivers a key press or release.
  void handleKey(KeyCode key, bool isPressed);
  /// Ends every finger that is down (e.g. when the window loses focus).
  void cancelAllTouches();
  int activeTouchCount() const;

  // the graphics context; the headless view has none

  virtual bool isOpenGLReady() const { return false; }
  virtual void makeCurrent() {}
  virtual void swapBuffers() {}
  virtual void pollEvents() {}
  virtual bool windowShouldClose() const { return false; }
  virtual void end() {}

 protected:
  View(std::string name, Size frameSize);
  void updateDesignResolution();
  /// Tells nodes the window and visible sizes (scenes and layers start from them).
  void publishMetrics() const;

 private:
  static constexpr int kMaxTouches = 10;
  enum class Phase { Move, End, Cancel };
  void handleTouchesOther(Phase phase, int count, const intptr_t ids[], const float xs[],
                          const float ys[]);

  std::string name_;
  Size frameSize_;
  Size designSize_;
  ResolutionPolicy policy_ = ResolutionPolicy::NoBorder;
  float scaleX_ = 1.0f;
  float scaleY_ = 1.0f;
  Rect viewPortRect_;
  // touch slots: the platform id of each engine id in use
  std::array<intptr_t, kMaxTouches> slotIds_{};
  std::array<RefPtr<Touch>, kMaxTouches> slots_{};
};

}  // namespace engine
