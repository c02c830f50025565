#pragma once

// Short names for the registers that hand-written programs use most, so that
// a program reads close to its assembly: R(2, kMaskXY) is r2.xy, C(4) is c4.

#include <cstdint>

#include "platform/ShaderCode/ShaderInstructions.h"

namespace Platform::ShaderCode::Registers {

// Temporary r# as destination and as source.
inline Dst R(std::uint32_t index, std::uint32_t mask = kMaskAll) {
  return Dst{RegisterType::Temp, index, mask};
}
inline Src Rs(std::uint32_t index, std::uint32_t swizzle = kNoSwizzle) {
  return Src{RegisterType::Temp, index, swizzle};
}
// Constant c#, input v#, sampler s#.
inline Src C(std::uint32_t index, std::uint32_t swizzle = kNoSwizzle) {
  return Src{RegisterType::Const, index, swizzle};
}
inline Src V(std::uint32_t index, std::uint32_t swizzle = kNoSwizzle) {
  return Src{RegisterType::Input, index, swizzle};
}
inline Src S(std::uint32_t index) {
  return Src{RegisterType::Sampler, index};
}

}  // namespace Platform::ShaderCode::Registers
