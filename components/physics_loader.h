// PhysicsLoader: body shapes for Box2D read from shape property lists (polygons and circles with
// their material and collision filter), kept by body name and attached to physics bodies as
// fixtures on request. One loader serves the whole game.
#pragma once

#include <box2d/box2d.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/value.h"
#include "engine/base/vec2.h"

/// One fixture of a body: the definition handed to Box2D (its shape points into `shape`) and
/// the game's callback value.
struct PhysicsFixtureRecord {
  /// Material, sensor flag, filter and shape; the user data is always empty.
  b2FixtureDef fixture;
  /// The shape `fixture.shape` points at, owned by the record.
  std::unique_ptr<b2Shape> shape;
  /// "userdataCbValue" of the file, 0 when absent.
  int callbackValue = 0;
  /// The collision filter the file gives ("filter_categoryBits", "filter_maskBits",
  /// "filter_groupIndex"), and whether it gives one at all (any of the three keys).
  b2Filter fileFilter;
  bool hasFileFilter = false;
};

/// The fixtures of one body in file order, and its anchor point.
struct PhysicsBodyRecord {
  std::vector<std::unique_ptr<PhysicsFixtureRecord>> fixtures;
  /// "anchorpoint" as read (content-size units, not scaled by the ratio).
  engine::Vec2 anchorPoint;
};

class PhysicsLoader {
 public:
  /// Largest coordinate or radius accepted, metres: far beyond any toy, and small enough that
  /// Box2D's area and mass sums stay finite.
  static constexpr float kMaxExtentMetres = 100000.0f;

  /// The process-wide loader, made on first use. Game thread only.
  static PhysicsLoader* getInstance();

  PhysicsLoader() = default;
  PhysicsLoader(const PhysicsLoader&) = delete;
  PhysicsLoader& operator=(const PhysicsLoader&) = delete;

  // ---- reading shape files ----

  /// Reads a shape file (found through the file utilities) and adds its bodies, replacing
  /// bodies of the same name. False (logged) when the file is missing, is no shape file or has
  /// no usable "ptm_ratio"; bad shapes inside are skipped with a line naming the body.
  bool addShapesWithFile(const std::string& file);
  /// The same for property-list text; `name` names it in log lines.
  bool addShapesWithString(std::string_view text, const std::string& name);
  /// The same for a dictionary already read.
  bool addShapesWithDictionary(const engine::ValueMap& dictionary, const std::string& name);

  // ---- using the shapes ----

  /// Creates one fixture on `body` for every fixture record of the named body, in order, each
  /// with the given collision filter in place of the file's. False (logged) for a null body or
  /// an unknown name.
  bool addFixturesToBody(b2Body* body, const std::string& name, uint16_t categoryBits,
                         uint16_t maskBits, int16_t groupIndex);
  /// The same with the collision filter the file gives each fixture, or Box2D's default filter
  /// (category 1, every mask bit, group 0: it collides with everything) for a fixture the file
  /// gives none.
  bool addFixturesToBody(b2Body* body, const std::string& name);
  /// The named body's anchor point; (0, 0) (logged) for an unknown name.
  engine::Vec2 getAnchorPointForShape(const std::string& name) const;
  /// Points per metre of the last file read (0 before any).
  float getPtmRatio() const { return ptmRatio_; }

  /// The record of a body, null when unknown.
  const PhysicsBodyRecord* getBody(const std::string& name) const;
  bool hasShape(const std::string& name) const { return getBody(name) != nullptr; }
  /// Names of the bodies held, in name order.
  std::vector<std::string> getShapeNames() const;
  size_t getShapeCount() const { return bodies_.size(); }

  /// Frees every body record with its fixtures and shapes.
  void reset();

 private:
  /// The named body's records when fixtures can be attached to `body` now; null (logged) when
  /// not.
  PhysicsBodyRecord* attachableBody(b2Body* body, const std::string& name);
  std::unique_ptr<PhysicsBodyRecord> readBody(const std::string& bodyName,
                                              const engine::Value& body, float ratio) const;

  float ptmRatio_ = 0.0f;
  std::map<std::string, std::unique_ptr<PhysicsBodyRecord>, std::less<>> bodies_;
};
