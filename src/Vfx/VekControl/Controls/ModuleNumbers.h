#pragma once

#include <cstdint>

namespace YORB::Ulka::Engine::Vfx::VekControl::Controls {

// Module numbers of the engine's own modules (listed in NOTES.md).
inline constexpr std::int32_t kAbstractLeafLifeNumber = 1000;
inline constexpr std::int32_t kLeafLifeNumber = 1001;
inline constexpr std::int32_t kAbstractMatrix3DNumber = 1002;
inline constexpr std::int32_t kMatrixLeafNumber = 1003;
inline constexpr std::int32_t kColorRGBALeafNumber = 1004;
inline constexpr std::int32_t kFilterRadialBlurNumber = 1010;
inline constexpr std::int32_t kFilterRadialBlurCircleNumber = 1011;
inline constexpr std::int32_t kCameraShakeNumber = 1020;

}  // namespace YORB::Ulka::Engine::Vfx::VekControl::Controls
