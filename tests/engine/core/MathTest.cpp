/*
 * Tests the engine's matrix, quaternion and vector helpers directly, without entities. TMatrix is
 * a plain row-major 4x4 grid of floats with the translation in row 3. Its operations
 * post-multiply, so each call works in the matrix's current axes. TQuaternion works on four loose
 * floats, with w first, writing into a TMatrix or into out parameters, while TVector holds three
 * components. Results are compared within TOL unless exact values are expected.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/TMatrix.h"
#include "engine/core/TQuaternion.h"
#include "engine/core/TVector.h"

namespace {

// The default tolerance, used unless a chain of rotations needs 1e-4.
constexpr float TOL = 1e-5f;

// Checks only the upper 3x3 block and leaves row and column 3 to the callers.
void ExpectIdentity3x3(const TMatrix& m) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(m.grid[i][j], i == j ? 1.0f : 0.0f, TOL) << i << "," << j;
}

// A default TMatrix is all zeros, so the identity has to be loaded explicitly.
TMatrix Identity() {
  TMatrix m;
  m.LoadIdentity();
  return m;
}

}  // namespace

TEST(TMatrix, NewMatrixIsAllZerosAndIsExactlySixteenFloats) {
  TMatrix m;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_EQ(m.grid[i][j], 0.0f);
  // No padding and no other members, so Data() can be read as sixteen floats in a row.
  EXPECT_EQ(sizeof(TMatrix), 16 * sizeof(float));
  // Element (i, j) at position 4i + j.
  m.grid[2][1] = 7.0f;
  // 4 * 2 + 1 = 9.
  EXPECT_EQ(m.Data()[9], 7.0f);
}

TEST(TMatrix, TranslateAfterIdentityWritesTheTranslationRow) {
  TMatrix m = Identity();
  EXPECT_EQ(m.Translate(1, 2, 3), 0);
  EXPECT_EQ(m.grid[3][0], 1.0f);
  EXPECT_EQ(m.grid[3][1], 2.0f);
  EXPECT_EQ(m.grid[3][2], 3.0f);
  EXPECT_EQ(m.grid[3][3], 1.0f);
  ExpectIdentity3x3(m);
}

TEST(TMatrix, TranslateFollowsTheCurrentAxes) {
  TMatrix m = Identity();
  m.Scale(2, 3, 4);
  m.Translate(1, 1, 1);
  // Translating by 1, 1, 1 after a scale of 2, 3, 4 moves along the scaled axes.
  EXPECT_FLOAT_EQ(m.grid[3][0], 2.0f);
  EXPECT_FLOAT_EQ(m.grid[3][1], 3.0f);
  EXPECT_FLOAT_EQ(m.grid[3][2], 4.0f);
}

TEST(TMatrix, ScaleLeavesTranslationAndLastColumnAlone) {
  TMatrix m = Identity();
  m.Translate(5, 6, 7);
  m.grid[0][3] = 9.0f;
  // The scale touches only the axis rows, not the translation row or grid[0][3].
  m.Scale(2, 3, 4);
  EXPECT_EQ(m.grid[0][0], 2.0f);
  EXPECT_EQ(m.grid[1][1], 3.0f);
  EXPECT_EQ(m.grid[2][2], 4.0f);
  EXPECT_EQ(m.grid[3][0], 5.0f);
  EXPECT_EQ(m.grid[3][2], 7.0f);
  EXPECT_EQ(m.grid[0][3], 9.0f);
  EXPECT_EQ(m.grid[3][3], 1.0f);
}

TEST(TMatrix, MultiplyNeverWritesTheLastColumn) {
  TMatrix m = Identity();
  m.grid[0][3] = 5.0f;
  m.grid[2][3] = -2.0f;
  TMatrix n = Identity();
  n.RotateYaw(30);
  n.Translate(1, 2, 3);
  n.grid[1][3] = 8.0f;
  // Only columns 0 to 2 are computed, so n's 8 in column 3 is not carried over and m's own column
  // 3 stays.
  m.Multiply(n);
  EXPECT_EQ(m.grid[0][3], 5.0f);
  EXPECT_EQ(m.grid[1][3], 0.0f);
  EXPECT_EQ(m.grid[2][3], -2.0f);
  EXPECT_EQ(m.grid[3][3], 1.0f);
}

TEST(TMatrix, MultiplyIsPostMultiplication) {
  // T(1,2,3) * Ry(90) built step by step equals T(1,2,3).Multiply(Ry(90)).
  TMatrix stepwise = Identity();
  stepwise.Translate(1, 2, 3);
  stepwise.RotateYaw(90);
  TMatrix rot = Identity();
  rot.RotateYaw(90);
  TMatrix product = Identity();
  product.Translate(1, 2, 3);
  // Multiplying by a yaw matrix matches RotateYaw, which shows that each call right-multiplies.
  product.Multiply(rot);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(product.grid[i][j], stepwise.grid[i][j], TOL);
  // And the other way round the translation is rotated.
  TMatrix other = rot;
  TMatrix trans = Identity();
  trans.Translate(1, 2, 3);
  // The translation is taken in the yawed axes: 1, 2, 3 becomes x = 3 and z = -1.
  other.Multiply(trans);
  EXPECT_NEAR(other.grid[3][0], 3.0f, TOL);
  EXPECT_NEAR(other.grid[3][1], 2.0f, TOL);
  EXPECT_NEAR(other.grid[3][2], -1.0f, TOL);
}

TEST(TMatrix, YawNinetyMapsZToX) {
  TMatrix m = Identity();
  m.Rotate(0, 90, 0);
  // Row 2 is the image of the z axis, which a yaw of 90 turns to +x.
  EXPECT_NEAR(m.grid[2][0], 1.0f, TOL);
  EXPECT_NEAR(m.grid[2][1], 0.0f, TOL);
  EXPECT_NEAR(m.grid[2][2], 0.0f, TOL);
  // Row 0, the image of the x axis, turns to -z.
  EXPECT_NEAR(m.grid[0][2], -1.0f, TOL);
  EXPECT_NEAR(m.grid[0][0], 0.0f, TOL);
}

TEST(TMatrix, SingleRotationsTurnTheRightAxes) {
  TMatrix pitch = Identity();
  pitch.RotatePitch(90);  // y towards z
  EXPECT_NEAR(pitch.grid[1][2], 1.0f, TOL);
  EXPECT_NEAR(pitch.grid[2][1], -1.0f, TOL);
  TMatrix roll = Identity();
  roll.RotateRoll(90);  // x towards y
  EXPECT_NEAR(roll.grid[0][1], 1.0f, TOL);
  EXPECT_NEAR(roll.grid[1][0], -1.0f, TOL);
}

TEST(TMatrix, RotateIsYawThenPitchThenRoll) {
  const float p = 30, y = 50, r = 70;
  TMatrix combined = Identity();
  combined.Rotate(p, y, r);
  TMatrix manual = Identity();
  manual.RotateYaw(y);
  manual.RotatePitch(p);
  manual.RotateRoll(r);
  // Exact equality is expected, so Rotate has to perform these same three steps with the same
  // float results.
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_EQ(combined.grid[i][j], manual.grid[i][j]);

  // Any other order differs when two angles are non-zero.
  auto differs = [&](const TMatrix& other) {
    // The largest absolute difference in the 3x3 block from combined, which must exceed 1e-3.
    float d = 0;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) d = std::max(d, std::fabs(other.grid[i][j] - combined.grid[i][j]));
    return d > 1e-3f;
  };
  TMatrix pyr = Identity();
  pyr.RotatePitch(p);
  pyr.RotateYaw(y);
  pyr.RotateRoll(r);
  EXPECT_TRUE(differs(pyr));
  TMatrix ryp = Identity();
  ryp.RotateRoll(r);
  ryp.RotateYaw(y);
  ryp.RotatePitch(p);
  EXPECT_TRUE(differs(ryp));

  // Even with roll at 0, two non-zero angles are enough to make the order matter.
  TMatrix two = Identity();
  two.Rotate(40, 20, 0);
  TMatrix swapped = Identity();
  swapped.RotatePitch(40);
  swapped.RotateYaw(20);
  EXPECT_GT(std::fabs(two.grid[2][0] - swapped.grid[2][0]) + std::fabs(two.grid[0][1] - swapped.grid[0][1]),
            1e-3f);
}

TEST(TMatrix, RollIsAppliedFirstToAPoint) {
  // Rotate(0, 90, 90): x is rolled to y, then yaw leaves y alone.
  TMatrix m = Identity();
  // With pitch 0, the result is Ry(90) applied after Rz(90).
  m.Rotate(0, 90, 90);
  EXPECT_NEAR(m.grid[0][0], 0.0f, TOL);
  EXPECT_NEAR(m.grid[0][1], 1.0f, TOL);
  EXPECT_NEAR(m.grid[0][2], 0.0f, TOL);
}

TEST(TMatrix, InverseOfATranslationNegatesIt) {
  TMatrix m = Identity();
  m.Translate(3, -4, 5);
  // The translation row is negated exactly, and the rotation block stays the identity.
  TMatrix inv = m.Inverse();
  EXPECT_EQ(inv.grid[3][0], -3.0f);
  EXPECT_EQ(inv.grid[3][1], 4.0f);
  EXPECT_EQ(inv.grid[3][2], -5.0f);
  EXPECT_EQ(inv.grid[3][3], 1.0f);
  TMatrix product = m;
  // m times its inverse brings the translation back to 0.
  product.Multiply(inv);
  ExpectIdentity3x3(product);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(product.grid[3][k], 0.0f, TOL);
}

TEST(TMatrix, InverseOfARigidTransformUndoesIt) {
  TMatrix m = Identity();
  m.Translate(1, 2, 3);
  m.Rotate(20, 30, 40);
  m.grid[0][3] = 7.0f;  // never copied into the inverse
  TMatrix inv = m.Inverse();
  EXPECT_EQ(inv.grid[0][3], 0.0f);
  EXPECT_EQ(inv.grid[1][3], 0.0f);
  EXPECT_EQ(inv.grid[2][3], 0.0f);
  // Cleared so that m is a pure rigid transform again before the product is formed.
  m.grid[0][3] = 0.0f;
  TMatrix product = inv;
  // Multiplying the inverse by m gives the identity back within 1e-4.
  product.Multiply(m);
  ExpectIdentity3x3(product);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(product.grid[3][k], 0.0f, 1e-4f);
}

TEST(TMatrix, CopyAndOverwriteCopyAllSixteen) {
  TMatrix m;
  for (int i = 0; i < 16; ++i) m.Data()[i] = float(i + 1);
  // Copy returns a new matrix, Overwrite fills o in place, and both take every element.
  TMatrix c = m.Copy();
  TMatrix o;
  o.Overwrite(m);
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(c.Data()[i], float(i + 1));
    EXPECT_EQ(o.Data()[i], float(i + 1));
  }
}

TEST(TQuaternion, IdentityQuaternionGivesTheIdentityRotation) {
  TMatrix m;
  m.grid[3][0] = 4.0f;  // untouched elements keep their values
  // The rotation block and grid[3][3] are written, while grid[3][0] keeps the 4 and grid[0][3]
  // keeps its 0.
  TQuaternion::QuatToMat(1, 0, 0, 0, m);
  ExpectIdentity3x3(m);
  EXPECT_EQ(m.grid[3][3], 1.0f);
  EXPECT_EQ(m.grid[3][0], 4.0f);
  EXPECT_EQ(m.grid[0][3], 0.0f);
}

TEST(TQuaternion, NearZeroElementsAreSnappedToExactlyZero) {
  TMatrix m;
  // A quarter turn about x: its cosine terms come out of the float maths not exactly 0 and are
  // snapped to 0.
  TQuaternion::QuatToMat(0.7071068f, 0.7071068f, 0, 0, m);
  EXPECT_FLOAT_EQ(m.grid[1][2], -1.0f);
  EXPECT_FLOAT_EQ(m.grid[2][1], 1.0f);
  EXPECT_EQ(m.grid[1][1], 0.0f);
  EXPECT_EQ(m.grid[2][2], 0.0f);
  EXPECT_FLOAT_EQ(m.grid[0][0], 1.0f);
  // Snapping applies to all sixteen elements, also those QuatToMat does not write.
  TMatrix n;
  n.grid[3][0] = 0.00005f;
  n.grid[0][3] = 0.0001f;  // not strictly inside: kept
  TQuaternion::QuatToMat(1, 0, 0, 0, n);
  EXPECT_EQ(n.grid[3][0], 0.0f);
  EXPECT_EQ(n.grid[0][3], 0.0001f);
}

TEST(TQuaternion, QuatToEulerReadsPublicAngles) {
  // Outputs start at -1 so the exact 0 values show that they were written.
  float pitch = -1, yaw = -1, roll = -1;
  TQuaternion::QuatToEuler(1, 0, 0, 0, pitch, yaw, roll);
  EXPECT_EQ(pitch, 0.0f);
  EXPECT_EQ(yaw, 0.0f);
  EXPECT_EQ(roll, 0.0f);
  // grid[2][0] = 2(xz - wy) = -1 for (h, 0, h, 0): yaw -90 (local z maps to -x).
  const float h = std::sqrt(0.5f);
  TQuaternion::QuatToEuler(h, 0, h, 0, pitch, yaw, roll);
  EXPECT_NEAR(yaw, -90.0f, 1e-3f);
  EXPECT_NEAR(pitch, 0.0f, 1e-3f);
  EXPECT_NEAR(roll, 0.0f, 1e-3f);
}

TEST(TQuaternion, SlerpOfNearlyEqualQuaternionsCopiesA) {
  float c0 = 9, c1 = 9, c2 = 9, c3 = 9;
  // The inputs differ by 0.0005 and 0.0009. Slerp treats them as equal, returns 1 and copies a
  // unchanged.
  EXPECT_EQ(TQuaternion::Slerp(1, 0.2f, 0.3f, 0.4f, 1.0005f, 0.2f, 0.3009f, 0.4f, c0, c1, c2, c3, 0.5f),
            1);
  EXPECT_EQ(c0, 1.0f);
  EXPECT_EQ(c1, 0.2f);
  EXPECT_EQ(c2, 0.3f);
  EXPECT_EQ(c3, 0.4f);
}

TEST(TQuaternion, SlerpOfOppositeQuaternionsGivesA) {
  const float a[4] = {0.5f, 0.5f, -0.5f, 0.5f};
  for (float t : {0.0f, 0.3f, 1.0f}) {
    float c[4];
    // Opposite quaternions give a back for every t, even at t = 1, and the return value is 0.
    EXPECT_EQ(TQuaternion::Slerp(a[0], a[1], a[2], a[3], -a[0], -a[1], -a[2], -a[3], c[0], c[1], c[2],
                                 c[3], t),
              0);
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(c[k], a[k], 1e-6f) << t;
  }
}

TEST(TQuaternion, SlerpHalfwayBetweenIdentityAndAQuarterTurn) {
  const float h = std::sqrt(0.5f);
  float c[4];
  // Halfway between the identity and a quarter turn about y is an eighth turn: w = cos 22.5 and y
  // = sin 22.5.
  EXPECT_EQ(TQuaternion::Slerp(1, 0, 0, 0, h, 0, h, 0, c[0], c[1], c[2], c[3], 0.5f), 0);
  EXPECT_NEAR(c[0], std::cos(22.5 * M_PI / 180), 1e-5);
  EXPECT_NEAR(c[2], std::sin(22.5 * M_PI / 180), 1e-5);
  // Orthogonal quaternions (cosom 0) flip B.
  EXPECT_EQ(TQuaternion::Slerp(1, 0, 0, 0, 0, 1, 0, 0, c[0], c[1], c[2], c[3], 1.0f), 0);
  EXPECT_NEAR(c[0], 0.0f, 1e-6f);
  EXPECT_NEAR(c[1], -1.0f, 1e-6f);
}

TEST(TVector, PitchAndYawTable) {
  // Up is pitch -90 in the public frame, and a vector along +x has yaw -90.
  EXPECT_FLOAT_EQ(TVector::VectorPitch(0, 1, 0), -90.0f);
  EXPECT_EQ(TVector::VectorPitch(1, 0, 0), 0.0f);
  EXPECT_FLOAT_EQ(TVector::VectorPitch(0, -1, 0), 90.0f);
  EXPECT_FLOAT_EQ(TVector::VectorPitch(0, -1, 1), 45.0f);
  EXPECT_EQ(TVector::VectorYaw(0, 0, 1), 0.0f);
  EXPECT_FLOAT_EQ(TVector::VectorYaw(1, 0, 0), -90.0f);
  EXPECT_FLOAT_EQ(TVector::VectorYaw(-1, 0, 0), 90.0f);
}

TEST(TVector, ArithmeticLeavesOperandsAlone) {
  const TVector a = TVector::Create(1, 2, 3);
  const TVector b(4, 5, 6);
  TVector s = a.Add(b);
  TVector d = a.Subtract(b);
  TVector c = a.Cross(b);
  EXPECT_EQ(s.x, 5);
  EXPECT_EQ(d.z, -3);
  // 4 + 10 + 18 = 32.
  EXPECT_EQ(a.Dot(b), 32.0f);
  // The cross product is (2*6 - 3*5, 3*4 - 1*6, 1*5 - 2*4) = (-3, 6, -3).
  EXPECT_EQ(c.x, -3);
  EXPECT_EQ(c.y, 6);
  EXPECT_EQ(c.z, -3);
  EXPECT_EQ(a.Multiply(2).y, 4);
  EXPECT_EQ(a.Divide(2).z, 1.5f);
  EXPECT_EQ(a.x, 1);
  EXPECT_EQ(b.x, 4);
  EXPECT_EQ(a.SquaredLength(), 14.0f);
}

TEST(TVector, NormalizeAndSetLengthChangeInPlace) {
  TVector v(3, 0, 4);
  EXPECT_EQ(v.Length(), 5.0f);
  // 3, 0, 4 has length 5, so normalising gives 0.6, 0, 0.8.
  EXPECT_EQ(v.Normalize(), 0);
  EXPECT_FLOAT_EQ(v.x, 0.6f);
  EXPECT_FLOAT_EQ(v.z, 0.8f);
  // The unit vector is scaled in place to length 10.
  EXPECT_EQ(v.SetLength(10), 0.0f);
  EXPECT_FLOAT_EQ(v.x, 6.0f);
  EXPECT_FLOAT_EQ(v.z, 8.0f);
  // A zero vector has no direction: it stays zero instead of becoming non-finite.
  TVector zero;
  EXPECT_EQ(zero.Normalize(), 0);
  zero.SetLength(3);
  EXPECT_EQ(zero.x, 0.0f);
  EXPECT_EQ(zero.y, 0.0f);
  EXPECT_EQ(zero.z, 0.0f);
}

TEST(TVector, CompareIsLexicographicWithTolerance) {
  const TVector a(1, 2, 3);
  // x is compared first, then y, then z. A difference of 0.00005 counts as equal while 0.001 does
  // not, and the sign tells whether a is larger (1) or smaller (-1).
  EXPECT_EQ(a.Compare(TVector(1.00005f, 2, 3)), 0);
  EXPECT_EQ(a.Compare(TVector(0, 9, 9)), 1);
  EXPECT_EQ(a.Compare(TVector(2, 0, 0)), -1);
  EXPECT_EQ(a.Compare(TVector(1, 2, 2)), 1);
  EXPECT_EQ(a.Compare(TVector(1, 2.5f, 0)), -1);
  EXPECT_EQ(a.Compare(TVector(1, 2, 3.001f)), -1);
}
