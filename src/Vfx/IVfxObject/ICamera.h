#pragma once

#include <cstdint>

#include "src/Math/Matrix.h"
#include "src/Math/Vector.h"
#include "src/Vfx/IVfxObject/IObject.h"

namespace YORB::Ulka::Engine::Vfx::IVfxObject {

// An effects camera. Setters only store and mark what changed; Update
// recomputes the matrices. Matrices are for row vectors.
class ICamera : public virtual IObject {
 public:
  virtual void Update() = 0;
  virtual bool IsChanged() const = 0;
  virtual const Math::Matrix* GetShakenView() const = 0;
  virtual const Math::Matrix* GetShakenProjection() const = 0;
  virtual const Math::Matrix* GetView() const = 0;
  virtual const Math::Matrix* GetProjection() const = 0;
  virtual const Math::Vector* GetUp() const = 0;
  virtual const Math::Vector* GetEye() const = 0;
  virtual const Math::Vector* GetTarget() const = 0;
  virtual float GetAspect() const = 0;
  virtual float GetFov() const = 0;
  virtual float GetNear() const = 0;
  virtual float GetFar() const = 0;
  virtual std::int32_t GetScreenWidth() const = 0;
  virtual std::int32_t GetScreenHeight() const = 0;
  virtual void SetView(const Math::Matrix& view) = 0;
  virtual void SetProjection(const Math::Matrix& projection) = 0;
  virtual void SetUp(const Math::Vector& up) = 0;
  virtual void SetEye(const Math::Vector& eye) = 0;
  virtual void SetTarget(const Math::Vector& target) = 0;
  virtual void SetAspect(float aspect) = 0;
  virtual void SetFov(float fov) = 0;
  virtual void SetNear(float zNear) = 0;
  virtual void SetFar(float zFar) = 0;
  virtual void SetScreenWidth(std::int32_t width) = 0;
  virtual void SetScreenHeight(std::int32_t height) = 0;
};

}  // namespace YORB::Ulka::Engine::Vfx::IVfxObject
