#include "src/Lay/Library/LayoutEnvironmentInfoController.h"

namespace YORB::Ulka::Engine::Lay::Parvel::Layout {

LayoutEnvironmentInfoController::LayoutEnvironmentInfoController() {
  matrix_.SetIdentity();
  for (Math::Vector& v : vectors_) v = Math::Vector{0.0f, 0.0f, 0.0f, 1.0f};
}

void LayoutEnvironmentInfoController::SetMatrix(std::uint32_t index, const Math::Matrix& matrix) {
  if (index < kMatrixCount) matrix_ = matrix;
}

const Math::Matrix* LayoutEnvironmentInfoController::GetMatrix(std::uint32_t index) const {
  return index < kMatrixCount ? &matrix_ : nullptr;
}

void LayoutEnvironmentInfoController::SetVector(std::uint32_t index, const Math::Vector& vector) {
  if (index < kVectorCount) vectors_[index] = vector;
}

const Math::Vector* LayoutEnvironmentInfoController::GetVector(std::uint32_t index) const {
  return index < kVectorCount ? &vectors_[index] : nullptr;
}

}  // namespace YORB::Ulka::Engine::Lay::Parvel::Layout
