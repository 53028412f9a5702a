// ZRUtils: Bezier path files read into points, curves and move actions.
#pragma once

#include <string>
#include <vector>

#include "engine/actions/bezier_by.h"
#include "engine/base/ref_ptr.h"
#include "engine/base/value.h"
#include "engine/base/vec2.h"

namespace engine {
class FiniteTimeAction;
}

/// A point of a Bezier path file: `endPosition` is the anchor, `controlPoint1` the incoming
/// control point and `controlPoint2` the outgoing one (design points).
using ZRBezierPoint = engine::BezierConfig;

namespace ZRUtils {

// ---- Bezier path files ----

/// The curves of a path file, each the list of its points in curve order.
std::vector<std::vector<ZRBezierPoint>> preReadBezierPlist(const std::string& file);
/// One action list per curve: a placement, then one Bezier move of `duration` seconds per
/// further point; with `closed` the last move returns to point 0. Run each as a sequence.
std::vector<std::vector<engine::RefPtr<engine::FiniteTimeAction>>> readBezierActionPlist(
    const std::string& file, float duration, bool closed);
/// One list of evenly spaced points (`spacing` design points apart) per curve.
std::vector<std::vector<engine::Vec2>> readBezierPonitsFromPlist(const std::string& file,
                                                                 float spacing, int steps);
/// Appends points of one cubic segment, about `spacing` apart along it (its end excluded).
void getPointVector(std::vector<engine::Vec2>& points, engine::Vec2 start, engine::Vec2 control1,
                    engine::Vec2 control2, engine::Vec2 end, float spacing, int steps);
/// The points ("points") and curves ("curves", lists of point indices) of a path read into
/// a value; `name` names it in log lines. False (logged) when a key is missing or malformed.
bool parseBezierPaths(const engine::Value& root, const std::string& name,
                      std::vector<ZRBezierPoint>* points, std::vector<std::vector<int>>* curves);

}  // namespace ZRUtils
