// DZJoyStick: an on-screen analogue stick. The base picture is the sprite itself; a knob child
// follows the finger within a radius and the stick reports the unit direction from the centre
// while it is dragged and when it is let go.
#pragma once

#include <functional>
#include <string>

#include "engine/base/ref_ptr.h"
#include "engine/base/vec2.h"
#include "engine/base/weak_ref.h"
#include "engine/render/sprite.h"

namespace engine {
class Event;
class EventListenerTouchOneByOne;
class Touch;
}  // namespace engine

class DZJoyStick : public engine::Sprite {
 public:
  /// Called with the direction from the centre: a unit vector, (0, 0) at the centre.
  using DirectionCallback = std::function<void(engine::Vec2 direction)>;

  /// The sound key played while the knob is dragged.
  static constexpr const char* kGearSoundKey = "P004:move_gear";

  /// A stick from two picture files; null (logged) when either picture cannot be set up.
  static DZJoyStick* createWithFile(const std::string& baseFile, const std::string& knobFile);
  /// A stick showing what the two sprites show (their textures and rectangles); null (logged)
  /// for a missing sprite or picture.
  static DZJoyStick* createWithSprite(engine::Sprite* baseSprite, engine::Sprite* knobSprite);

  // ---- binding ----

  /// Sets the target the callbacks act for and the two callbacks, and keeps copies of all
  /// three for reBindingControl. The target is not owned.
  void bindingControl(engine::Ref* target, DirectionCallback onMove, DirectionCallback onEnd);
  /// Clears the target and the callbacks (the saved copies stay).
  void unBindingControl();
  /// Restores the target and the callbacks from the saved copies.
  void reBindingControl();
  /// The bound target, null when none (or it is gone).
  engine::Ref* getBoundTarget() const { return target_.get(); }

  /// Stops the knob's actions and moves it back to the centre in 0.1 s.
  void rebackJoyStick();

  // ---- settings ----

  /// A disabled stick ignores touches; disabling it during a drag ends the drag.
  virtual bool getDisableJoyStick() const { return disabled_; }
  virtual void setDisableJoyStick(bool disabled);
  /// While dragging, the reported and shown direction keeps y = 0.
  virtual bool getOnlyAllowX() const { return onlyAllowX_; }
  virtual void setOnlyAllowX(bool onlyAllowX) { onlyAllowX_ = onlyAllowX; }
  /// Largest distance of the knob from the centre, points.
  virtual int getRaduis() const { return raduis_; }
  virtual void setRaduis(int raduis) { raduis_ = raduis; }

  // ---- state ----

  engine::Sprite* getKnob() const { return knob_.get(); }
  /// The centre of the base in the stick's own space, points.
  engine::Vec2 getCentre() const;
  /// A touch that began on the knob is active.
  bool isDragging() const { return dragging_; }

  // ---- touch handlers (bound to the stick's listener; every one accepts a null event) ----

  virtual bool onTouchBegan(engine::Touch* touch, engine::Event* event);
  virtual void onTouchMoved(engine::Touch* touch, engine::Event* event);
  virtual void onTouchEnded(engine::Touch* touch, engine::Event* event);
  virtual void onTouchCancelled(engine::Touch* touch, engine::Event* event);

  void onEnter() override;
  void onExit() override;

 protected:
  DZJoyStick() = default;
  ~DZJoyStick() override;

  /// Shared by both initialisers once the base picture is set: places the knob, sets the radius.
  bool initKnob(engine::Sprite* knob);
  /// Moves the knob after the finger at `point` (own space) and reports the direction.
  void updateKnob(engine::Vec2 point);
  /// Ends a drag that did not finish with a release: the knob goes back, the sound stops and,
  /// with `notify`, on end hears (0, 0).
  void abandonDrag(bool notify);
  void stopGearSound();

  // settings
  bool disabled_ = false;
  bool onlyAllowX_ = false;
  int raduis_ = 0;

  // the knob, a child placed at the centre of the base
  engine::RefPtr<engine::Sprite> knob_;

  // binding
  engine::WeakRef<engine::Ref> target_;
  engine::WeakRef<engine::Ref> savedTarget_;
  DirectionCallback onMove_;
  DirectionCallback savedOnMove_;
  DirectionCallback onEnd_;
  DirectionCallback savedOnEnd_;

  // touch
  engine::RefPtr<engine::EventListenerTouchOneByOne> listener_;
  bool dragging_ = false;
  engine::Vec2 lastPoint_;  // own space, the last point the knob followed
};
