// Matrix products, inverses and rectangle bounds.
#include <gtest/gtest.h>

#include "engine/base/mat4.h"

namespace engine {
namespace {

// Checks `Mat4` through its effect on points and rectangles, comparing results within small
// tolerances because the arithmetic is in floats. A point sent through a matrix and its inverse
// must return, a matrix without an inverse must say so, and two routes to the same inverse must
// agree.
TEST(Mat4, InverseUndoesTranslateRotateScale) {
  Mat4 t = Mat4::translation(10, -4) * Mat4::rotationZ(0.7f) * Mat4::scaling(2, 3);
  bool ok = false;
  Mat4 inv = t.inverted(&ok);
  ASSERT_TRUE(ok);
  Vec2 p{5, 7};
  Vec2 back = inv.transformPoint(t.transformPoint(p));
  EXPECT_NEAR(back.x, 5, 1e-4);
  EXPECT_NEAR(back.y, 7, 1e-4);
}

TEST(Mat4, SingularMatrixReportsFailure) {
  bool ok = true;
  // An x scale of 0 can't be undone. `ok` starts as true, so the false must come from the call.
  Mat4 inv = Mat4::scaling(0, 1).inverted(&ok);
  EXPECT_FALSE(ok);
  EXPECT_TRUE(inv.isIdentity());
}

TEST(Mat4, TransformRectGivesAxisAlignedBounds) {
  // Turned by 45 degrees, the corners reach x from -7.071 to 7.071 and y from 0 to 14.142.
  Rect r = transformRect({0, 0, 10, 10}, Mat4::rotationZ(3.14159265f / 4));
  EXPECT_NEAR(r.size.width, 14.142f, 1e-3);
  EXPECT_NEAR(r.origin.x, -7.071f, 1e-3);
  EXPECT_NEAR(r.origin.y, 0.0f, 1e-3);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

TEST(Mat4, AffineFastPathsAgreeWithTheGeneralForm) {
  // A tiny z translation forces the general path; the results must agree.
  Mat4 a = Mat4::translation(3, 4) * Mat4::rotationZ(0.3f) * Mat4::scaling(2, -1.5f);
  Mat4 b = Mat4::translation(-7, 2) * Mat4::rotationZ(-1.1f);
  // Neither matrix mixes z with x and y, so the shift leaves the 2D results unchanged.
  Mat4 a3 = a * Mat4::translation(0, 0, 1e-3f);
  Mat4 fast = (a * b).inverted();
  Mat4 general = (a3 * b).inverted();
  for (Vec2 p : {Vec2{0, 0}, Vec2{10, -3}, Vec2{-5, 8}}) {
    Vec2 f = fast.transformPoint(p), g = general.transformPoint(p);
    EXPECT_NEAR(f.x, g.x, 1e-3);
    EXPECT_NEAR(f.y, g.y, 1e-3);
  }
}

}  // namespace
}  // namespace engine
