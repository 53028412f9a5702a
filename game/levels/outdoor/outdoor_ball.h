// OutdoorBall: the beach's ball with real physics, on a physics playground. Its world holds a
// walled box (a shallow V floor, two walls and a ceiling) around the visible area and the ball, a
// circle body carrying the ball's sprite; one finger at a time drags the ball with a mouse joint.
// Each frame the world steps, the sprite follows its body while it is movable, and a bounce that
// really touches the floor or a wall while the ball flies fast enough plays the bounce sound
// (never over itself). Game thread only.
#pragma once

#include <memory>

#include "engine/base/rect.h"
#include "engine/base/vec2.h"
#include "game/physics_playground.h"

namespace engine {
class Node;
}

class OutdoorBall {
 public:
  /// Box2D metres to design points.
  static constexpr float kPointsPerMetre = 32.0f;
  static constexpr float kGravity = -10.0f;  // metres / s^2
  static constexpr float kFriction = 0.1f;
  static constexpr float kRestitution = 0.3f;
  static constexpr float kDensity = 1.0f;
  /// The drag joint: its pull (times the ball's mass), stiffness (Hz) and damping ratio.
  static constexpr float kMaxForcePerKg = 500.0f;
  static constexpr float kDragFrequency = 5.0f;
  static constexpr float kDragDamping = 0.7f;
  /// A bounce sounds only when both components of the ball's speed exceed this (metres / s).
  static constexpr float kBounceSpeed = 1.0f;
  static constexpr const char* kBounceSound = "P009:ball";
  /// The bounce sound is cut off after this long, seconds.
  static constexpr float kBounceSoundSeconds = 0.5f;

  OutdoorBall();
  ~OutdoorBall();
  OutdoorBall(const OutdoorBall&) = delete;
  OutdoorBall& operator=(const OutdoorBall&) = delete;

  /// Builds the world in `area` (world space, design points: its bottom is the floor's lowest
  /// line) with the ball on `ball` at its world position, radius half its width. False (logged)
  /// for a null ball or an empty area; nothing is built then.
  bool init(engine::Node* ball, const engine::Rect& area);

  // ---- a finger on the ball ----

  /// Touch `touchId` starts a drag toward `worldPoint` (design points): a mouse joint pulls the
  /// ball there. False when a drag runs already (this finger's or another's) or the ball is gone.
  bool beginDrag(int touchId, const engine::Vec2& worldPoint);
  /// Moves the target of the touch's drag; nothing without one.
  void dragTo(int touchId, const engine::Vec2& worldPoint);
  /// Ends the touch's drag (the joint goes); nothing without one.
  void endDrag(int touchId);

  /// Steps the world by `dt` seconds of game time, puts the sprite on its body and plays the
  /// bounce sound. A ball whose sprite has left the scene loses its body (and any drag) first.
  void step(float dt);

  // ---- state ----

  bool isBuilt() const { return playground_ != nullptr; }
  bool hasBall() const { return ball_ != nullptr; }
  bool isDragging() const { return playground_ != nullptr && playground_->getJointCount() > 0; }
  PhysicsPlayground* getPlayground() const { return playground_.get(); }
  b2World* getWorld() const { return playground_ != nullptr ? playground_->getWorld() : nullptr; }
  b2Body* getBallBody() const { return ball_; }
  b2Body* getGroundBody() const {
    return playground_ != nullptr ? playground_->getGround() : nullptr;
  }
  /// Bounces that sounded so far.
  int getBounceCount() const { return bounces_; }

 private:
  /// Whether the ball's sprite is still in a scene; drops the body when it is not.
  bool keepBall();
  void playBounceSound();

  std::unique_ptr<PhysicsPlayground> playground_;
  b2Body* ball_ = nullptr;
  int bounces_ = 0;
};
