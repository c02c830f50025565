#include "src/Util/UlkaVfx/StandardMatrixUpdater.h"

#include <cmath>

#include "src/Math/Vector.h"

namespace YORB::Ulka::Util::UlkaVfx::Communication {

using Engine::Math::Matrix;
using Engine::Math::Vector;

StandardMatrixUpdater::StandardMatrixUpdater() {
  matrix_.SetIdentity();
}

bool StandardMatrixUpdater::Toggle() {
  enabled_ = !enabled_;
  return enabled_;
}

void StandardMatrixUpdater::Reset() {
  matrix_.SetIdentity();
}

void StandardMatrixUpdater::Advance(float) {
  if (!enabled_) return;
  angle_ = static_cast<float>(static_cast<double>(angle_) + static_cast<double>(kStepAngle));
  const Vector old{matrix_.m[3][0], matrix_.m[3][1], matrix_.m[3][2], matrix_.m[3][3]};
  const Vector next{static_cast<float>(std::cos(static_cast<double>(angle_)) * kRadius), old.y,
                    static_cast<float>(std::sin(static_cast<double>(angle_)) * kRadius), 1.0f};
  const Vector step{next.x - old.x, next.y - old.y, next.z - old.z, next.w - old.w};
  Vector direction{};
  step.Normalize3(direction);
  const Vector up{0.0f, 1.0f, 0.0f, 0.0f};
  Vector right{};
  up.Cross(right, direction);
  Vector forward{};
  direction.Normalize3(forward);
  const Vector rows[4] = {right, up, forward, next};
  for (int r = 0; r < 4; ++r) {
    matrix_.m[r][0] = rows[r].x;
    matrix_.m[r][1] = rows[r].y;
    matrix_.m[r][2] = rows[r].z;
    matrix_.m[r][3] = rows[r].w;
  }
}

Matrix* StandardMatrixUpdater::GetMatrix(Matrix* out) const {
  if (out != nullptr) *out = matrix_;
  return out;
}

}  // namespace YORB::Ulka::Util::UlkaVfx::Communication
