// PhysicsLoader: reading shape property lists into fixture records and attaching them to
// bodies. Box2D aborts on polygons it cannot build (too few or too many vertices, points in a
// line, a vanishing area) and on bodies whose inertia comes out non-positive, so every shape is
// checked here the way Box2D will see it before it is kept.
#include "components/physics_loader.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "engine/base/log.h"
#include "engine/platform/file_utils.h"
#include "engine/render/plist_reader.h"

using engine::Value;
using engine::ValueMap;
using engine::ValueVector;
using engine::Vec2;

namespace {

// Box2D refuses polygons whose area is at or below its epsilon; this keeps clear of rounding.
constexpr double kMinPolygonArea = 1e-6;
// A shape's own inertia per unit mass must stay well above what float rounding loses when
// Box2D moves the body's inertia from the origin to its centre of mass (|c|^2 times this).
constexpr double kMinInertiaToOffset = 1e-5;
// Densities above this (kg per square metre) overflow Box2D's mass sums.
constexpr float kMaxDensity = 1e6f;

// "{x, y}" with two finite numbers; the braces are required.
std::optional<Vec2> parsePoint(const Value& value) {
  // Only text is read as a point; a number or nested array in this place counts as unreadable.
  if (value.getType() != Value::Type::String) return std::nullopt;
  std::string text = value.asString();
  // Each mark is searched for from the one before it, so they must come in order: "{1, 2}" has
  // them at 0, 2 and 5, leaving "1" and " 2". In "{{1,2}}" the first part is "{1", which the
  // number check below refuses.
  size_t open = text.find('{');
  size_t comma = text.find(',', open == std::string::npos ? 0 : open);
  size_t close = text.find('}', comma == std::string::npos ? 0 : comma);
  if (open == std::string::npos || comma == std::string::npos || close == std::string::npos)
    return std::nullopt;
  std::string xs = text.substr(open + 1, comma - open - 1);
  std::string ys = text.substr(comma + 1, close - comma - 1);
  char* end = nullptr;
  // strtof skips leading blanks and leaves end at the first character it did not use. An end still
  // at the start means no number was there, and anything but blanks after the number, as in "1x",
  // refuses the point.
  float x = std::strtof(xs.c_str(), &end);
  if (end == xs.c_str()) return std::nullopt;
  while (*end == ' ' || *end == '\t')
    ++end;
  if (*end != '\0') return std::nullopt;
  float y = std::strtof(ys.c_str(), &end);
  if (end == ys.c_str()) return std::nullopt;
  while (*end == ' ' || *end == '\t')
    ++end;
  if (*end != '\0') return std::nullopt;
  // strtof also accepts "inf" and "nan" and turns overflowing numbers into infinity, so parsing
  // alone does not prove the values finite.
  if (!std::isfinite(x) || !std::isfinite(y)) return std::nullopt;
  return Vec2{x, y};
}

// A number of the file as a float; 0 when it is not finite or beyond a float's range.
float readFloat(const Value& value) {
  // The range is tested on the double because narrowing a value beyond a float's range is
  // undefined. Callers rely on the 0: as a ratio it refuses the whole file, as a radius it skips
  // the circle.
  double d = value.asDouble();
  if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(FLT_MAX)) return 0.0f;
  return static_cast<float>(d);
}

// Takes metres, after the division by the ratio: a finite point over a tiny ratio can still become
// infinite.
bool withinExtent(const b2Vec2& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) &&
         std::fabs(v.x) <= PhysicsLoader::kMaxExtentMetres &&
         std::fabs(v.y) <= PhysicsLoader::kMaxExtentMetres;
}

// The hull Box2D's b2PolygonShape::Set builds: points closer than half the linear slop are
// welded, then gift wrapping from the rightmost point. Returns the hull's point count.
int box2dHull(const std::vector<b2Vec2>& input, std::vector<b2Vec2>* hullOut) {
  std::vector<b2Vec2> ps;
  const float weld = (0.5f * b2_linearSlop) * (0.5f * b2_linearSlop);
  for (const b2Vec2& v : input) {
    bool unique = true;
    for (const b2Vec2& p : ps) {
      // Squared distances are compared, so no root is needed. A point is tested only against
      // points already kept, so the first of a close cluster stays and input order matters.
      if (b2DistanceSquared(v, p) < weld) {
        unique = false;
        break;
      }
    }
    if (unique) ps.push_back(v);
  }
  const int n = static_cast<int>(ps.size());
  // The hull is left unwritten here; the caller must look at the count before using it.
  if (n < 3) return n;
  int i0 = 0;
  float x0 = ps[0].x;
  for (int i = 1; i < n; ++i) {
    float x = ps[static_cast<size_t>(i)].x;
    // The rightmost point, and the lowest among equals, is certain to be a corner of the hull. For
    // the square (0,0), (1,0), (1,1), (0,1) the walk starts at (1,0).
    if (x > x0 || (x == x0 && ps[static_cast<size_t>(i)].y < ps[static_cast<size_t>(i0)].y)) {
      i0 = i;
      x0 = x;
    }
  }
  std::vector<int> hull;
  int ih = i0;
  for (;;) {
    // Ends a walk that never returns to its start; the caller takes 0 as a degenerate polygon.
    if (static_cast<int>(hull.size()) > n) return 0;  // cannot happen with finite points
    hull.push_back(ih);
    int ie = 0;
    for (int j = 1; j < n; ++j) {
      if (ie == ih) {
        ie = j;
        continue;
      }
      b2Vec2 r = ps[static_cast<size_t>(ie)] - ps[static_cast<size_t>(ih)];
      b2Vec2 v = ps[static_cast<size_t>(j)] - ps[static_cast<size_t>(ih)];
      float c = b2Cross(r, v);
      // A negative cross product puts j to the right of the edge towards ie, so j is the better
      // next corner. From (1,0) in the unit square, candidate (0,0) gives way to (1,1), since -1 *
      // 1 - 0 * 0 is below 0. The hull therefore runs counterclockwise, which keeps the area
      // positive later.
      if (c < 0.0f) ie = j;
      // Among points in one line the farthest wins, so points in the middle of an edge drop out.
      // Three points in a line leave a hull of two, which the caller refuses.
      if (c == 0.0f && v.LengthSquared() > r.LengthSquared()) ie = j;
    }
    ih = ie;
    if (ie == i0) break;
  }
  hullOut->clear();
  for (int index : hull)
    hullOut->push_back(ps[static_cast<size_t>(index)]);
  return static_cast<int>(hull.size());
}

// Area, centroid and inertia about the centroid per unit density of a convex polygon, in
// double precision.
struct PolygonMass {
  // The centroid is in the same coordinates as the hull. With an area of 0 or less only the area
  // is meaningful.
  double area = 0.0;
  double cx = 0.0;
  double cy = 0.0;
  double inertiaAboutCentroid = 0.0;
};

// Sums a fan of triangles that share the first vertex. The hull must not be empty and must run
// counterclockwise. The unit square gives area 1, centroid (0.5, 0.5) and inertia 2/3 about its
// corner, so 2/3 - 1 * 0.5 = 1/6 about the centroid.
PolygonMass polygonMass(const std::vector<b2Vec2>& hull) {
  PolygonMass m;
  // Working relative to the first vertex keeps digits that would cancel out for a small polygon
  // far from the origin.
  const double sx = static_cast<double>(hull[0].x), sy = static_cast<double>(hull[0].y);
  double ix = 0.0;
  for (size_t i = 0; i < hull.size(); ++i) {
    double x1 = static_cast<double>(hull[i].x) - sx, y1 = static_cast<double>(hull[i].y) - sy;
    // The index wraps to close the outline. The edges that touch the first vertex add nothing, as
    // one of their ends is (0, 0) here.
    const b2Vec2& next = hull[(i + 1) % hull.size()];
    double x2 = static_cast<double>(next.x) - sx, y2 = static_cast<double>(next.y) - sy;
    // Twice the signed area of the triangle; its centroid is the sum of its corners over 3,
    // weighted below by the area.
    double d = x1 * y2 - y1 * x2;
    double tri = 0.5 * d;
    m.area += tri;
    m.cx += tri * (x1 + x2) / 3.0;
    m.cy += tri * (y1 + y2) / 3.0;
    ix += (0.25 / 3.0) * d * (x1 * x1 + x2 * x1 + x2 * x2 + y1 * y1 + y2 * y1 + y2 * y2);
  }
  if (m.area <= 0.0) return m;
  m.cx /= m.area;
  m.cy /= m.area;
  // ix is about the reference vertex; move it to the centroid.
  m.inertiaAboutCentroid = ix - m.area * (m.cx * m.cx + m.cy * m.cy);
  // The shift back to the hull's coordinates must come last, because the inertia step needs the
  // centroid relative to the first vertex.
  m.cx += sx;
  m.cy += sy;
  return m;
}

}  // namespace

PhysicsLoader* PhysicsLoader::getInstance() {
  // The object is never deleted, so its records stay usable even while other statics are destroyed
  // at exit.
  static PhysicsLoader* instance = new PhysicsLoader();  // lives for the process
  return instance;
}

bool PhysicsLoader::addShapesWithFile(const std::string& file) {
  auto& files = engine::FileUtils::shared();
  std::string path = files.fullPathForFilename(file);
  if (path.empty() || !files.isFileExist(path)) {
    engine::logWarning("PhysicsLoader: %s: %s", file.c_str(), "the shape file is missing");
    return false;
  }
  Value root;
  if (!engine::PlistReader::readFile(path, &root)) return false;  // the reader logged why
  if (root.getType() != Value::Type::Map) {
    engine::logWarning("PhysicsLoader: %s: %s", file.c_str(), "not a dictionary");
    return false;
  }
  return addShapesWithDictionary(root.asMap(), file);
}

bool PhysicsLoader::addShapesWithString(std::string_view text, const std::string& name) {
  Value root;
  if (!engine::PlistReader::readString(text, &root, name)) return false;
  if (root.getType() != Value::Type::Map) {
    engine::logWarning("PhysicsLoader: %s: %s", name.c_str(), "not a dictionary");
    return false;
  }
  return addShapesWithDictionary(root.asMap(), name);
}

bool PhysicsLoader::addShapesWithDictionary(const ValueMap& dictionary, const std::string& name) {
  auto metadata = dictionary.find("metadata");
  const Value* ratioValue =
      metadata != dictionary.end() ? metadata->second.find("ptm_ratio") : nullptr;
  // A missing ratio and an unusable one both end up as 0 and share the refusal below.
  float ratio = ratioValue != nullptr ? readFloat(*ratioValue) : 0.0f;
  // Every vertex is divided by the ratio: without a positive one there is no shape at all.
  if (ratio <= 0.0f) {
    engine::logWarning("PhysicsLoader: %s: %s", name.c_str(),
                       "\"ptm_ratio\" is missing or not above 0; no body is read");
    return false;
  }
  auto bodies = dictionary.find("bodies");
  if (bodies == dictionary.end() || bodies->second.getType() != Value::Type::Map) {
    engine::logWarning("PhysicsLoader: %s: %s", name.c_str(), "\"bodies\" is not a dictionary");
    return false;
  }
  // Stored only after both checks, so a refused dictionary leaves the earlier ratio and bodies as
  // they were.
  ptmRatio_ = ratio;
  for (const auto& [bodyName, body] : bodies->second.asMap()) {
    std::unique_ptr<PhysicsBodyRecord> record = readBody(bodyName, body, ratio);
    // A body read again replaces the old record, which frees its fixtures and shapes.
    bodies_[bodyName] = std::move(record);
  }
  return true;
}

// The result is never null: a body without usable shapes still gets a record, so its name is known
// and attaching it succeeds with no fixtures.
std::unique_ptr<PhysicsBodyRecord> PhysicsLoader::readBody(const std::string& bodyName,
                                                           const Value& body, float ratio) const {
  auto record = std::make_unique<PhysicsBodyRecord>();
  const char* bodyText = bodyName.c_str();
  if (const Value* anchor = body.find("anchorpoint")) {
    // An unreadable anchor keeps the record's default without a log line.
    if (std::optional<Vec2> point = parsePoint(*anchor)) record->anchorPoint = *point;
  }
  const Value* fixtures = body.find("fixtures");
  if (fixtures == nullptr) return record;
  for (const Value& entry : fixtures->asVector()) {
    if (entry.getType() != Value::Type::Map) continue;
    b2FixtureDef def;
    // The casts keep the low 16 bits: 65535 and -1 both set every mask bit, while 65536 becomes 0.
    def.filter.categoryBits = static_cast<uint16>(entry["filter_categoryBits"].asInt());
    def.filter.maskBits = static_cast<uint16>(entry["filter_maskBits"].asInt());
    def.filter.groupIndex = static_cast<int16>(entry["filter_groupIndex"].asInt());
    // The presence of the keys decides, not their values, so a file that writes 0 for all three
    // still has its own filter.
    const bool hasFileFilter = entry.find("filter_categoryBits") != nullptr ||
                               entry.find("filter_maskBits") != nullptr ||
                               entry.find("filter_groupIndex") != nullptr;
    def.friction = std::max(0.0f, readFloat(entry["friction"]));
    def.restitution = std::max(0.0f, readFloat(entry["restitution"]));
    float density = readFloat(entry["density"]);
    if (density < 0.0f || density > kMaxDensity) {
      engine::logWarning("PhysicsLoader: body %s: density %g is out of range; 0 is used", bodyText,
                         static_cast<double>(density));
      density = 0.0f;
    }
    def.density = density;
    def.isSensor = entry["isSensor"].asBool();
    const Value* callback = entry.find("userdataCbValue");
    int callbackValue = callback != nullptr && !callback->isNull() ? callback->asInt() : 0;
    std::string type = entry["fixture_type"].asString();
    // One fixture record per accepted shape, all with this entry's material and filter.
    auto addFixture = [&](std::unique_ptr<b2Shape> shape) {
      auto fixture = std::make_unique<PhysicsFixtureRecord>();
      fixture->fixture = def;
      fixture->callbackValue = callbackValue;
      fixture->fileFilter = def.filter;
      fixture->hasFileFilter = hasFileFilter;
      fixture->shape = std::move(shape);
      // The pointer comes from the record because the parameter is empty after the move. The
      // record owns the shape, so both last equally long.
      fixture->fixture.shape = fixture->shape.get();
      record->fixtures.push_back(std::move(fixture));
    };

    if (type == "POLYGON") {
      int index = -1;
      for (const Value& polygon : entry["polygons"].asVector()) {
        // Counted before any skip, so the logged number is the polygon's zero-based place in the
        // file.
        ++index;
        const ValueVector& pointTexts = polygon.asVector();
        const size_t count = pointTexts.size();
        if (count < 3 || count > static_cast<size_t>(b2_maxPolygonVertices)) {
          engine::logWarning(
              "PhysicsLoader: body %s: polygon %d has %zu vertices (3 to %d allowed); skipped",
              bodyText, index, count, b2_maxPolygonVertices);
          continue;
        }
        std::vector<b2Vec2> vertices;
        bool readable = true;
        for (const Value& text : pointTexts) {
          std::optional<Vec2> point = parsePoint(text);
          // With a ratio of 32, "{64, 16}" becomes (2, 0.5) metres. The (0, 0) for an unreadable
          // point is never kept.
          b2Vec2 v = point ? b2Vec2(point->x / ratio, point->y / ratio) : b2Vec2(0.0f, 0.0f);
          if (!point || !withinExtent(v)) {
            // One bad vertex drops the whole polygon; leaving out just that vertex would change
            // its outline.
            readable = false;
            break;
          }
          vertices.push_back(v);
        }
        if (!readable) {
          engine::logWarning(
              "PhysicsLoader: body %s: polygon %d has a vertex that is no point in range; "
              "skipped",
              bodyText, index);
          continue;
        }
        std::vector<b2Vec2> hull;
        int hullCount = box2dHull(vertices, &hull);
        PolygonMass mass = hullCount >= 3 ? polygonMass(hull) : PolygonMass{};
        double offset2 = mass.cx * mass.cx + mass.cy * mass.cy;
        // The area is tested before it is used as a divisor. The last test refuses small shapes
        // far from the body's origin: a 1 m square has 1/6 per unit mass, so it fails from about
        // 129 m away.
        if (hullCount < 3 || mass.area <= kMinPolygonArea ||
            mass.inertiaAboutCentroid / mass.area <= kMinInertiaToOffset * offset2) {
          engine::logWarning("PhysicsLoader: body %s: polygon %d is degenerate; skipped", bodyText,
                             index);
          continue;
        }
        auto shape = std::make_unique<b2PolygonShape>();
        // Set gets the original vertices, since it welds and wraps them itself, and it copies
        // them, so the local vector may go.
        shape->Set(vertices.data(), static_cast<int32>(vertices.size()));
        addFixture(std::move(shape));
      }
    } else if (type == "CIRCLE") {
      const Value& circle = entry["circle"];
      float radius = readFloat(circle["radius"]) / ratio;
      std::optional<Vec2> position = parsePoint(circle["position"]);
      // Unlike a polygon vertex, an unreadable position does not skip the shape: the circle sits
      // at the body's origin.
      b2Vec2 centre =
          position ? b2Vec2(position->x / ratio, position->y / ratio) : b2Vec2(0.0f, 0.0f);
      double offset2 = static_cast<double>(centre.x) * static_cast<double>(centre.x) +
                       static_cast<double>(centre.y) * static_cast<double>(centre.y);
      double r = static_cast<double>(radius);
      // The negated comparison also refuses NaN. A disc's inertia per unit mass is half its
      // squared radius: at 0.1 m that is 0.005, so the circle fails from about 22 m off the
      // origin.
      if (!(radius > 0.0f) || radius > kMaxExtentMetres || !withinExtent(centre) ||
          0.5 * r * r <= kMinInertiaToOffset * offset2) {
        engine::logWarning("PhysicsLoader: body %s: circle of radius %g is degenerate; skipped",
                           bodyText, static_cast<double>(radius));
        continue;
      }
      auto shape = std::make_unique<b2CircleShape>();
      shape->m_radius = radius;
      shape->m_p = centre;
      addFixture(std::move(shape));
    }
    // Any other fixture type adds no fixture.
  }
  return record;
}

PhysicsBodyRecord* PhysicsLoader::attachableBody(b2Body* body, const std::string& name) {
  if (body == nullptr) {
    engine::logWarning("PhysicsLoader: %s: %s", name.c_str(), "no physics body to attach to");
    return nullptr;
  }
  auto it = bodies_.find(name);
  if (it == bodies_.end()) {
    engine::logWarning("PhysicsLoader: %s: %s", name.c_str(), "no such body was loaded");
    return nullptr;
  }
  // Box2D locks the world during a step, contact callbacks included, so callers there must put off
  // attaching until the step ends. The null check above has to come before this call.
  if (body->GetWorld()->IsLocked()) {
    engine::logWarning("PhysicsLoader: %s: %s", name.c_str(),
                       "the world is stepping; fixtures cannot be added now");
    return nullptr;
  }
  return it->second.get();
}

bool PhysicsLoader::addFixturesToBody(b2Body* body, const std::string& name, uint16_t categoryBits,
                                      uint16_t maskBits, int16_t groupIndex) {
  PhysicsBodyRecord* record = attachableBody(body, name);
  if (record == nullptr) return false;
  for (const auto& fixture : record->fixtures) {
    // The filter is written into the stored record and stays there after the call. The other
    // overload is unaffected because it reads the separate file filter.
    fixture->fixture.filter.categoryBits = categoryBits;
    fixture->fixture.filter.maskBits = maskBits;
    fixture->fixture.filter.groupIndex = groupIndex;
    // Box2D clones the shape and copies the definition's values, so one record can serve many
    // bodies.
    body->CreateFixture(&fixture->fixture);
  }
  return true;
}

bool PhysicsLoader::addFixturesToBody(b2Body* body, const std::string& name) {
  PhysicsBodyRecord* record = attachableBody(body, name);
  if (record == nullptr) return false;
  for (const auto& fixture : record->fixtures) {
    // Works on a copy so the stored filter is untouched; the copied definition still points at the
    // record's shape.
    b2FixtureDef def = fixture->fixture;
    def.filter = fixture->hasFileFilter ? fixture->fileFilter : b2Filter();
    body->CreateFixture(&def);
  }
  return true;
}

engine::Vec2 PhysicsLoader::getAnchorPointForShape(const std::string& name) const {
  const PhysicsBodyRecord* body = getBody(name);
  if (body == nullptr) {
    engine::logWarning("PhysicsLoader: %s: %s", name.c_str(), "no such body was loaded");
    return {};
  }
  return body->anchorPoint;
}

// The pointer is valid until the loader is reset or a body of the same name is read again.
const PhysicsBodyRecord* PhysicsLoader::getBody(const std::string& name) const {
  auto it = bodies_.find(name);
  return it != bodies_.end() ? it->second.get() : nullptr;
}

std::vector<std::string> PhysicsLoader::getShapeNames() const {
  std::vector<std::string> names;
  names.reserve(bodies_.size());
  for (const auto& entry : bodies_)
    names.push_back(entry.first);
  return names;
}

void PhysicsLoader::reset() {
  // Fixtures already attached keep their own cloned shapes. The ratio is not cleared and still
  // reports the last file read.
  bodies_.clear();
}
