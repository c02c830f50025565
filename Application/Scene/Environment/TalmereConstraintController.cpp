#include "Application/Scene/Environment/TalmereConstraintController.h"

#include <cmath>
#include <cstring>

namespace Application::Scene::Controllers {

namespace {

// a x b: a applies first.
Matrix Product(const Matrix& a, const Matrix& b) {
  Matrix out;
  b.Multiply(out, a);
  return out;
}

Matrix ScaleRotateTranslate(const Vector& scale, const Vector& angles, const Vector& position) {
  Matrix s, r, t;
  s.SetScaling(scale);
  r.SetRotation(angles);
  t.SetTranslation(position);
  return Product(Product(s, r), t);
}

float RowLength(const Matrix& m, int row) {
  return std::sqrt(m.m[row][0] * m.m[row][0] + m.m[row][1] * m.m[row][1] + m.m[row][2] * m.m[row][2]);
}

}  // namespace

TalmereConstraintController::TalmereConstraintController(IConstraintOwner& owner) : owner_(owner) {
  Reset();
}

void TalmereConstraintController::Reset() {
  attached_ = false;
  mode_ = kPlain;
  target_ = nullptr;
}

void TalmereConstraintController::Attach(IConstraintTarget* target, const char* jointName,
                                         const Vector& translation, const Vector& rotation) {
  Detach();
  target_ = target;
  jointName_.fill('\0');
  if (jointName) std::strncpy(jointName_.data(), jointName, kJointNameSize - 1);
  jointIndex_ = kJointNotLooked;
  translation_ = Vector{translation.x, translation.y, translation.z, 1.0f};
  rotation_ = Vector{rotation.x, rotation.y, rotation.z, 1.0f};
  attached_ = true;
}

Matrix TalmereConstraintController::ComputePlacement() const {
  Vector scale = scale_;
  const float length = std::sqrt(scale.x * scale.x + scale.y * scale.y + scale.z * scale.z);
  // A vanishing scale would make the placement singular.
  if (!(length > kSmallestScale)) scale = Vector{kSmallestScale, kSmallestScale, kSmallestScale, 1.0f};
  const Matrix offset = ScaleRotateTranslate(scale, rotation_, translation_);

  const std::int32_t joint = target_->FindJoint(jointName_.data());
  Matrix carrier =
      joint < 0 ? ScaleRotateTranslate(target_->GetScale(), target_->GetRotation(), target_->GetPosition())
                : target_->GetJointMatrix(joint);
  if (mode_ == kWithoutJointScale) {
    for (int row = 0; row < 3; ++row) {
      const float l = RowLength(carrier, row);
      if (l > 0.0f)
        for (int c = 0; c < 3; ++c) carrier.m[row][c] /= l;
    }
  }
  return Product(offset, carrier);
}

void TalmereConstraintController::Update() {
  if (!target_ || !target_->IsPrepared() || !owner_.IsPrepared() || !attached_) return;
  const Matrix w = ComputePlacement();
  owner_.SetPosition(Vector{w.m[3][0], w.m[3][1], w.m[3][2], 1.0f});
  Vector angles;
  w.GetRotation(angles);
  owner_.SetRotation(angles);
  owner_.SetScale(Vector{RowLength(w, 0), RowLength(w, 1), RowLength(w, 2), 1.0f});
  owner_.RefreshTransform();
  owner_.SetSkeletonRoot(w);
}

}  // namespace Application::Scene::Controllers
