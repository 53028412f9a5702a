// Bezier path files: property lists of points (anchor and two control points each) and
// curves (lists of point indices), turned into move actions or evenly spaced points.
#include <cmath>

#include "engine/actions/bezier_to.h"
#include "engine/actions/instant_actions.h"
#include "engine/base/log.h"
#include "framework/utils/zr_utils.h"
#include "framework/utils/zr_utils_internal.h"

namespace {

/// More points than these, for one segment or for one file, can only come from a broken file.
constexpr int kMaxPointsPerSegment = 100000;
// Checked between segments rather than per point, so the real total can pass this by as much as
// one segment's worth of points.
constexpr size_t kMaxPointsPerFile = 1000000;

// Weighted sum of the four points on a cubic curve. The weights add up to 1: at t = 0.5 they are
// 0.125, 0.375, 0.375 and 0.125. At t = 0 the result is p0, at t = 1 it is p3.
engine::Vec2 cubicAt(engine::Vec2 p0, engine::Vec2 p1, engine::Vec2 p2, engine::Vec2 p3, float t) {
  float u = 1.0f - t;
  return p0 * (u * u * u) + p1 * (3.0f * u * u * t) + p2 * (3.0f * u * t * t) + p3 * (t * t * t);
}

/// Reads one point: anchor, incoming control and outgoing control, split at the first "|"
/// and the next one after it. Missing parts stay at the origin.
ZRBezierPoint parsePoint(std::string_view text) {
  ZRBezierPoint point;
  size_t first = text.find('|');
  // Without a first bar there is no second one either. The early return also matters for the
  // `first + 1` below, which would wrap around to 0 on npos.
  size_t second = first == std::string_view::npos ? first : text.find('|', first + 1);
  std::string_view anchor = text.substr(0, first);
  ZRUtils::parsePositionString(anchor, &point.endPosition.x, &point.endPosition.y);
  if (first == std::string_view::npos) return point;
  std::string_view incoming = text.substr(
      first + 1, second == std::string_view::npos ? std::string_view::npos : second - first - 1);
  ZRUtils::parsePositionString(incoming, &point.controlPoint1.x, &point.controlPoint1.y);
  if (second == std::string_view::npos) return point;
  // Everything after the second bar goes to the parser, including further bars if the text has
  // them.
  ZRUtils::parsePositionString(text.substr(second + 1), &point.controlPoint2.x,
                               &point.controlPoint2.y);
  return point;
}

}  // namespace

// Fills both lists from the file's dictionary. They are cleared before the checks, so a false
// return caused by a missing array leaves them empty, not holding an earlier file's data. True
// means both arrays were there; single curves may still have been skipped, and either list may be
// empty.
bool ZRUtils::parseBezierPaths(const engine::Value& root, const std::string& name,
                               std::vector<ZRBezierPoint>* points,
                               std::vector<std::vector<int>>* curves) {
  if (points == nullptr || curves == nullptr) return false;
  points->clear();
  curves->clear();
  const engine::Value* pointList = root.find("points");
  const engine::Value* curveList = root.find("curves");
  if (pointList == nullptr || pointList->getType() != engine::Value::Type::Vector) {
    engine::logWarning("%s: %s", name.c_str(), "\"points\" is missing or not an array");
    return false;
  }
  if (curveList == nullptr || curveList->getType() != engine::Value::Type::Vector) {
    engine::logWarning("%s: %s", name.c_str(), "\"curves\" is missing or not an array");
    return false;
  }
  // Points come first because the curves are checked against their number. Each entry adds exactly
  // one point, whatever its text, so an index in a curve equals the position in the file.
  for (const engine::Value& entry : pointList->asVector())
    points->push_back(parsePoint(entry.asString()));
  int curveNumber = 0;
  for (const engine::Value& entry : curveList->asVector()) {
    std::vector<int> indices;
    parseIntString(entry.asString(), indices);
    // One bad index drops the whole curve, since bezierCurveRecords and bezierActions index the
    // points without a check of their own. A curve with no indices passes and is kept as an empty
    // list.
    bool isValid = true;
    for (int index : indices)
      if (index < 0 || static_cast<size_t>(index) >= points->size()) isValid = false;
    if (isValid) {
      curves->push_back(std::move(indices));
    } else {
      // The number is zero-based and counts skipped curves too, so it is the position in the file,
      // not in the output list.
      engine::logWarning("%s: curve %d names a point that does not exist; curve skipped",
                         name.c_str(), curveNumber);
    }
    ++curveNumber;
  }
  return true;
}

namespace zr_utils_detail {

// Replaces each index by a copy of its point. Curves and their order are kept one to one. The
// indices must already be in range, as parseBezierPaths ensures.
std::vector<std::vector<ZRBezierPoint>> bezierCurveRecords(
    const std::vector<ZRBezierPoint>& points, const std::vector<std::vector<int>>& curves) {
  std::vector<std::vector<ZRBezierPoint>> out;
  for (const auto& curve : curves) {
    std::vector<ZRBezierPoint>& records = out.emplace_back();
    for (int index : curve)
      records.push_back(points[static_cast<size_t>(index)]);
  }
  return out;
}

// Builds one action list per curve: a Place at the first point, then a BezierTo for each further
// index. The duration applies to each segment, not to the curve: four indices and a duration of 2
// give one Place and three moves of 2 each. An empty curve gives an empty list.
std::vector<std::vector<engine::RefPtr<engine::FiniteTimeAction>>> bezierActions(
    const std::vector<ZRBezierPoint>& points, const std::vector<std::vector<int>>& curves,
    float duration, bool closed) {
  std::vector<std::vector<engine::RefPtr<engine::FiniteTimeAction>>> out;
  for (const auto& curve : curves) {
    auto& actions = out.emplace_back();
    for (size_t j = 0; j < curve.size(); ++j) {
      const ZRBezierPoint& point = points[static_cast<size_t>(curve[j])];
      if (j == 0) {
        actions.emplace_back(engine::Place::create(point.endPosition));
        continue;
      }
      engine::BezierConfig move;
      // When closed, the last index of a curve only marks the closing move; its value does not
      // affect the target. A curve of one point never gets here, because j == 0 is handled above.
      if (closed && j + 1 == curve.size()) {
        // The closing segment: from the last point of the file back to point 0.
        move.endPosition = points.front().endPosition;
        move.controlPoint1 = points.back().controlPoint2;
        move.controlPoint2 = points.front().controlPoint1;
      } else {
        // The neighbour is found by file order, not by the curve's order. With five points in the
        // file, a move to point 0 takes its first control from point 4.
        size_t i = static_cast<size_t>(curve[j]);
        // The point before i in the file; point 0 comes after the last one, as on a loop.
        const ZRBezierPoint& previous = points[i > 0 ? i - 1 : points.size() - 1];
        move.endPosition = point.endPosition;
        move.controlPoint1 = previous.controlPoint2;
        move.controlPoint2 = point.controlPoint1;
      }
      actions.emplace_back(engine::BezierTo::create(duration, move));
    }
  }
  return out;
}

// Each curve gets a list, even when it stays empty, so the output positions match the input. Fewer
// than two points make no segment and therefore an empty list.
std::vector<std::vector<engine::Vec2>> bezierPointLists(
    const std::vector<std::vector<ZRBezierPoint>>& curves, float spacing, int steps) {
  std::vector<std::vector<engine::Vec2>> out;
  size_t total = 0;
  for (const auto& curve : curves) {
    std::vector<engine::Vec2>& list = out.emplace_back();
    if (curve.size() < 2) continue;
    for (size_t j = 1; j < curve.size(); ++j) {
      // The break leaves only this curve. Since the total is then over the limit, each later curve
      // stops here at once and receives just its last anchor.
      if (total + list.size() > kMaxPointsPerFile) {
        engine::logWarningOnce("bezier-file-too-long", "readBezierPonitsFromPlist: %s %d",
                               "too many points for the spacing, stopped at",
                               static_cast<int>(kMaxPointsPerFile));
        break;
      }
      // Appends the segment's start but not its end. The end is the start of the next segment, so
      // joints are not doubled.
      ZRUtils::getPointVector(list, curve[j - 1].endPosition, curve[j - 1].controlPoint2,
                              curve[j].controlPoint1, curve[j].endPosition, spacing, steps);
    }
    // No segment writes its own end point, so the curve's final anchor is added here once.
    list.push_back(curve.back().endPosition);
    total += list.size();
  }
  return out;
}

}  // namespace zr_utils_detail

std::vector<std::vector<ZRBezierPoint>> ZRUtils::preReadBezierPlist(const std::string& file) {
  std::vector<ZRBezierPoint> points;
  std::vector<std::vector<int>> curves;
  if (!zr_utils_detail::loadBezierFile(file, &points, &curves)) return {};
  return zr_utils_detail::bezierCurveRecords(points, curves);
}

std::vector<std::vector<engine::RefPtr<engine::FiniteTimeAction>>> ZRUtils::readBezierActionPlist(
    const std::string& file, float duration, bool closed) {
  std::vector<ZRBezierPoint> points;
  std::vector<std::vector<int>> curves;
  if (!zr_utils_detail::loadBezierFile(file, &points, &curves)) return {};
  return zr_utils_detail::bezierActions(points, curves, duration, closed);
}

// A file that can't be loaded arrives as an empty curve list and so gives an empty result.
std::vector<std::vector<engine::Vec2>> ZRUtils::readBezierPonitsFromPlist(const std::string& file,
                                                                          float spacing,
                                                                          int steps) {
  return zr_utils_detail::bezierPointLists(preReadBezierPlist(file), spacing, steps);
}

// Appends to `points` without clearing it. The points are even in t, not exactly in distance, so
// gaps differ where the curve runs faster. An estimated length of 100 with spacing 30 gives 3.33,
// cut to n = 3: points at t = 0, 1/3 and 2/3.
void ZRUtils::getPointVector(std::vector<engine::Vec2>& points, engine::Vec2 start,
                             engine::Vec2 control1, engine::Vec2 control2, engine::Vec2 end,
                             float spacing, int steps) {
  if (!(spacing >= 1.0f)) spacing = 1.0f;  // also catches NaN
  // The first sample is the start itself and adds no length, so a single step would measure 0 and
  // yield no points.
  if (steps < 2) steps = 2;
  // The length is estimated over `steps` chords from the start; the last piece, up to the
  // end point, is not counted.
  float length = 0.0f;
  engine::Vec2 previous = start;
  float t = 0.0f;
  float dt = 1.0f / static_cast<float>(steps);
  // On a straight, evenly paced segment of length 100, ten steps sample t = 0 to 0.9 and measure
  // about 90. More steps bring the estimate closer.
  for (int k = 0; k < steps; ++k) {
    engine::Vec2 p = cubicAt(start, control1, control2, end, t);
    length += p.distance(previous);
    previous = p;
    t += dt;
  }
  float count = length / spacing;
  if (!(count >= 1.0f)) return;  // shorter than the spacing, or not a number
  if (count > static_cast<float>(kMaxPointsPerSegment)) {
    engine::logWarningOnce("bezier-too-long", "getPointVector: %s %d",
                           "segment too long for its spacing, points capped at",
                           kMaxPointsPerSegment);
    // Capped while still a float: converting an infinite or too large float to int is undefined.
    count = static_cast<float>(kMaxPointsPerSegment);
  }
  // At least 1 after the check above, so the division below is defined.
  int n = static_cast<int>(count);
  t = 0.0f;
  dt = 1.0f / static_cast<float>(n);
  for (int k = 0; k < n; ++k) {
    points.push_back(cubicAt(start, control1, control2, end, t));
    t += dt;
  }
}
