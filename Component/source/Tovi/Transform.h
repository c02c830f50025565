#pragma once

#include <array>
#include <memory>

#include "Component/source/Tovi/Object.h"

namespace Tovi::Media {

// A 4 x 4 float matrix in rows (X axis, Y axis, Z axis, translation) that
// transforms row vectors: p' = p x M.
struct Matrix {
  static constexpr int kSize = 4;
  std::array<float, kSize * kSize> m{};

  float At(int row, int column) const { return m[static_cast<std::size_t>(row * kSize + column)]; }
  float& At(int row, int column) { return m[static_cast<std::size_t>(row * kSize + column)]; }
  bool operator==(const Matrix&) const = default;

  static const Matrix& Identity();
};

// A render transform: a matrix the transform owns, or none for the
// identity. Copies copy the matrix; the source is not referenced afterwards.
class Transform : public Object {
 public:
  Transform() { BuildTypePath<Transform>("Transform"); }
  Transform(const Transform& other);
  Transform& operator=(const Transform& other);
  ~Transform() override = default;

  // The owned matrix, or the shared identity when there is none.
  virtual const Matrix& GetMatrix() const;
  // Copies `matrix` into the owned matrix, making it on first need.
  void SetMatrix(const Matrix& matrix);
  bool HasMatrix() const { return matrix_ != nullptr; }

 protected:
  std::unique_ptr<Matrix> matrix_;
};

// Scale by ScaleX and ScaleY about the point (CenterX, CenterY); the matrix
// is rebuilt on the first query after a setter changed a value.
class ScaleTransform : public Transform {
 public:
  ScaleTransform() { BuildTypePath<ScaleTransform>("ScaleTransform"); }

  const Matrix& GetMatrix() const override;
  void SetScaleX(float value) { Store(scaleX_, value); }
  void SetScaleY(float value) { Store(scaleY_, value); }
  void SetCenterX(float value) { Store(centerX_, value); }
  void SetCenterY(float value) { Store(centerY_, value); }
  float GetScaleX() const { return scaleX_; }
  float GetScaleY() const { return scaleY_; }
  float GetCenterX() const { return centerX_; }
  float GetCenterY() const { return centerY_; }

 private:
  void Store(float& slot, float value);

  float scaleX_ = 1.0f;
  float scaleY_ = 1.0f;
  float centerX_ = 0.0f;
  float centerY_ = 0.0f;
  mutable bool matrixValid_ = false;
  mutable Matrix built_;
};

// Rotation by Angle (degrees, counter-clockwise for a y-up frame) about the
// point (CenterX, CenterY); rebuilt like ScaleTransform's matrix.
class RotateTransform : public Transform {
 public:
  RotateTransform() { BuildTypePath<RotateTransform>("RotateTransform"); }

  const Matrix& GetMatrix() const override;
  void SetAngle(float degrees) { Store(angle_, degrees); }
  void SetCenterX(float value) { Store(centerX_, value); }
  void SetCenterY(float value) { Store(centerY_, value); }
  float GetAngle() const { return angle_; }
  float GetCenterX() const { return centerX_; }
  float GetCenterY() const { return centerY_; }

 private:
  void Store(float& slot, float value);

  float angle_ = 0.0f;
  float centerX_ = 0.0f;
  float centerY_ = 0.0f;
  mutable bool matrixValid_ = false;
  mutable Matrix built_;
};

}  // namespace Tovi::Media
