#include "src/Lay/Library/LayoutTransform.h"

#include <bit>
#include <cstdint>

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

namespace {

// Bitwise, so that -0 and NaN values are made again exactly as they would be.
template <std::size_t kCount>
bool Keep(std::array<float, kCount>& kept, const std::array<float, kCount>& values) {
  // A loop of XORs the compiler keeps inline (a memcmp call cost more than the compare).
  std::uint32_t differ = 0;
  for (std::size_t i = 0; i < kCount; ++i)
    differ |= std::bit_cast<std::uint32_t>(kept[i]) ^ std::bit_cast<std::uint32_t>(values[i]);
  if (differ == 0) return true;
  kept = values;
  return false;
}

}  // namespace

const Math::Matrix& LocalMatrixMemo::Rotation(const Math::Vector& angles) {
  if (!Keep(angles_, {angles.x, angles.y, angles.z}) || !rotationKept_) {
    rotation_.SetRotation(angles);
    rotationKept_ = true;
  }
  return rotation_;
}

Math::Matrix& LocalMatrixMemo::ComposeRotationTranslation(Math::Matrix& out, const Math::Vector& translation,
                                                          const Math::Vector& rotation) {
  const std::array<float, 6> values = {translation.x, translation.y, translation.z,
                                       rotation.x,    rotation.y,    rotation.z};
  if (!Keep(rotationTranslationValues_, values) || !rotationTranslationKept_) {
    // As the free function: rotation x translation.
    Math::Matrix t;
    t.SetTranslation(translation);
    MultiplyMatrices(rotationTranslation_, Rotation(rotation), t);
    rotationTranslationKept_ = true;
  }
  out = rotationTranslation_;
  return out;
}

Math::Matrix& LocalMatrixMemo::ComposeLocal(Math::Matrix& out, const Math::Vector& translation,
                                            const Math::Vector& rotation, const Math::Vector& scale) {
  const std::array<float, 9> values = {translation.x, translation.y, translation.z, rotation.x, rotation.y,
                                       rotation.z,    scale.x,       scale.y,       scale.z};
  if (!Keep(values_, values) || !localKept_) {
    // As the free function: scale x (rotation x translation).
    Math::Matrix s;
    s.SetScaling(scale);
    Math::Matrix rt;
    ComposeRotationTranslation(rt, translation, rotation);
    MultiplyMatrices(local_, s, rt);
    localKept_ = true;
  }
  out = local_;
  return out;
}

Math::Matrix IdentityMatrix() {
  Math::Matrix m;
  m.SetIdentity();
  return m;
}

}  // namespace YORB::Ulka::Engine::Lay::Parvel::Layout
