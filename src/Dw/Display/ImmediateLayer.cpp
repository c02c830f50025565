#include "src/Dw/Display/ImmediateLayer.h"

#include <cmath>
#include <cstring>

#include "src/Dw/Device/DeviceBuffers.h"
#include "src/Dw/Device/RenderInterfaceListener.h"
#include "src/Dw/Device/RenderStateCache.h"
#include "src/Dw/Device/Shaders.h"
#include "src/Dw/Device/Surface.h"
#include "src/Dw/Device/Texture.h"
#include "src/Dw/Device/VertexDeclaration.h"
#include "src/Dw/Display/Display.h"
#include "src/Dw/Display/RenderScene.h"

namespace YORB::Ulka::Engine::Dw::RenderInterface::GRC {

namespace D3D = Platform::D3D9;

namespace {

constexpr D3D::DWORD kAddress[] = {1, 2, 3, 4, 3};  // wrap, mirror, clamp, border, clamp
constexpr D3D::DWORD kFilter[] = {0, 1, 2, 0};      // none, point, linear, none
constexpr D3D::DWORD kCull[] = {1, 2, 3};           // none, clockwise, counter-clockwise
constexpr D3D::DWORD kBlend[] = {1, 2, 3, 4, 9, 10, 5, 6, 7, 8, 11, 14, 15};
constexpr D3D::DWORD kFourCcAtoc = 0x434F5441u;  // "ATOC"
constexpr D3D::DWORD kFourCcA2M1 = 0x314D3241u;  // "A2M1"
constexpr D3D::DWORD kFourCcA2M0 = 0x304D3241u;  // "A2M0"

template <std::size_t N>
D3D::DWORD Lookup(const D3D::DWORD (&table)[N], std::uint32_t code) {
  return code < N ? table[code] : 0;
}

D3D::DWORD FloatBits(float value) {
  D3D::DWORD bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

RenderStateCache* Cache() {
  return RenderStateCache::GetInstance();
}

void SetState(D3D::D3DRENDERSTATETYPE state, D3D::DWORD value) {
  if (RenderStateCache* cache = Cache()) cache->SetRenderState(state, value);
}

void SetSampler(int stage, D3D::D3DSAMPLERSTATETYPE type, D3D::DWORD value) {
  if (RenderStateCache* cache = Cache()) cache->SetSamplerState(static_cast<D3D::DWORD>(stage), type, value);
}

bool ValidStage(int stage) {
  return stage >= 0 && stage < kSamplerStages;
}

void NotifyDraw(std::uint32_t primitives) {
  NotifyRenderInterfaceListeners(
      [primitives](RenderInterfaceListener& l) { l.OnDraw(static_cast<int>(primitives)); });
}

D3D::D3DFORMAT IndexFormatToD3D(std::uint32_t format) {
  if (format == 0) return D3D::D3DFMT_INDEX16;
  if (format == 1) return D3D::D3DFMT_INDEX32;
  return D3D::D3DFMT_UNKNOWN;
}

}  // namespace

ImmediateState& GetImmediateState() {
  static ImmediateState state;
  return state;
}

D3D::D3DPRIMITIVETYPE PrimitiveType(int code) {
  switch (code) {
    case kPoints:
      return D3D::D3DPT_POINTLIST;
    case kLineStrip:
      return D3D::D3DPT_LINESTRIP;
    case kLines:
      return D3D::D3DPT_LINELIST;
    case kTriangles:
      return D3D::D3DPT_TRIANGLELIST;
    case kTriangleStrip:
      return D3D::D3DPT_TRIANGLESTRIP;
    case kTriangleFan:
      return D3D::D3DPT_TRIANGLEFAN;
    default:
      return static_cast<D3D::D3DPRIMITIVETYPE>(0);
  }
}

std::uint32_t PrimitiveCount(int code, std::uint32_t n) {
  switch (code) {
    case kPoints:
    case kLineLoop:
      return n;
    case kLineStrip:
      return n >= 1 ? n - 1 : 0;
    case kLines:
      return n / 2;
    case kTriangles:
      return n / 3;
    case kTriangleStrip:
    case kTriangleFan:
    case kQuadStrip:
      return n >= 2 ? n - 2 : 0;
    case kQuads:
      return n / 4;
    default:
      return 0;
  }
}

D3D::DWORD AddressToD3D(std::uint32_t code) {
  return Lookup(kAddress, code);
}
D3D::DWORD FilterToD3D(std::uint32_t code) {
  return Lookup(kFilter, code);
}
D3D::DWORD CullToD3D(std::uint32_t code) {
  return Lookup(kCull, code);
}
D3D::DWORD BlendToD3D(std::uint32_t code) {
  return Lookup(kBlend, code);
}

// ---- Render states ----

void SetAlphaTest(bool on) {
  GetImmediateState().states.alphaTest = on;
  SetState(D3D::D3DRS_ALPHATESTENABLE, on);
}

void SetAlphaBlend(bool on) {
  GetImmediateState().states.alphaBlend = on;
  SetState(D3D::D3DRS_ALPHABLENDENABLE, on);
}

void SetDepthTest(bool on) {
  GetImmediateState().states.depthTest = on;
  SetState(D3D::D3DRS_ZENABLE, on);
}

void SetDepthWrite(bool on) {
  GetImmediateState().states.depthWrite = on;
  SetState(D3D::D3DRS_ZWRITEENABLE, on);
}

void SetScissorTest(bool on) {
  GetImmediateState().states.scissorTest = on;
  SetState(D3D::D3DRS_SCISSORTESTENABLE, on);
}

void SetCullMode(std::uint32_t code) {
  GetImmediateState().states.cull = code;
  SetState(D3D::D3DRS_CULLMODE, CullToD3D(code));
}

void SetBlendFactors(std::uint32_t src, std::uint32_t dst, std::uint32_t srcAlpha, std::uint32_t dstAlpha) {
  SetState(D3D::D3DRS_SRCBLEND, BlendToD3D(src));
  SetState(D3D::D3DRS_DESTBLEND, BlendToD3D(dst));
  SetState(D3D::D3DRS_SRCBLENDALPHA, BlendToD3D(srcAlpha));
  SetState(D3D::D3DRS_DESTBLENDALPHA, BlendToD3D(dstAlpha));
}

void StoreBlendFactors(std::uint32_t src, std::uint32_t dst, std::uint32_t srcAlpha, std::uint32_t dstAlpha) {
  RenderStateRecords& r = GetImmediateState().states;
  r.srcBlend = src;
  r.dstBlend = dst;
  r.srcBlendAlpha = srcAlpha;
  r.dstBlendAlpha = dstAlpha;
  SetBlendFactors(src, dst, srcAlpha, dstAlpha);
}

void SetAlphaToCoverage(bool on) {
  if (IsAlphaToCoverageSupported())
    SetState(D3D::D3DRS_ADAPTIVETESS_Y, on ? kFourCcAtoc : 0);
  else
    SetState(D3D::D3DRS_POINTSIZE, on ? kFourCcA2M1 : kFourCcA2M0);
}

// ---- Samplers ----

void SetTexture(int stage, BaseTexture* texture) {
  if (!ValidStage(stage)) return;
  GetImmediateState().samplers[stage].texture = texture;
  BaseTexture* bound = texture ? texture : GetDefaultWhiteTexture();
  if (RenderStateCache* cache = Cache())
    cache->SetTexture(static_cast<D3D::DWORD>(stage), bound ? bound->GetBaseTexture() : nullptr);
}

void SetSamplerAddress(int stage, std::uint32_t u, std::uint32_t v, std::uint32_t w, std::uint32_t) {
  SetSampler(stage, D3D::D3DSAMP_ADDRESSU, AddressToD3D(u));
  SetSampler(stage, D3D::D3DSAMP_ADDRESSV, AddressToD3D(v));
  SetSampler(stage, D3D::D3DSAMP_ADDRESSW, AddressToD3D(w));
}

void StoreSamplerAddress(int stage, std::uint32_t u, std::uint32_t v, std::uint32_t w, std::uint32_t fourth) {
  if (!ValidStage(stage)) return;
  SamplerRecord& r = GetImmediateState().samplers[stage];
  r.addressU = u;
  r.addressV = v;
  r.addressW = w;
  r.addressFourth = fourth;
  SetSamplerAddress(stage, u, v, w, fourth);
}

void SetSamplerFilter(int stage, std::uint32_t mag, std::uint32_t min, std::uint32_t mip,
                      std::int8_t lodBias) {
  if (!ValidStage(stage)) return;
  if (GetImmediateState().samplers[stage].maxAnisotropy == 1) {
    SetSampler(stage, D3D::D3DSAMP_MAGFILTER, FilterToD3D(mag));
    SetSampler(stage, D3D::D3DSAMP_MINFILTER, FilterToD3D(min));
    SetSampler(stage, D3D::D3DSAMP_MIPFILTER, FilterToD3D(mip));
  } else {
    SetSampler(stage, D3D::D3DSAMP_MAGFILTER, D3D::D3DTEXF_ANISOTROPIC);
    SetSampler(stage, D3D::D3DSAMP_MINFILTER, D3D::D3DTEXF_ANISOTROPIC);
    SetSampler(stage, D3D::D3DSAMP_MIPFILTER, D3D::D3DTEXF_LINEAR);
  }
  SetSampler(stage, D3D::D3DSAMP_MIPMAPLODBIAS, FloatBits(static_cast<float>(lodBias) * 0.125f));
}

void StoreSamplerFilter(int stage, std::uint32_t mag, std::uint32_t min, std::uint32_t mip,
                        std::int8_t lodBias) {
  if (!ValidStage(stage)) return;
  SamplerRecord& r = GetImmediateState().samplers[stage];
  r.minFilter = static_cast<std::uint8_t>(min);
  r.magFilter = static_cast<std::uint8_t>(mag);
  r.mipFilter = static_cast<std::uint8_t>(mip);
  r.lodBias = lodBias;
  SetSamplerFilter(stage, mag, min, mip, lodBias);
}

void StoreSamplerFilterF(int stage, std::uint32_t mag, std::uint32_t min, std::uint32_t mip, float lodBias) {
  StoreSamplerFilter(stage, mag, min, mip,
                     static_cast<std::int8_t>(static_cast<int>(std::trunc(lodBias * 8.0f))));
}

void SetSamplerMipAndAnisotropy(int stage, std::uint16_t maxMip, std::uint16_t value,
                                std::uint8_t maxAnisotropy) {
  if (!ValidStage(stage)) return;
  SamplerRecord& r = GetImmediateState().samplers[stage];
  r.maxMipLevel = maxMip;
  r.mipValue = value;
  r.maxAnisotropy = maxAnisotropy;
  SetSampler(stage, D3D::D3DSAMP_MAXMIPLEVEL, maxMip);
  SetSampler(stage, D3D::D3DSAMP_MAXANISOTROPY, maxAnisotropy);
}

// ---- Geometry sources and programs ----

void SetStreamSource(int stream, VertexBuffer* buffer, std::uint32_t offset, std::uint32_t stride) {
  if (stream < 0 || stream >= kVertexStreams) return;
  StreamRecord& r = GetImmediateState().streams[stream];
  r.offset = offset;
  r.inUse = buffer ? 1 : 0;
  r.buffer = buffer;
  r.stride = buffer ? stride : 0;
}

void ApplyVertexStreams(const VertexDeclaration* declaration) {
  RenderStateCache* cache = Cache();
  if (!declaration || !cache) return;
  const ImmediateState& state = GetImmediateState();
  for (int i = 0; i < kVertexStreams; ++i) {
    const StreamRecord& r = state.streams[i];
    cache->SetStreamSource(static_cast<D3D::UINT>(i), r.buffer ? r.buffer->GetBuffer() : nullptr, r.offset,
                           r.stride);
    cache->SetStreamSourceFreq(static_cast<D3D::UINT>(i), 1);
  }
  cache->SetVertexDeclaration(declaration->GetDeclaration());
}

void SetIndexBuffer(IndexBuffer* buffer) {
  GetImmediateState().indexBuffer = buffer;
  if (RenderStateCache* cache = Cache()) cache->SetIndices(buffer ? buffer->GetBuffer() : nullptr);
}

VertexDeclaration* GetVertexFormatDeclaration(std::uint32_t code) {
  DeviceContext* context = GetDeviceContext();
  if (context) {
    const auto it = context->vertexDeclarations.find(code);
    if (it != context->vertexDeclarations.end() && it->second) return it->second;
  }
  // Engine semantics: 0 position, 2 normal, 3 colour 0, 6 point size, 8 + j texture set j.
  constexpr std::uint8_t kFloat = 1, kUnorm8 = 3;
  VertexElement elements[kMaxVertexElements + 8];
  int n = 0;
  std::uint16_t offset = 0;
  auto add = [&](std::uint8_t type, std::uint8_t semantic, std::uint16_t count, std::uint16_t size) {
    elements[n++] = VertexElement{0, type, semantic, 0, offset, count};
    offset = static_cast<std::uint16_t>(offset + size);
  };
  if (code & 0x2)
    add(kFloat, 0, 3, 12);
  else if (code & 0x8)
    add(kFloat, 0, 4, 16);
  if (code & 0x10) add(kFloat, 2, 3, 12);
  if (code & 0x20) add(kUnorm8, 3, 4, 4);
  if (code & 0x40) add(kFloat, 6, 1, 4);
  const std::uint32_t sets = (code >> 8) & 0xF;
  for (std::uint32_t j = 0; j < sets; ++j) {
    static constexpr std::uint16_t kComponents[4] = {2, 3, 4, 1};
    const std::uint16_t components = kComponents[(code >> (16 + 2 * j)) & 3];
    add(kFloat, static_cast<std::uint8_t>(8 + j), components, static_cast<std::uint16_t>(components * 4));
  }
  elements[n] = VertexElement{255, 0, 0, 0, 0, 0};
  VertexDeclaration* declaration = VertexDeclaration::Create(elements);
  if (context) {
    VertexDeclaration*& slot = context->vertexDeclarations[code];
    delete slot;  // never both: a found declaration returned above
    slot = declaration;
  }
  return declaration;
}

void SetVertexFormat(std::uint32_t code) {
  ApplyVertexStreams(GetVertexFormatDeclaration(code));
}

void SetVertexShader(VertexShader* shader) {
  ShaderBindings& b = GetImmediateState().shaders;
  b.vertexShader = shader;
  b.defaultVertex = nullptr;
  if (RenderStateCache* cache = Cache()) cache->SetVertexShader(shader ? shader->GetShader() : nullptr);
}

void SetPixelShader(PixelShader* shader) {
  ShaderBindings& b = GetImmediateState().shaders;
  b.pixelShader = shader;
  b.defaultPixel = nullptr;
  if (RenderStateCache* cache = Cache()) cache->SetPixelShader(shader ? shader->GetShader() : nullptr);
}

// ---- Drawing ----

void Clear(std::uint32_t flags, std::uint32_t colour, float z, std::uint32_t stencil) {
  const RenderTargetSet& targets = RenderTargetSet::Current();
  D3D::DWORD d3dFlags = 0;
  if ((flags & 1) && targets.colour[0] && targets.colour[0]->GetFormat() != 0)
    d3dFlags |= D3D::D3DCLEAR_TARGET;
  const std::uint32_t depthFormat = targets.depth ? targets.depth->GetFormat() : 0;
  if ((flags & 2) && depthFormat != 0) d3dFlags |= D3D::D3DCLEAR_ZBUFFER;
  if ((flags & 4) && (depthFormat == 15 || depthFormat == 16)) d3dFlags |= D3D::D3DCLEAR_STENCIL;
  const D3D::D3DCOLOR argb =
      (colour & 0xFF000000u) | ((colour & 0xFFu) << 16) | (colour & 0xFF00u) | ((colour >> 16) & 0xFFu);
  if (RenderStateCache* cache = Cache()) cache->Clear(d3dFlags, argb, z, stencil);
}

std::uint32_t DrawVertices(int code, std::uint32_t baseVertex, std::uint32_t count) {
  const D3D::D3DPRIMITIVETYPE type = PrimitiveType(code);
  RenderStateCache* cache = Cache();
  if (count == 0 || type == 0 || !cache) return 0;
  const std::uint32_t primitives = PrimitiveCount(code, count);
  cache->SetIndices(GetIdentityIndexBuffer());
  cache->DrawIndexedPrimitive(type, static_cast<std::int32_t>(baseVertex), 0, count, 0, primitives);
  NotifyDraw(primitives);
  return primitives;
}

std::uint32_t DrawIndexed(int code, std::uint32_t minIndex, std::uint32_t maxIndex, std::uint32_t startIndex,
                          std::uint32_t count) {
  const D3D::D3DPRIMITIVETYPE type = PrimitiveType(code);
  RenderStateCache* cache = Cache();
  if (count == 0 || !GetImmediateState().indexBuffer || type == 0 || !cache) return 0;
  const std::uint32_t primitives = PrimitiveCount(code, count);
  cache->DrawIndexedPrimitive(type, 0, minIndex, maxIndex - minIndex + 1, startIndex, primitives);
  NotifyDraw(primitives);
  return primitives;
}

std::uint32_t DrawUserPrimitives(int code, std::uint32_t count, std::uint32_t vertexFormat,
                                 std::uint32_t stride, const void* vertices) {
  const D3D::D3DPRIMITIVETYPE type = PrimitiveType(code);
  RenderStateCache* cache = Cache();
  if (count == 0 || type == 0 || !cache) return 0;
  const std::uint32_t primitives = PrimitiveCount(code, count);
  SetVertexFormat(vertexFormat);
  cache->DrawPrimitiveUP(type, primitives, vertices, stride);
  NotifyDraw(primitives);
  return primitives;
}

std::uint32_t DrawIndexedUserPrimitives(int code, std::uint32_t minVertex, std::uint32_t maxVertex,
                                        std::uint32_t indexFormat, const void* indices, std::uint32_t count,
                                        std::uint32_t vertexFormat, std::uint32_t stride,
                                        const void* vertices) {
  RenderStateCache* cache = Cache();
  if (count == 0 || !cache) return 0;
  const D3D::D3DPRIMITIVETYPE type = PrimitiveType(code);
  const D3D::D3DFORMAT format = IndexFormatToD3D(indexFormat);
  if (type == 0 || format == D3D::D3DFMT_UNKNOWN) return 0;
  const std::uint32_t numVertices = maxVertex - minVertex + 1;
  const StripCut& cut = GetImmediateState().stripCut;
  SetVertexFormat(vertexFormat);
  if (!cut.enabled) {
    const std::uint32_t primitives = PrimitiveCount(code, count);
    cache->DrawIndexedPrimitiveUP(type, minVertex, numVertices, primitives, indices, format, vertices,
                                  stride);
    NotifyDraw(primitives);
    return primitives;
  }
  const std::uint32_t indexSize = indexFormat == 0 ? 2 : 4;
  const auto* bytes = static_cast<const std::uint8_t*>(indices);
  auto indexAt = [&](std::uint32_t i) -> std::uint32_t {
    if (indexSize == 2) {
      std::uint16_t v;
      std::memcpy(&v, bytes + i * 2, 2);
      return v;
    }
    std::uint32_t v;
    std::memcpy(&v, bytes + i * 4, 4);
    return v;
  };
  std::uint32_t total = 0;
  auto drawRun = [&](std::uint32_t first, std::uint32_t length) {
    const std::uint32_t primitives = PrimitiveCount(code, length);
    if (primitives == 0) return;
    cache->DrawIndexedPrimitiveUP(type, minVertex, numVertices, primitives, bytes + first * indexSize, format,
                                  vertices, stride);
    NotifyDraw(primitives);
    total += primitives;
  };
  std::uint32_t runStart = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    if (indexAt(i) != cut.marker) continue;
    drawRun(runStart, i - runStart);
    runStart = i + 1;
  }
  drawRun(runStart, count - runStart);
  return total;
}

void BeginDebugText() {}
void EndDebugText() {}
void PrintDebugText(int, int, const char*, std::uint32_t, std::uint32_t, float) {}

}  // namespace YORB::Ulka::Engine::Dw::RenderInterface::GRC
