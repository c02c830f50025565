#pragma once

#include "src/Math/Matrix.h"

namespace YORB::Ulka::Util::UlkaVfx::Communication {

// What places the previewed effect while the orbit is on.
class IMatrixUpdater {
 public:
  virtual ~IMatrixUpdater() = default;
  // Switches the updater on or off; answers the new state.
  virtual bool Toggle() = 0;
  virtual void Reset() = 0;
  virtual void Advance(float elapsed) = 0;
  virtual Engine::Math::Matrix* GetMatrix(Engine::Math::Matrix* out) const = 0;
  virtual bool IsEnabled() const = 0;
};

// Moves the preview around the vertical axis on a circle of radius 3 at the
// height it had, a thirtieth of pi a step (a turn in 60 steps), facing
// along its path, so the developer sees it from all sides.
class StandardMatrixUpdater final : public IMatrixUpdater {
 public:
  static constexpr float kRadius = 3.0f;
  // Pi / 30 in single precision.
  static constexpr float kStepAngle = 0.10471975803375244f;

  StandardMatrixUpdater();
  bool Toggle() override;
  void Reset() override;
  // The elapsed time is not used: one call is one step.
  void Advance(float elapsed) override;
  Engine::Math::Matrix* GetMatrix(Engine::Math::Matrix* out) const override;
  bool IsEnabled() const override { return enabled_; }
  float GetAngle() const { return angle_; }

 private:
  alignas(16) Engine::Math::Matrix matrix_;
  float angle_ = 0.0f;
  bool enabled_ = false;
};

}  // namespace YORB::Ulka::Util::UlkaVfx::Communication
