#pragma once

#include <cstdint>

// A forward declaration of another folder's class beside the file's own
// namespace is free.
namespace YORB::Ulka::Engine::Math {
class Vector;
}  // namespace YORB::Ulka::Engine::Math

namespace YORB::Ulka::Engine::Dw::Fixture {

namespace Detail {
inline std::int32_t Twice(std::int32_t value) {
  return value * 2;
}
}  // namespace Detail

struct Shape {
  std::int32_t sides = 0;
};

inline std::int32_t Corners(const Shape& shape) {
  // An alias inside a function body stays in it.
  namespace D = Detail;
  return D::Twice(shape.sides) / 2;
}

}  // namespace YORB::Ulka::Engine::Dw::Fixture
