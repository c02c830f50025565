#include "src/Dw/Display/RenderTargetCopy.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/D3D9/D3D9Device.h"
#include "platform/D3D9/D3DX9.h"
#include "platform/D3D9/D3DXImage.h"
#include "src/Dw/Device/PixelFormat.h"
#include "src/Dw/Device/RenderDevice.h"
#include "src/Dw/Device/RenderStateCache.h"
#include "src/Dw/Device/Shaders.h"
#include "src/Dw/Device/Surface.h"
#include "src/Dw/Device/Texture.h"
#include "src/Dw/Display/Display.h"
#include "src/Dw/Display/ImmediateLayer.h"
#include "src/Dw/Display/RenderScene.h"
#include "src/Math/Matrix.h"

namespace YORB::Ulka::Engine::Dw::RenderInterface::GRC {

namespace D3D = Platform::D3D9;

namespace {

constexpr D3D::D3DCOLOR kEventColour = 0xFF0000;
constexpr D3D::DWORD kAddressClamp = 3;
// Position plus one 2-float texture coordinate set.
constexpr std::uint32_t kQuadVertexFormat = 0x102;
constexpr std::uint32_t kQuadStride = 20;

// Brackets a copy with a performance event named after it.
class PerfEvent {
 public:
  explicit PerfEvent(const char16_t* name) { D3D::D3DPERF_BeginEvent(kEventColour, name); }
  ~PerfEvent() { D3D::D3DPERF_EndEvent(); }
  PerfEvent(const PerfEvent&) = delete;
  PerfEvent& operator=(const PerfEvent&) = delete;
};

void Stretch(Surface* source, const D3D::RECT* sourceRect, Surface* target, const D3D::RECT* targetRect,
             D3D::D3DTEXTUREFILTERTYPE filter) {
  if (RenderStateCache* cache = RenderStateCache::GetInstance())
    cache->StretchRect(source->GetDeviceSurface(), sourceRect, target->GetDeviceSurface(), targetRect,
                       filter);
}

D3D::RECT Whole(const Surface* s) {
  return D3D::RECT{0, 0, static_cast<std::int32_t>(s->GetWidth()), static_cast<std::int32_t>(s->GetHeight())};
}

bool Covers(const D3D::RECT& r, const Surface* s) {
  const D3D::RECT w = Whole(s);
  return r.left == w.left && r.top == w.top && r.right == w.right && r.bottom == w.bottom;
}

std::int32_t FloorHalf(std::int64_t v) {
  return static_cast<std::int32_t>(v >= 0 ? v / 2 : -((-v + 1) / 2));
}

void SwitchOffQuadStates() {
  SetCullMode(0);
  SetAlphaBlend(false);
  SetDepthTest(false);
  SetDepthWrite(false);
  SetAlphaTest(false);
  SetScissorTest(false);
  GetImmediateState().states.alphaToCoverage = 0;
  SetAlphaToCoverage(false);
}

void GammaCopy(Surface* source, const D3D::RECT& sourceRect, Surface* target, const D3D::RECT& targetRect) {
  DeviceContext* context = GetDeviceContext();
  if (!context) return;
  QuadVertex quad[4];
  BuildGammaQuad(sourceRect, source->GetWidth(), source->GetHeight(), targetRect, target->GetWidth(),
                 target->GetHeight(), quad);
  SetVertexShader(context->gammaVertex);
  SetPixelShader(context->gammaPixel);
  RenderTargetSet& targets = RenderTargetSet::Current();
  targets.colour[0] = target;
  targets.depth = nullptr;
  StoreSamplerAddress(0, 2, 2, 2, 7);
  SetSamplerMipAndAnisotropy(0, 0, 12, 1);
  StoreSamplerFilter(0, 2, 2, 0, 0);
  SetTexture(0, source->GetOwner());
  const float gamma = context->gamma;
  const float value[4] = {gamma, gamma, gamma, gamma};
  if (context->gammaPixel) context->gammaPixel->SetConstant(context->gammaHandle, value);
  SwitchOffQuadStates();
  BeginScene(1, 1);
  DrawUserPrimitives(kTriangleFan, 4, kQuadVertexFormat, kQuadStride, quad);
  EndScene(1, 1);
}

}  // namespace

float GammaDitherChannel(float value, float gamma, std::uint32_t x, std::uint32_t y) {
  static constexpr int kDither[4][4] = {{12, 8, 14, 10}, {4, 0, 6, 2}, {15, 11, 13, 9}, {7, 3, 5, 1}};
  const float corrected = std::exp2(gamma * std::log2(std::fabs(value)));
  const float threshold = (static_cast<float>(kDither[y % 4][x % 4]) + 0.5f) / 16.0f;
  const float v = corrected * 255.0f;
  const float whole = std::floor(v);
  return (whole + (v - whole >= threshold ? 1.0f : 0.0f)) / 255.0f;
}

void BuildGammaQuad(const D3D::RECT& s, std::uint32_t sourceWidth, std::uint32_t sourceHeight,
                    const D3D::RECT& t, std::uint32_t targetWidth, std::uint32_t targetHeight,
                    QuadVertex out[4]) {
  const float sw = static_cast<float>(sourceWidth), sh = static_cast<float>(sourceHeight);
  const float tw = static_cast<float>(targetWidth), th = static_cast<float>(targetHeight);
  const float hx = -0.5f / sw, hy = -0.5f / sh;
  const float l = static_cast<float>(t.left) / tw, r = static_cast<float>(t.right) / tw;
  const float top = static_cast<float>(t.top) / th, b = static_cast<float>(t.bottom) / th;
  const float sl = static_cast<float>(s.left) / sw, sr = static_cast<float>(s.right) / sw;
  const float st = static_cast<float>(s.top) / sh, sb = static_cast<float>(s.bottom) / sh;
  out[0] = {l + hx, top + hy, 0, sl, st};
  out[1] = {r + hx, top + hy, 0, sr, st};
  out[2] = {r + hx, b + hy, 0, sr, sb};
  out[3] = {l + hx, b + hy, 0, sl, sb};
}

void BuildDepthQuad(std::uint32_t depthWidth, std::uint32_t depthHeight, QuadVertex out[4]) {
  const float a = 1.0f / static_cast<float>(depthWidth), b = 1.0f / static_cast<float>(depthHeight);
  out[0] = {-1 - a, 1 + b, 0, 0, 0};
  out[1] = {1 - a, 1 + b, 0, 1, 0};
  out[2] = {1 - a, -1 + b, 0, 1, 1};
  out[3] = {-1 - a, -1 + b, 0, 0, 1};
}

void CopyRenderTargetSurface(Surface* source, Surface* target) {
  if (source == target || !source || !target) return;
  PerfEvent event(u"GRC::CopyRenderTargetSurface");
  Stretch(source, nullptr, target, nullptr, D3D::D3DTEXF_POINT);
}

void ResolveMultiSampleAntiAlias(Surface* source, Surface* target) {
  if (!source || !target || PixelFormat::IsDepth(static_cast<int>(source->GetFormat()))) return;
  PerfEvent event(u"GRC::ResolveMultiSampleAntiAlias");
  Stretch(source, nullptr, target, nullptr, D3D::D3DTEXF_LINEAR);
}

void CopySurface(Surface* source, const D3D::RECT* sourceRect, Surface* target, const D3D::RECT* targetRect,
                 int mode) {
  if (!source || !target) return;
  const D3D::RECT s = sourceRect ? *sourceRect : Whole(source);
  const D3D::RECT t = targetRect ? *targetRect : Whole(target);
  const bool unitGamma = GetGamma() == 1.0f;
  if (Covers(s, source) && Covers(t, target) && source->GetWidth() == target->GetWidth() &&
      source->GetHeight() == target->GetHeight() && (mode != kCopyGamma || unitGamma)) {
    CopyRenderTargetSurface(source, target);
    return;
  }
  if (mode == kCopyGamma && unitGamma) {
    CopyRenderTargetSurface(source, target);
    return;
  }
  if (s.right - s.left == t.right - t.left && s.bottom - s.top == t.bottom - t.top && mode != kCopyGamma)
    mode = kCopyPoint;
  switch (mode) {
    case kCopyPoint:
    case kCopyPointAlt:
      Stretch(source, &s, target, &t, D3D::D3DTEXF_POINT);
      break;
    case kCopyLinear:
      Stretch(source, &s, target, &t, D3D::D3DTEXF_LINEAR);
      break;
    case kCopyGamma:
      GammaCopy(source, s, target, t);
      break;
    default:
      break;
  }
}

AspectPlacement ComputeAspectPlacement(int mode, std::uint32_t sourceWidth, std::uint32_t sourceHeight,
                                       std::uint32_t targetWidth, std::uint32_t targetHeight,
                                       float sourceAspect, float targetAspect) {
  AspectPlacement p;
  const auto sw = static_cast<std::int64_t>(sourceWidth), sh = static_cast<std::int64_t>(sourceHeight);
  const auto tw = static_cast<std::int64_t>(targetWidth), th = static_cast<std::int64_t>(targetHeight);
  std::int64_t x = 0, y = 0, w = 1, h = 1;
  if (mode == kAspectFullScreen) {
    w = tw;
    h = th;
  } else if (mode == kAspectNever) {
    x = FloorHalf(tw - sw);
    y = FloorHalf(th - sh);
    w = sw;
    h = sh;
  } else if (mode == kAspectLetterBox || mode == kAspectPanScan) {
    const float sa = static_cast<float>(sourceHeight) / static_cast<float>(sourceWidth);
    const float da = static_cast<float>(targetHeight) / static_cast<float>(targetWidth);
    const float a = sourceAspect != 0.0f ? sourceAspect : sa;
    const float b = targetAspect != 0.0f ? targetAspect : da;
    const float kS = a / sa, kD = b / da;
    bool tall = b > a;
    if (mode == kAspectPanScan) tall = !tall;
    if (tall) {
      w = tw;
      h = static_cast<std::int64_t>(static_cast<float>(sourceHeight) *
                                    (static_cast<float>(targetWidth) / static_cast<float>(sourceWidth)) * kS /
                                    kD);
      x = 0;
      y = FloorHalf(th - h);
    } else {
      h = th;
      w = static_cast<std::int64_t>(static_cast<float>(sourceWidth) *
                                    (static_cast<float>(targetHeight) / static_cast<float>(sourceHeight)) /
                                    kS * kD);
      y = 0;
      x = FloorHalf(tw - w);
    }
  }
  if (w == 0) w = 1;
  if (h == 0) h = 1;
  p.x = static_cast<std::int32_t>(x);
  p.y = static_cast<std::int32_t>(y);
  p.width = static_cast<std::int32_t>(w);
  p.height = static_cast<std::int32_t>(h);
  const std::int64_t left = std::clamp<std::int64_t>(x, 0, tw), top = std::clamp<std::int64_t>(y, 0, th);
  const std::int64_t right = std::clamp<std::int64_t>(x + w, 0, tw);
  const std::int64_t bottom = std::clamp<std::int64_t>(y + h, 0, th);
  p.clipped = D3D::RECT{static_cast<std::int32_t>(left), static_cast<std::int32_t>(top),
                        static_cast<std::int32_t>(right), static_cast<std::int32_t>(bottom)};
  if ((left == 0 && right == 0) || (top == 0 && bottom == 0)) {
    p.empty = true;
    return p;
  }
  p.source =
      D3D::RECT{static_cast<std::int32_t>((left - x) * sw / w), static_cast<std::int32_t>((top - y) * sh / h),
                static_cast<std::int32_t>((right - (x + w)) * sw / w + sw),
                static_cast<std::int32_t>((bottom - (y + h)) * sh / h + sh)};
  return p;
}

void ResolveAspectDifference(int mode, Surface* source, Surface* target, float sourceAspect,
                             float targetAspect, int copyMode) {
  if (!source || !target) return;
  PerfEvent event(u"GRC::ResolveAspectDifference");
  const AspectPlacement p =
      ComputeAspectPlacement(mode, source->GetWidth(), source->GetHeight(), target->GetWidth(),
                             target->GetHeight(), sourceAspect, targetAspect);
  if (p.empty) return;
  CopySurface(source, &p.source, target, &p.clipped, copyMode);
}

void CopyDepth(BaseTexture* depthTexture, BaseTexture* targetTexture, const Math::Matrix& projection) {
  DeviceContext* context = GetDeviceContext();
  if (!depthTexture || !targetTexture || !context) return;
  Surface* level0 = targetTexture->GetLevel0Surface();
  if (!level0) return;  // the target must be a render-target texture
  PerfEvent event(u"GRC::CopyDepth");
  static QuadVertex quad[4];
  static bool quadBuilt = false;
  if (!quadBuilt) {
    // Built once: later calls keep this quad whatever their texture size.
    BuildDepthQuad(depthTexture->GetWidth(), depthTexture->GetHeight(), quad);
    quadBuilt = true;
  }
  SwitchOffQuadStates();
  RenderStateCache* cache = RenderStateCache::GetInstance();
  SetTexture(0, depthTexture);
  SamplerRecord& sampler = GetImmediateState().samplers[0];
  sampler.addressU = 2;
  sampler.addressV = 4;
  sampler.addressW = 4;
  sampler.addressFourth = 7;
  if (cache) {
    cache->SetSamplerState(0, D3D::D3DSAMP_ADDRESSU, kAddressClamp);
    cache->SetSamplerState(0, D3D::D3DSAMP_ADDRESSV, kAddressClamp);
    cache->SetSamplerState(0, D3D::D3DSAMP_ADDRESSW, kAddressClamp);
  }
  SetSamplerMipAndAnisotropy(0, 0, 12, 1);
  RenderTargetSet& targets = RenderTargetSet::Current();
  targets.colour[0] = level0;
  targets.depth = nullptr;
  BeginScene(1, 1);
  Math::Matrix inverse;
  projection.Inverse(inverse);
  if (cache && context->depthCopyPixel && context->depthCopyHandle != 0)
    cache->SetPixelShaderConstantF(
        context->depthCopyPixel->GetConstantTable().GetRegister(context->depthCopyHandle),
        reinterpret_cast<const float*>(&inverse), 4);
  SetVertexShader(context->depthCopyVertex);
  SetPixelShader(context->depthCopyPixel);
  DrawUserPrimitives(kTriangleFan, 4, kQuadVertexFormat, kQuadStride, quad);
  EndScene(1, 1);
}

void SaveBackBuffer(const char* path, int kind) {
  if (kind != kSaveAsDds && kind != kSaveAsBmp) return;
  D3D::IDirect3DDevice9* device = GetDevice();
  D3D::IDirect3DSurface9* backBuffer = nullptr;
  if (!device || D3D::FAILED(device->GetBackBuffer(0, 0, D3D::D3DBACKBUFFER_TYPE_MONO, &backBuffer)) ||
      !backBuffer)
    return;
  D3D::D3DXSaveSurfaceToFileA(path, kind == kSaveAsDds ? D3D::D3DXIFF_DDS : D3D::D3DXIFF_BMP, backBuffer,
                              nullptr, nullptr);
  backBuffer->Release();
}

void SaveScreenshot(const char* path) {
  if (!path) return;
  // Folders first: every prefix that ends at a separator, within the first
  // 259 characters.
  const std::string text(path);
  const std::size_t walk = std::min<std::size_t>(text.size(), 259);
  for (std::size_t i = 0; i < walk; ++i) {
    if (text[i] != '/' && text[i] != '\\') continue;
    if (i == 0) continue;
    std::string folder = text.substr(0, i);
    std::replace(folder.begin(), folder.end(), '\\', '/');
    ::mkdir(folder.c_str(), 0777);  // failures (it exists) are ignored
  }
  D3D::IDirect3DDevice9* device = GetDevice();
  D3D::IDirect3DSurface9* backBuffer = nullptr;
  if (!device || D3D::FAILED(device->GetBackBuffer(0, 0, D3D::D3DBACKBUFFER_TYPE_MONO, &backBuffer)) ||
      !backBuffer)
    return;
  D3D::ID3DXBuffer* image = nullptr;
  if (D3D::SUCCEEDED(
          D3D::D3DXSaveSurfaceToFileInMemory(&image, D3D::D3DXIFF_DDS, backBuffer, nullptr, nullptr)) &&
      image) {
    D3D::IDirect3DTexture9* texture = nullptr;
    if (D3D::SUCCEEDED(D3D::D3DXCreateTextureFromFileInMemoryEx(
            device, image->GetBufferPointer(), image->GetBufferSize(), D3D::D3DX_DEFAULT, D3D::D3DX_DEFAULT,
            1, 0, D3D::D3DFMT_R8G8B8, D3D::D3DPOOL_SYSTEMMEM, D3D::D3DX_FILTER_NONE, D3D::D3DX_FILTER_NONE, 0,
            nullptr, nullptr, &texture)) &&
        texture) {
      D3D::D3DXSaveTextureToFileA(path, D3D::D3DXIFF_BMP, texture, nullptr);
      texture->Release();
    }
    image->Release();
  }
  backBuffer->Release();
}

}  // namespace YORB::Ulka::Engine::Dw::RenderInterface::GRC
