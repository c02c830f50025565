#pragma once

// Per-layout environment information that the layout's owner keeps current:
// one matrix and two vectors. Vector 1 is the position that instance objects
// in follow mode take.

#include <cstdint>

#include "src/Math/Matrix.h"
#include "src/Math/Vector.h"
#include "src/Memory/LayoutMemoryObject.h"

namespace YORB::Ulka::Engine::Lay::Parvel::Layout {

class ILayoutEnvironmentInfoController {
 public:
  virtual ~ILayoutEnvironmentInfoController() = default;
  // Indices outside (matrix 0, vectors 0 and 1) are ignored / answer null.
  virtual void SetMatrix(std::uint32_t index, const Math::Matrix& matrix) = 0;
  virtual const Math::Matrix* GetMatrix(std::uint32_t index) const = 0;
  virtual void SetVector(std::uint32_t index, const Math::Vector& vector) = 0;
  virtual const Math::Vector* GetVector(std::uint32_t index) const = 0;
};

class LayoutEnvironmentInfoController : public LayoutMemoryObject, public ILayoutEnvironmentInfoController {
 public:
  static constexpr const char* kCategory = "Ulka.Engine.Lay.Layout.EnvInfo";
  static constexpr std::uint32_t kMatrixCount = 1;
  static constexpr std::uint32_t kVectorCount = 2;

  LayoutEnvironmentInfoController();
  void SetMatrix(std::uint32_t index, const Math::Matrix& matrix) override;
  const Math::Matrix* GetMatrix(std::uint32_t index) const override;
  void SetVector(std::uint32_t index, const Math::Vector& vector) override;
  const Math::Vector* GetVector(std::uint32_t index) const override;

 private:
  Math::Matrix matrix_;
  Math::Vector vectors_[kVectorCount];
};

}  // namespace YORB::Ulka::Engine::Lay::Parvel::Layout
