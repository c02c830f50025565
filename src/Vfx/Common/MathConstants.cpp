#include "src/Vfx/Common/MathConstants.h"

#include <limits>

namespace YORB::Ulka::Engine::Vfx::Common {

namespace {

constexpr float kHuge = 1000000.0f;

// Built on first use (function-local statics), so units that run at
// static-initialisation time can use them too.
const Math::Matrix& IdentityMatrixConstant() {
  static const Math::Matrix identity = [] {
    Math::Matrix m{};
    m.SetIdentity();
    return m;
  }();
  return identity;
}

}  // namespace

const Math::Matrix* GetZeroMatrix() {
  static const Math::Matrix zero{};
  return &zero;
}

const Math::Matrix* GetIdentityMatrix() {
  return &IdentityMatrixConstant();
}

const Box* GetUnitBox() {
  static const Box unit = [] {
    Box box{};
    MakeUnitBox(&box);
    return box;
  }();
  return &unit;
}

const Box* GetHugeBox() {
  static const Box huge{{-kHuge, -kHuge, -kHuge, 1.0f}, {kHuge, kHuge, kHuge, 1.0f}};
  return &huge;
}

const Math::Vector* GetFloatMinVector() {
  static const Math::Vector v{std::numeric_limits<float>::min(), std::numeric_limits<float>::min(),
                              std::numeric_limits<float>::min(), std::numeric_limits<float>::min()};
  return &v;
}

const Math::Vector* GetFloatMaxVector() {
  static const Math::Vector v{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                              std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
  return &v;
}

const Math::Vector* GetOneVector() {
  static const Math::Vector one{1.0f, 1.0f, 1.0f, 1.0f};
  return &one;
}

const Math::Vector* GetZeroVector() {
  static const Math::Vector zero{0.0f, 0.0f, 0.0f, 0.0f};
  return &zero;
}

const Math::Vector* GetZeroPointVector() {
  static const Math::Vector point{0.0f, 0.0f, 0.0f, 1.0f};
  return &point;
}

Box* MakeUnitBox(Box* out) {
  out->min = Math::Vector{-1.0f, -1.0f, -1.0f, 1.0f};
  out->max = Math::Vector{1.0f, 1.0f, 1.0f, 1.0f};
  return out;
}

}  // namespace YORB::Ulka::Engine::Vfx::Common
