#pragma once

// Small helpers the graphics sub-managers share: performance events and the
// current render-target set.

#include "platform/D3D9/D3DX9.h"
#include "src/Dw/Device/Surface.h"
#include "src/Dw/Device/Texture.h"
#include "src/Dw/Display/RenderScene.h"

namespace YORB::Ulka::Engine::Fw::Framework::Graphics::Detail {

inline constexpr std::uint32_t kPerfEventRed = 0xFFFF0000;

inline void BeginPerfEvent(const char16_t* name) {
  Platform::D3D9::D3DPERF_BeginEvent(kPerfEventRed, name);
}
inline void EndPerfEvent() {
  Platform::D3D9::D3DPERF_EndEvent();
}

inline Dw::RenderInterface::Surface* SurfaceOf(Dw::RenderInterface::BaseTexture* texture) {
  return texture ? texture->GetLevel0Surface() : nullptr;
}

// The targets the next scene begin binds (null colour: the back buffer is
// not implied here; callers that want it say so).
inline void SetTargets(Dw::RenderInterface::Surface* colour, Dw::RenderInterface::Surface* depth) {
  Dw::RenderInterface::RenderTargetSet& targets = Dw::RenderInterface::RenderTargetSet::Current();
  targets.colour[0] = colour;
  targets.depth = depth;
}

}  // namespace YORB::Ulka::Engine::Fw::Framework::Graphics::Detail
