#include "Application/Scene/Vfx/TalmereVfxAim.h"

namespace Application::Scene::Vfx {

namespace Math = YORB::Ulka::Engine::Math;

Math::Matrix AimJointMatrix(const Math::Matrix& joint, const Math::Vector* other, AimMode mode, bool away) {
  if (mode == AimMode::kNone || other == nullptr) {
    return joint;
  }
  const Math::Vector place{joint.m[3][0], joint.m[3][1], joint.m[3][2], joint.m[3][3]};
  Math::Vector d{other->x - place.x, other->y - place.y, other->z - place.z, other->w - place.w};
  if (d.x == 0.0f && d.z == 0.0f) {
    // Straight above or below: the joint's own position gives the direction.
    d = Math::Vector{place.x, place.y, place.z, 0.0f};
  } else if (away) {
    d = Math::Vector{-d.x, -d.y, -d.z, -d.w};
  }
  const Math::Vector up{0.0f, 1.0f, 0.0f, 0.0f};
  Math::Vector x{};
  up.Cross(x, d);
  x.w = 0.0f;
  x.Normalize3(x);
  x.w = 0.0f;
  Math::Vector z{};
  x.Cross(z, up);
  Math::Matrix out{};
  const float rows[4][4] = {{x.x, x.y, x.z, 0.0f},
                            {0.0f, 1.0f, 0.0f, 0.0f},
                            {z.x, z.y, z.z, 0.0f},
                            {place.x, place.y, place.z, place.w}};
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      out.m[r][c] = rows[r][c];
    }
  }
  return out;
}

}  // namespace Application::Scene::Vfx
