// PhysicsPlayground: a Box2D world for toys a finger can grab and throw (the bath's rubber toys,
// the outdoor ball). It steps at a fixed rate whatever the frame rate, so the same touches move
// the toys the same way on any machine; its dynamic bodies carry scene nodes, which are put on
// their bodies after every update; and each drag joint belongs to the touch that made it, so one
// finger never moves or lets go of another finger's toy. Positions are design points in world
// space on the scene's side and metres on the world's side, one ratio between the two.
#pragma once

#include <box2d/box2d.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "engine/base/ref_ptr.h"
#include "engine/base/vec2.h"

namespace engine {
class Node;
}

/// How a PhysicsPlayground's world steps.
struct PhysicsPlaygroundOptions {
  /// Metres per second squared.
  b2Vec2 gravity{0.0f, -10.0f};
  /// Design points per metre.
  float pointsPerMetre = 32.0f;
  /// The length of one step of the world, seconds: it always advances by whole steps.
  float stepSeconds = 1.0f / 60.0f;
  int velocityIterations = 8;
  int positionIterations = 1;
  /// Steps one update may take at most: after a stall (the game in the background) the world
  /// goes on from where it was instead of racing to catch up.
  int maxStepsPerUpdate = 4;
};

/// How a finger's joint pulls its body.
struct PhysicsJointOptions {
  /// The joint's largest force is this times the body's mass (newtons per kilogram).
  float forcePerKilogram = 500.0f;
  /// Springiness of the pull, hertz, and its damping ratio (0 none, 1 critical).
  float frequencyHertz = 5.0f;
  float dampingRatio = 0.7f;
  /// The body still collides with the ground it is pulled against.
  bool collideConnected = true;
};

class PhysicsPlayground {
 public:
  using Options = PhysicsPlaygroundOptions;
  using JointOptions = PhysicsJointOptions;

  explicit PhysicsPlayground(const Options& options = {}, const JointOptions& joint = {});
  /// Destroys the world with every joint and body, and lets go of the nodes.
  ~PhysicsPlayground();
  PhysicsPlayground(const PhysicsPlayground&) = delete;
  PhysicsPlayground& operator=(const PhysicsPlayground&) = delete;

  // ---- the world ----

  b2World* getWorld() const { return world_.get(); }
  /// The static body at the origin: walls and floors, the other end of every drag joint.
  b2Body* getGround() const { return ground_; }
  float getPointsPerMetre() const { return options_.pointsPerMetre; }
  const Options& getOptions() const { return options_; }
  b2Vec2 toMetres(const engine::Vec2& worldPoint) const;
  engine::Vec2 toPoints(const b2Vec2& metres) const;
  /// Edges of the ground from point to point (world space, design points), back to the first
  /// point when `closed`.
  void addGroundEdges(const std::vector<engine::Vec2>& worldPoints, bool closed);

  // ---- bodies carrying nodes ----

  /// A body of `definition` placed where the node is in the world (its position and turn); the
  /// node follows it and is retained while the body lives. Null for a null node, a node
  /// without a parent or a node that has a body already.
  b2Body* addNodeBody(engine::Node* node, b2BodyDef definition);
  /// The node a body carries, or null.
  engine::Node* getNode(const b2Body* body) const;
  /// The body a node follows, or null.
  b2Body* getBody(const engine::Node* node) const;
  /// Destroys the body with its joints (their touches hold nothing any more) and lets go of its
  /// node.
  void removeBody(b2Body* body);
  /// Which nodes are put on their bodies after an update (every node when none is set).
  void setFollowFilter(std::function<bool(const engine::Node*)> filter) {
    followFilter_ = std::move(filter);
  }

  // ---- fingers ----

  /// Touch `touchId` takes hold of `body` at `worldPoint`: a mouse joint from the ground, its
  /// target there, and the body woken. False (nothing made) for a null or static body, or a
  /// touch that holds a body already.
  bool grab(int touchId, b2Body* body, const engine::Vec2& worldPoint);
  /// Moves the target of the touch's own joint; false when the touch holds nothing.
  bool drag(int touchId, const engine::Vec2& worldPoint);
  /// Destroys the touch's own joint; false when it held nothing.
  bool release(int touchId);
  /// Destroys every joint.
  void releaseAll();
  bool isHolding(int touchId) const { return joints_.count(touchId) > 0; }
  int getJointCount() const { return static_cast<int>(joints_.size()); }
  /// The touch's joint, or null.
  b2MouseJoint* getJoint(int touchId) const;
  /// The body the touch holds, or null.
  b2Body* getHeldBody(int touchId) const;

  // ---- time ----

  /// Advances the world by `seconds` of game time in whole steps (what is left over waits for
  /// the next update), then puts the following nodes on their bodies. Returns the steps taken.
  int update(float seconds);
  /// Puts every following node on its body: its position in its parent's space and its turn.
  void syncNodes();
  /// Steps taken since the world was made.
  long getStepCount() const { return stepCount_; }

 private:
  class JointWatcher;
  struct Carried {
    b2Body* body = nullptr;
    engine::RefPtr<engine::Node> node;
  };

  /// Forgets the joint when Box2D destroys it with its body.
  void forgetJoint(const b2Joint* joint);

  Options options_;
  JointOptions jointOptions_;
  std::unique_ptr<JointWatcher> watcher_;
  std::unique_ptr<b2World> world_;
  b2Body* ground_ = nullptr;
  std::vector<Carried> carried_;
  /// Touch id -> its joint.
  std::map<int, b2MouseJoint*> joints_;
  std::function<bool(const engine::Node*)> followFilter_;
  /// Game time not yet stepped, seconds.
  float pending_ = 0.0f;
  long stepCount_ = 0;
};
