/*
 * Places a pick or collision target by three axis images and a position in the public frame, built
 * by FromMatrix from an entity's world matrix; ToWorld maps local points out, ScaleY squeezes the
 * transform vertically, and Inverse maps world points back in.
 */
#include "engine/collision/TargetTransform.h"

#include <cmath>
#include <initializer_list>

TargetTransform TargetTransform::FromMatrix(const TMatrix& mat) {
  const auto& g = mat.grid;
  TargetTransform t;
  // The internal frame negates z on both sides, so z components of the x and y axes and the
  // position flip, as do the z axis's x and y; the identity stays the identity.
  t.x_axis = {g[0][0], g[0][1], -g[0][2]};
  t.y_axis = {g[1][0], g[1][1], -g[1][2]};
  t.z_axis = {-g[2][0], -g[2][1], g[2][2]};
  t.position = {g[3][0], g[3][1], -g[3][2]};
  return t;
}

TVector TargetTransform::ToWorld(const TVector& local) const {
  return position.Add(RotateToWorld(local));
}

TVector TargetTransform::RotateToWorld(const TVector& local) const {
  return {local.x * x_axis.x + local.y * y_axis.x + local.z * z_axis.x,
          local.x * x_axis.y + local.y * y_axis.y + local.z * z_axis.y,
          local.x * x_axis.z + local.y * y_axis.z + local.z * z_axis.z};
}

void TargetTransform::ScaleY(float k) {
  x_axis.y *= k;
  y_axis.y *= k;
  z_axis.y *= k;
  position.y *= k;
}

bool TargetTransform::Inverse(TargetTransform& inverse) const {
  // The axes are the columns of the 3x3 part; the rows of its inverse are the cross products of
  // pairs of columns divided by the determinant.
  const TVector row_x = y_axis.Cross(z_axis);
  const TVector row_y = z_axis.Cross(x_axis);
  const TVector row_z = x_axis.Cross(y_axis);
  const float det = x_axis.Dot(row_x);
  if (det == 0.0f || !std::isfinite(det)) return false;
  const TVector rx = row_x.Divide(det), ry = row_y.Divide(det), rz = row_z.Divide(det);
  TargetTransform result;
  result.x_axis = {rx.x, ry.x, rz.x};
  result.y_axis = {rx.y, ry.y, rz.y};
  result.z_axis = {rx.z, ry.z, rz.z};
  // The inverse's position is -R^-1 * position. For axes scaled uniformly by 2, row_x = (4,0,0),
  // det = 8 and rx = (0.5,0,0).
  result.position = {-rx.Dot(position), -ry.Dot(position), -rz.Dot(position)};
  // A finite but tiny determinant can still overflow the divisions, so the results are checked
  // too.
  for (const TVector& v : {result.x_axis, result.y_axis, result.z_axis, result.position}) {
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) return false;
  }
  inverse = result;
  return true;
}
