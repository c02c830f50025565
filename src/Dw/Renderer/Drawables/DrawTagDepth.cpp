#include "src/Dw/Renderer/Drawables/DrawTagDepth.h"

#include "platform/D3D9/D3D9Types.h"
#include "src/Dw/Device/RenderStateCache.h"
#include "src/Dw/Renderer/Context/DrawContext.h"
#include "src/Dw/Renderer/Drawables/DrawableNode.h"

namespace YORB::Ulka::Engine::Dw::Renderer {

namespace {
namespace D3D = Platform::D3D9;
constexpr D3D::D3DRENDERSTATETYPE kColourWrite[4] = {
    D3D::D3DRS_COLORWRITEENABLE, static_cast<D3D::D3DRENDERSTATETYPE>(190),
    static_cast<D3D::D3DRENDERSTATETYPE>(191), static_cast<D3D::D3DRENDERSTATETYPE>(192)};
constexpr D3D::DWORD kAllChannels = 15;

const void* g_depthDrawProgram = nullptr;

void SetColourWrites(D3D::DWORD mask) {
  if (RenderInterface::RenderStateCache* cache = RenderInterface::RenderStateCache::GetInstance())
    for (D3D::D3DRENDERSTATETYPE state : kColourWrite) cache->SetRenderState(state, mask);
}
}  // namespace

DepthDrawTag::DepthDrawTag(DrawableNode* node) : drawable(node) {
  stateGroup = 0;
  flags = kNodeFlags;
}

void DepthDrawTag::SetDepthDrawProgram(const void* program) {
  g_depthDrawProgram = program;
}

const void* DepthDrawTag::GetDepthDrawProgram() {
  return g_depthDrawProgram;
}

void DepthDrawTag::Draw(DrawContext& context) {
  context.currentTag = this;
  context.stateChanged = 1;
  SetColourWrites(0);
  if (RenderInterface::RenderStateCache* cache = RenderInterface::RenderStateCache::GetInstance())
    cache->SetRenderState(D3D::D3DRS_ZWRITEENABLE, 1);
  context.SetPixelProgramOverride(g_depthDrawProgram);
  if (drawable != nullptr) drawable->DrawDepth(context);
  SetColourWrites(kAllChannels);
  context.SetPixelProgramOverride(nullptr);
}

void DepthDrawTag::GetPosition(float out[4]) const {
  out[0] = 0.0f;
  out[1] = 0.0f;
  out[2] = 0.0f;
  out[3] = 1.0f;
}

}  // namespace YORB::Ulka::Engine::Dw::Renderer
