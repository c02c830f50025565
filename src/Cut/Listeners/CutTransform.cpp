#include "src/Cut/Listeners/CutTransform.h"

#include "src/Math/Matrix.h"

namespace YORB::Ulka::Engine::Cut::Listeners {

void ComposeCutTransform(const Math::Vector& baseRotation, const Math::Vector& basePosition,
                         const Math::Vector& scale, Math::Vector& rotation, Math::Vector& translation) {
  // M.Multiply(out, B) is B x M.
  Math::Matrix s, r, t, br, bt, world;
  s.SetScaling(scale);
  r.SetRotation(rotation);
  t.SetTranslation(translation);
  br.SetRotation(baseRotation);
  bt.SetTranslation(basePosition);
  r.Multiply(world, s);
  t.Multiply(world, world);
  br.Multiply(world, world);
  bt.Multiply(world, world);
  translation = {world.m[3][0], world.m[3][1], world.m[3][2], translation.w};
  Math::Vector angles{};
  world.GetRotation(angles);
  rotation = {angles.x, angles.y, angles.z, rotation.w};
}

}  // namespace YORB::Ulka::Engine::Cut::Listeners
