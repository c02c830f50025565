#pragma once

// Direct3D 9 state values the platform stand-in has no names for.

#include "platform/D3D9/D3D9Device.h"

namespace YORB::Ulka::Engine::UlkaVfx::Model::DeviceCodes {

inline constexpr ::Platform::D3D9::DWORD kCullNone = 1;
inline constexpr ::Platform::D3D9::DWORD kCullClockwise = 2;
inline constexpr ::Platform::D3D9::DWORD kCullCounterClockwise = 3;
inline constexpr ::Platform::D3D9::DWORD kBlendOne = 2;
inline constexpr ::Platform::D3D9::DWORD kBlendSourceAlpha = 5;
inline constexpr ::Platform::D3D9::DWORD kBlendInverseSourceAlpha = 6;

}  // namespace YORB::Ulka::Engine::UlkaVfx::Model::DeviceCodes
