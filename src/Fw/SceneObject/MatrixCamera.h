#pragma once

#include <cstdint>
#include <string>

#include "src/Fw/Base/SceneObjectInterfaces.h"
#include "src/Math/Matrix.h"
#include "src/Memory/Object.h"

namespace YORB::Ulka::Engine::Fw::SceneObject {

inline constexpr const char* kSceneObjectCategory = "Ulka.Engine.Fw.SceneObject";

// A named view (matrix A) and projection (matrix B), registered in the camera
// container it was made for. The user value is the camera's id there.
class MatrixCamera : public ICamera, public Memory::Object {
 public:
  static constexpr float kDefaultCameraValue = 7.0f;

  MatrixCamera(const char* name, ICameraContainer* container, std::int32_t userValue);
  ~MatrixCamera() override;
  MatrixCamera(const MatrixCamera&) = delete;
  MatrixCamera& operator=(const MatrixCamera&) = delete;

  const char* GetName() const override { return name_.c_str(); }
  ICameraContainer* GetContainer() const override { return container_; }
  std::uint8_t GetFlag() const override { return flag_; }
  void SetFlag(std::uint8_t flag) override { flag_ = flag; }
  const Math::Matrix* GetMatrixA() const override { return &matrixA_; }
  const Math::Matrix* GetMatrixB() const override { return &matrixB_; }
  void SetMatrixA(const Math::Matrix& matrix) override;
  void SetMatrixB(const Math::Matrix& matrix) override;
  std::int32_t GetUserValue() const override { return userValue_; }
  float GetCameraValue() const { return cameraValue_; }
  void SetCameraValue(float value) { cameraValue_ = value; }
  bool IsChanged() const { return changed_ != 0; }

 private:
  alignas(16) Math::Matrix matrixA_{};
  alignas(16) Math::Matrix matrixB_{};
  std::string name_;
  ICameraContainer* container_;
  std::int32_t userValue_;
  std::uint8_t flag_ = 0;
  std::uint8_t changed_ = 0;
  float cameraValue_ = kDefaultCameraValue;
};

}  // namespace YORB::Ulka::Engine::Fw::SceneObject
