#pragma once

#include <cstdint>

namespace YORB::Ulka::Engine::Vfx::VekControl::Controls {

// Module numbers of the engine's own modules (listed in NOTES.md).
// The family defaults keep the numbers the families name.
inline constexpr std::int32_t kPosition3DRootNumber = 401;
inline constexpr std::int32_t kAngle3DRootNumber = 942;
inline constexpr std::int32_t kScale3DRootNumber = 783;
inline constexpr std::int32_t kScale3DNumber = 301;  // the older name of the scale family's default
inline constexpr std::int32_t kColorRGBARootNumber = 121;
inline constexpr std::int32_t kMatrixRootNumber = 721;

inline constexpr std::int32_t kAbstractLeafLifeNumber = 1000;
inline constexpr std::int32_t kLeafLifeNumber = 1001;
inline constexpr std::int32_t kAbstractMatrix3DNumber = 1002;
inline constexpr std::int32_t kMatrixLeafNumber = 1003;
inline constexpr std::int32_t kColorRGBALeafNumber = 1004;
inline constexpr std::int32_t kFilterRadialBlurNumber = 1010;
inline constexpr std::int32_t kFilterRadialBlurCircleNumber = 1011;
inline constexpr std::int32_t kCameraShakeNumber = 1020;
inline constexpr std::int32_t kJointMatrixNumber = 1030;
inline constexpr std::int32_t kWanderNumber = 1040;
inline constexpr std::int32_t kParticleEmitterNumber = 1050;
inline constexpr std::int32_t kBillboardNumber = 1060;
inline constexpr std::int32_t kModelNumber = 1070;
inline constexpr std::int32_t kParticleMotionNumber = 1051;
inline constexpr std::int32_t kParticleOverLifeNumber = 1052;
inline constexpr std::int32_t kValueReportNumber = 1100;

}  // namespace YORB::Ulka::Engine::Vfx::VekControl::Controls
