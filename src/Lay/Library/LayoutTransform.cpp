#include "src/Lay/Library/LayoutTransform.h"

namespace YORB::Ulka::Engine::Lay::Parvel::Layout {

Math::Matrix& MultiplyMatrices(Math::Matrix& out, const Math::Matrix& a, const Math::Matrix& b) {
  return b.Multiply(out, a);
}

Math::Matrix& ComposeRotationTranslation(Math::Matrix& out, const Math::Vector& translation,
                                         const Math::Vector& rotation) {
  Math::Matrix r;
  r.SetRotation(rotation);
  Math::Matrix t;
  t.SetTranslation(translation);
  return MultiplyMatrices(out, r, t);
}

Math::Matrix& ComposeLocalMatrix(Math::Matrix& out, const Math::Vector& translation,
                                 const Math::Vector& rotation, const Math::Vector& scale) {
  Math::Matrix s;
  s.SetScaling(scale);
  Math::Matrix rt;
  ComposeRotationTranslation(rt, translation, rotation);
  return MultiplyMatrices(out, s, rt);
}

Math::Matrix IdentityMatrix() {
  Math::Matrix m;
  m.SetIdentity();
  return m;
}

}  // namespace YORB::Ulka::Engine::Lay::Parvel::Layout
