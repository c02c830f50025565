#include "Component/source/Tovi/Transform.h"

#include <cmath>
#include <numbers>

namespace Tovi::Media {

namespace {

constexpr float kDegreesPerHalfTurn = 180.0f;
constexpr int kTranslationRow = 3;

Matrix MakeIdentity() {
  Matrix identity;
  for (int i = 0; i < Matrix::kSize; ++i) {
    identity.At(i, i) = 1.0f;
  }
  return identity;
}

}  // namespace

const Matrix& Matrix::Identity() {
  static const Matrix identity = MakeIdentity();
  return identity;
}

Transform::Transform(const Transform& other) : Object() {
  BuildTypePath<Transform>("Transform");
  if (other.HasMatrix()) {
    SetMatrix(other.GetMatrix());
  }
}

Transform& Transform::operator=(const Transform& other) {
  if (this != &other) {
    SetMatrix(other.GetMatrix());
  }
  return *this;
}

const Matrix& Transform::GetMatrix() const {
  return matrix_ != nullptr ? *matrix_ : Matrix::Identity();
}

void Transform::SetMatrix(const Matrix& matrix) {
  if (matrix_ == nullptr) {
    matrix_ = std::make_unique<Matrix>(matrix);
    return;
  }
  *matrix_ = matrix;
}

void ScaleTransform::Store(float& slot, float value) {
  if (slot != value) {
    slot = value;
    matrixValid_ = false;
  }
}

// Scaling about a centre c: move c to the origin, scale, move back; the
// translation row is c - c x S.
const Matrix& ScaleTransform::GetMatrix() const {
  if (!matrixValid_) {
    built_ = Matrix::Identity();
    built_.At(0, 0) = scaleX_;
    built_.At(1, 1) = scaleY_;
    built_.At(kTranslationRow, 0) = centerX_ * (1.0f - scaleX_);
    built_.At(kTranslationRow, 1) = centerY_ * (1.0f - scaleY_);
    matrixValid_ = true;
  }
  return built_;
}

void RotateTransform::Store(float& slot, float value) {
  if (slot != value) {
    slot = value;
    matrixValid_ = false;
  }
}

// Rotation about a centre c, for row vectors: rows (cos, sin) and
// (-sin, cos); the translation row is c - c x R.
const Matrix& RotateTransform::GetMatrix() const {
  if (!matrixValid_) {
    const float radians = angle_ * std::numbers::pi_v<float> / kDegreesPerHalfTurn;
    const float cosine = std::cos(radians);
    const float sine = std::sin(radians);
    built_ = Matrix::Identity();
    built_.At(0, 0) = cosine;
    built_.At(0, 1) = sine;
    built_.At(1, 0) = -sine;
    built_.At(1, 1) = cosine;
    built_.At(kTranslationRow, 0) = centerX_ - (centerX_ * cosine - centerY_ * sine);
    built_.At(kTranslationRow, 1) = centerY_ - (centerX_ * sine + centerY_ * cosine);
    matrixValid_ = true;
  }
  return built_;
}

}  // namespace Tovi::Media
