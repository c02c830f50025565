#include "src/Fw/SceneObject/MatrixCamera.h"

namespace YORB::Ulka::Engine::Fw::SceneObject {

MatrixCamera::MatrixCamera(const char* name, ICameraContainer* container, std::int32_t userValue)
    : name_(name != nullptr ? name : ""), container_(container), userValue_(userValue) {
  if (container_ != nullptr) container_->AddCamera(this);
}

MatrixCamera::~MatrixCamera() {
  if (container_ != nullptr) container_->RemoveCamera(this);
}

void MatrixCamera::SetMatrixA(const Math::Matrix& matrix) {
  matrixA_ = matrix;
  changed_ = 1;
}

void MatrixCamera::SetMatrixB(const Math::Matrix& matrix) {
  matrixB_ = matrix;
  changed_ = 1;
}

}  // namespace YORB::Ulka::Engine::Fw::SceneObject
