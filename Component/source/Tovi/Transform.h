#pragma once

#include <memory>
#include <string_view>

#include "Component/source/Tovi/Object.h"
#include "src/Math/Matrix.h"
#include "yorb/Misc/Utf8String.h"

namespace Tovi::Media {

// The engine's 4 x 4 float matrix with a text form. Points are row vectors
// multiplied on the left (p' = p x M); row 3 holds the translation. The text
// is built on first request and kept until the numbers change through this
// class (`Set`, assignment); writes straight into the engine's rows leave it
// stale.
class Matrix : public YORB::Ulka::Engine::Math::Matrix {
 public:
  using Numbers = YORB::Ulka::Engine::Math::Matrix;
  static constexpr int kSize = 4;

  // The identity.
  Matrix();
  explicit Matrix(const Numbers& numbers);
  Matrix(const Matrix& other);
  Matrix& operator=(const Matrix& other);
  Matrix& operator=(const Numbers& numbers);
  virtual ~Matrix() = default;

  // Up to sixteen numbers in row order, each followed by a comma, into a
  // matrix of zeros: reading stops at the first text that is no number or
  // a number not followed by a comma (that number is kept), so numbers
  // missing at the end stay 0.
  static Matrix FromString(std::string_view text);
  // The four rows one after the other, every number written "%f" and
  // followed by a comma, without spaces.
  const Yorb::Misc::Utf8String& ToString() const;

  float At(int row, int column) const { return m[row][column]; }
  void Set(int row, int column, float value) {
    m[row][column] = value;
    textValid_ = false;
  }

  // Equal when the first three numbers of every row are: the fourth column
  // (the projective part) plays no part in the toolkit's flat drawing.
  bool operator==(const Matrix& other) const;

  // The one identity shared by every transform without a matrix of its own.
  static const Matrix& Identity();

 private:
  mutable Yorb::Misc::Utf8String text_;
  mutable bool textValid_ = false;
};

// A render transform: a matrix it owns, made on first need; without one it
// answers the shared identity. Copies copy the matrix.
class Transform : public Object {
 public:
  Transform() { BuildTypePath<Transform>("Transform"); }
  Transform(const Transform& other);
  Transform& operator=(const Transform& other);
  ~Transform() override = default;

  // The owned matrix, or the shared identity while there is none.
  virtual const Matrix& GetMatrix() const;
  // Copies `matrix` into the owned matrix, making it on first need.
  void SetMatrix(const Matrix& matrix);
  bool HasMatrix() const { return matrix_ != nullptr; }

 protected:
  // The owned matrix, made (the identity) on first need.
  Matrix& OwnMatrix() const;
  // The owned matrix becomes T(-centre) x shape x T(centre): a point is
  // moved by minus the centre, mapped by `shape` and moved back, so the
  // centre stays where it is.
  void BuildAboutCentre(const Matrix::Numbers& shape, float centreX, float centreY) const;

 private:
  mutable std::unique_ptr<Matrix> matrix_;
};

// Scale by ScaleX and ScaleY about (CenterX, CenterY). A setter that changes
// a value marks the matrix for rebuilding on the next `GetMatrix`; a new
// transform is up to date and answers the shared identity.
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
  bool IsUpToDate() const { return upToDate_; }

 private:
  void Store(float& slot, float value);

  float scaleX_ = 1.0f;
  float scaleY_ = 1.0f;
  float centerX_ = 0.0f;
  float centerY_ = 0.0f;
  mutable bool upToDate_ = true;
};

// Rotation by AngleZ degrees about (CenterX, CenterY); with screen
// coordinates growing downwards a positive angle turns clockwise. Rebuilt
// like ScaleTransform's matrix.
class RotateTransform : public Transform {
 public:
  RotateTransform() { BuildTypePath<RotateTransform>("RotateTransform"); }

  const Matrix& GetMatrix() const override;
  void SetAngleZ(float degrees) { Store(angleZ_, degrees); }
  void SetCenterX(float value) { Store(centerX_, value); }
  void SetCenterY(float value) { Store(centerY_, value); }
  float GetAngleZ() const { return angleZ_; }
  float GetCenterX() const { return centerX_; }
  float GetCenterY() const { return centerY_; }
  bool IsUpToDate() const { return upToDate_; }

 private:
  void Store(float& slot, float value);

  float angleZ_ = 0.0f;
  float centerX_ = 0.0f;
  float centerY_ = 0.0f;
  mutable bool upToDate_ = true;
};

}  // namespace Tovi::Media
