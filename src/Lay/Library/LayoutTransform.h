#pragma once

// Transform helpers of the layout library (row vectors: a point is p x M).

#include <array>

#include "src/Math/Matrix.h"
#include "src/Math/Vector.h"

namespace YORB::Ulka::Engine::Lay::Parvel::Layout {

// scale x rotation (Euler angles, radians) x translation.
Math::Matrix& ComposeLocalMatrix(Math::Matrix& out, const Math::Vector& translation,
                                 const Math::Vector& rotation, const Math::Vector& scale);
// rotation x translation.
Math::Matrix& ComposeRotationTranslation(Math::Matrix& out, const Math::Vector& translation,
                                         const Math::Vector& rotation);
// a x b: a applied first.
Math::Matrix& MultiplyMatrices(Math::Matrix& out, const Math::Matrix& a, const Math::Matrix& b);
Math::Matrix IdentityMatrix();

// ComposeLocalMatrix and ComposeRotationTranslation that keep their last
// results: the rotation is made again only when one of its three angles
// differs, the rotation x translation only when one of its six values does,
// the local matrix only when one of its nine values (translation, rotation,
// scale) does, each compared bit for bit. Making the rotation takes three
// sines and cosines, each of the others a product or two more; checking the
// values takes a few compares. The answers are always what the two functions
// give for the values handed in.
class LocalMatrixMemo {
 public:
  Math::Matrix& ComposeLocal(Math::Matrix& out, const Math::Vector& translation, const Math::Vector& rotation,
                             const Math::Vector& scale);
  Math::Matrix& ComposeRotationTranslation(Math::Matrix& out, const Math::Vector& translation,
                                           const Math::Vector& rotation);

 private:
  const Math::Matrix& Rotation(const Math::Vector& angles);

  std::array<float, 3> angles_{};
  std::array<float, 6> rotationTranslationValues_{};
  std::array<float, 9> values_{};
  Math::Matrix rotation_{};
  Math::Matrix rotationTranslation_{};
  Math::Matrix local_{};
  bool rotationKept_ = false;
  bool rotationTranslationKept_ = false;
  bool localKept_ = false;
};

}  // namespace YORB::Ulka::Engine::Lay::Parvel::Layout
