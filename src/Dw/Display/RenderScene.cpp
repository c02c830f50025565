#include "src/Dw/Display/RenderScene.h"

#include "platform/D3D9/D3D9Types.h"
#include "src/Dw/Device/Queries.h"
#include "src/Dw/Device/RenderInterfaceListener.h"
#include "src/Dw/Device/RenderStateCache.h"
#include "src/Dw/Device/Surface.h"
#include "src/Dw/Device/Texture.h"
#include "src/Dw/Display/Display.h"
#include "src/Dw/Display/ImmediateLayer.h"

namespace YORB::Ulka::Engine::Dw::RenderInterface {

namespace D3D = Platform::D3D9;

namespace {

struct SceneState {
  bool inScene = false;
  ViewportRecord viewport;
  int layerTag = GRC::kDefaultLayerTag;
};

SceneState& Scene() {
  static SceneState state;
  return state;
}

D3D::IDirect3DSurface9* DeviceSurface(const Surface* surface) {
  return surface ? surface->GetDeviceSurface() : nullptr;
}

}  // namespace

RenderTargetSet& RenderTargetSet::Current() {
  static RenderTargetSet current;
  return current;
}

Surface* RenderTargetSet::BindDisplayTargets() {
  colour[0] = GRC::GetBackBuffer();
  colour[1] = colour[2] = colour[3] = nullptr;
  depth = GRC::GetDepthSurface();
  return depth;
}

bool InitializeRenderInterface(const void* startRecord) {
  CreateRenderInterfaceContext(startRecord);
  NotifyRenderInterfaceListeners([](RenderInterfaceListener& l) { l.OnInitialized(); });
  return true;
}

void FinalizeRenderInterface() {
  NotifyRenderInterfaceListeners([](RenderInterfaceListener& l) { l.OnFinalizing(); });
  if (Display* display = GRC::GetCurrentDisplay()) GRC::DestroyDisplay(display);
  DestroyRenderInterfaceContext();
  Scene().inScene = false;
}

bool BeginScene(int, int) {
  if (!GRC::BindRenderTargets()) return false;
  if (RenderStateCache* cache = RenderStateCache::GetInstance())
    cache->SetRenderState(D3D::D3DRS_SCISSORTESTENABLE, GRC::GetImmediateState().states.scissorTest);
  const RenderTargetSet& targets = RenderTargetSet::Current();
  std::uint32_t width = 1;
  std::uint32_t height = 1;
  if (targets.colour[0]) {
    width = targets.colour[0]->GetWidth();
    height = targets.colour[0]->GetHeight();
  } else if (targets.depth) {
    width = targets.depth->GetWidth();
    height = targets.depth->GetHeight();
  }
  SetViewport(0, 0, width, height, 0.0f, 1.0f);
  Scene().inScene = true;
  return true;
}

D3D::HRESULT EndScene(int, int) {
  RenderStateCache* cache = RenderStateCache::GetInstance();
  const D3D::HRESULT result = cache ? cache->EndScene() : D3D::D3DERR_INVALIDCALL;
  Scene().inScene = false;
  return result;
}

D3D::HRESULT SetViewport(std::uint32_t x, std::uint32_t y, std::uint32_t width, std::uint32_t height,
                         float minZ, float maxZ) {
  Scene().viewport = ViewportRecord{x, y, width, height, minZ, maxZ};
  RenderStateCache* cache = RenderStateCache::GetInstance();
  if (!cache) return D3D::D3DERR_INVALIDCALL;
  const D3D::D3DVIEWPORT9 viewport{x, y, width, height, minZ, maxZ};
  return cache->SetViewport(&viewport);
}

namespace GRC {

bool BindRenderTargets() {
  RenderStateCache* cache = RenderStateCache::GetInstance();
  if (!cache) return true;
  const RenderTargetSet& targets = RenderTargetSet::Current();
  if (!targets.colour[0] && !targets.depth) {
    cache->SetRenderTarget(0, DeviceSurface(GetDummySurface()));
    cache->SetDepthStencilSurface(nullptr);
  } else {
    const Surface* colour = targets.colour[0];
    if (!colour) colour = GetDepthPassColourSurface(*targets.depth);
    cache->SetRenderTarget(0, DeviceSurface(colour));
    cache->SetDepthStencilSurface(DeviceSurface(targets.depth));
  }
  cache->BeginScene();
  return true;
}

void ResetBindings() {
  RenderStateCache* cache = RenderStateCache::GetInstance();
  DeviceContext* context = GetDeviceContext();
  if (IsFrameSyncActive() && context && context->eventQuery) {
    context->eventQuery->Issue();
    context->eventQuery->Wait();
  }
  RenderTargetSet& targets = RenderTargetSet::Current();
  targets.colour[0] = nullptr;
  targets.depth = nullptr;

  ImmediateState& state = GetImmediateState();
  BaseTexture* white = GetDefaultWhiteTexture();
  for (int stage = 0; stage < kSamplerStages; ++stage) {
    state.samplers[stage].texture = nullptr;
    if (cache) cache->SetTexture(static_cast<D3D::DWORD>(stage), white ? white->GetBaseTexture() : nullptr);
  }
  for (StreamRecord& stream : state.streams) stream = StreamRecord{};
  state.indexBuffer = nullptr;
  if (cache) cache->SetIndices(nullptr);
  targets = RenderTargetSet{};
  state.shaders = ShaderBindings{};
  if (cache) {
    cache->SetVertexShader(nullptr);
    cache->SetPixelShader(nullptr);
  }
}

const ViewportRecord& GetViewport() {
  return Scene().viewport;
}

bool IsInScene() {
  return Scene().inScene;
}

int GetDefaultLayerTag() {
  return kDefaultLayerTag;
}

void SetLayerTag(int tag) {
  Scene().layerTag = tag;
}

int GetLayerTag() {
  return Scene().layerTag;
}

void ResetLayerTag() {
  Scene().layerTag = kDefaultLayerTag;
}

}  // namespace GRC

}  // namespace YORB::Ulka::Engine::Dw::RenderInterface
