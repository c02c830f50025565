#pragma once

// Frame-level entry points of the immediate layer: starting and stopping the
// render interface, the current render-target set, scene begin and end, the
// viewport, the end-of-frame reset of all bindings and the draw-layer tag.
// Scene thread only; every device call goes through the render state cache.

#include <cstdint>

#include "platform/D3D9/D3D9Types.h"

namespace YORB::Ulka::Engine::Dw::RenderInterface {

class Surface;

struct RenderTargetSet {
  Surface* colour[4] = {};  // only colour[0] is bound by BeginScene
  Surface* depth = nullptr;

  // colour[0] = the current display's back buffer, colour[1..3] = null,
  // depth = its depth surface; returns the depth surface.
  Surface* BindDisplayTargets();

  // The process-wide set that the next BeginScene binds; the framework and
  // renderer write it directly.
  static RenderTargetSet& Current();
};

// The last viewport set through SetViewport; other code reads it to learn the
// current viewport.
struct ViewportRecord {
  std::uint32_t x = 0;
  std::uint32_t y = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  float minZ = 0.0f;
  float maxZ = 0.0f;
};

// Creates the device context unless it exists, then notifies OnInitialized;
// always true. The start record is not used.
bool InitializeRenderInterface(const void* startRecord);
void FinalizeRenderInterface();
bool BeginScene(int unused1 = 1, int unused2 = 1);
Platform::D3D9::HRESULT EndScene(int unused1 = 1, int unused2 = 1);
Platform::D3D9::HRESULT SetViewport(std::uint32_t x, std::uint32_t y, std::uint32_t width,
                                    std::uint32_t height, float minZ, float maxZ);

namespace GRC {

inline constexpr int kDefaultLayerTag = 135;

bool BindRenderTargets();
void ResetBindings();
const ViewportRecord& GetViewport();
bool IsInScene();

int GetDefaultLayerTag();
void SetLayerTag(int tag);
int GetLayerTag();
void ResetLayerTag();

}  // namespace GRC

}  // namespace YORB::Ulka::Engine::Dw::RenderInterface
