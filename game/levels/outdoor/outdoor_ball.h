// OutdoorBall: the beach's ball with real physics. A Box2D world with gravity holds a walled box
// (a shallow V floor, two walls and a ceiling) around the visible area and the ball, a circle
// body carrying the ball's sprite; a finger drags the ball with a mouse joint. Each frame the
// world steps, every sprite follows its body, and a bounce that really touches the floor or a
// wall while the ball flies fast enough plays the bounce sound (never over itself).
// Game thread only.
#pragma once

#include <memory>

#include "engine/base/rect.h"
#include "engine/base/vec2.h"
#include "engine/base/weak_ref.h"

class b2Body;
class b2MouseJoint;
class b2World;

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
  static constexpr int kVelocityIterations = 8;
  static constexpr int kPositionIterations = 1;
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

  /// Starts a drag toward `worldPoint` (design points): a mouse joint pulls the ball there.
  /// False when a drag runs already or the ball is gone.
  bool beginDrag(const engine::Vec2& worldPoint);
  /// Moves the target of a running drag; nothing without one.
  void dragTo(const engine::Vec2& worldPoint);
  /// Ends a drag (the joint goes); nothing without one.
  void endDrag();

  /// Steps the world by `dt` seconds, puts every sprite on its body and plays the bounce sound.
  /// A ball whose sprite has left the scene loses its body (and any drag) first.
  void step(float dt);

  // ---- state ----

  bool isBuilt() const { return world_ != nullptr; }
  bool hasBall() const { return ball_ != nullptr; }
  bool isDragging() const { return joint_ != nullptr; }
  b2World* getWorld() const { return world_.get(); }
  b2Body* getBallBody() const { return ball_; }
  b2Body* getGroundBody() const { return ground_; }
  /// Bounces that sounded so far.
  int getBounceCount() const { return bounces_; }

 private:
  /// Whether the ball's sprite is still in a scene; drops the body when it is not.
  bool keepBall();
  void syncSprites();
  void playBounceSound();

  std::unique_ptr<b2World> world_;
  b2Body* ground_ = nullptr;
  b2Body* ball_ = nullptr;
  b2MouseJoint* joint_ = nullptr;
  engine::WeakRef<engine::Node> ballNode_;
  int bounces_ = 0;
};
