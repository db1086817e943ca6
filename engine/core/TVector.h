#pragma once

// The engine's three-component vector.
//
// TVector is a plain value type that no class derives from: its operations are ordinary member
// functions (no vtable, trivially copyable). Operations that "return a new vector" return it by
// value and leave both operands unchanged; Normalize and SetLength change the vector in place.
class TVector {
public:
  static constexpr float EPSILON = 0.0001f;

  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  TVector() = default;
  TVector(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

  // --- arithmetic, products, lengths and angles ---
  static TVector Create(float x, float y, float z);
  TVector Copy() const;
  TVector Add(const TVector& other) const;
  TVector Subtract(const TVector& other) const;  // this - other
  TVector Multiply(float f) const;
  TVector Divide(float f) const;
  float Dot(const TVector& other) const;
  TVector Cross(const TVector& other) const;
  // r = 1 / length computed once, each component times r. A zero vector has no direction and is
  // left as it is (all zeros) instead of turning into non-finite components. Returns 0.
  int Normalize();
  float Length() const;
  float SquaredLength() const;
  // Normalize, then each component times len. Returns 0.
  float SetLength(float len);
  // Lexicographic comparison with tolerance EPSILON: 1 if this is greater on the first component
  // that differs by more than EPSILON (x, then y, then z), -1 if smaller, 0 if none does.
  int Compare(const TVector& other) const;

  // Type-level functions; arguments in the public frame, results in degrees.
  static float VectorYaw(float x, float y, float z);    // atan2(-x, z)
  static float VectorPitch(float x, float y, float z);  // atan2(sqrt(x²+z²), y) - 90, snapped
};
