/*
 * Rotations and transforms are checked by going there and back or by building them a second way,
 * and compared within a tolerance because float arithmetic rounds.
 */
#include <gtest/gtest.h>

#include "platform/core/Math.h"

using namespace Arena;

TEST(Math, EulerRoundTrip) {
  const Vector3 cases[] = {{0, 0, 0}, {10, 20, 30}, {80, 45, 0}, {0, 270, 15}, {350, 10, 200}};
  for (Vector3 e : cases) {
    Quaternion q = Quaternion::Euler(e);
    // The rotations are compared, not the angles, since different triples can mean the same turn:
    // 350 around x equals -10.
    Quaternion back = Quaternion::Euler(q.eulerAngles());
    EXPECT_LT(Quaternion::Angle(q, back), 0.05f) << e.x << "," << e.y << "," << e.z;
  }
}

TEST(Math, EulerOrderIsZThenXThenY) {
  // Turning forward by 90 degrees around y points it right; x first pitches it down.
  Vector3 f = Quaternion::Euler(0, 90, 0) * Vector3::forward();
  EXPECT_NEAR(f.x, 1, 1e-5);
  Vector3 d = Quaternion::Euler(90, 0, 0) * Vector3::forward();
  EXPECT_NEAR(d.y, -1, 1e-5);
  // z then x then y: equals Y * X * Z.
  Quaternion q = Quaternion::Euler(30, 60, 90);
  Quaternion r = Quaternion::AngleAxis(60, Vector3::up()) * Quaternion::AngleAxis(30, Vector3::right()) *
                 Quaternion::AngleAxis(90, Vector3::forward());
  EXPECT_LT(Quaternion::Angle(q, r), 1e-3f);
}

TEST(Math, MatrixInverse) {
  // With a scale that differs per axis, transposing the rotation part would not undo the matrix.
  Matrix4x4 m = Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(10, 20, 30), {2, 3, 4});
  Vector3 p{5, -6, 7};
  Vector3 back = m.inverse().MultiplyPoint3x4(m.MultiplyPoint3x4(p));
  EXPECT_NEAR(back.x, p.x, 1e-4);
  EXPECT_NEAR(back.y, p.y, 1e-4);
  EXPECT_NEAR(back.z, p.z, 1e-4);
}
