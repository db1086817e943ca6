#pragma once

#include "engine/core/TMatrix.h"
#include "engine/core/TVector.h"

// Where a target of a pick or collision test lies: the images of its local public axes and its
// position, all in world coordinates of the public frame (z forward). A point p of the target's
// local public frame lies at position + p.x * x_axis + p.y * y_axis + p.z * z_axis.
struct TargetTransform {
  TVector x_axis{1.0f, 0.0f, 0.0f};
  TVector y_axis{0.0f, 1.0f, 0.0f};
  TVector z_axis{0.0f, 0.0f, 1.0f};
  TVector position;

  // From an entity's world matrix, which is kept in the internal frame (z negated).
  static TargetTransform FromMatrix(const TMatrix& mat);

  TVector ToWorld(const TVector& local) const;
  TVector RotateToWorld(const TVector& local) const;  // without the position
  // Multiplies the y components of the axes and the position by k: the collision sweep squeezes
  // the world vertically so that an ellipsoid becomes a sphere.
  void ScaleY(float k);
  // The general inverse, so scaled and sheared targets are handled as well as turned ones.
  // False, leaving `inverse` alone, when the axes are collapsed (determinant 0) or not finite.
  bool Inverse(TargetTransform& inverse) const;
};
