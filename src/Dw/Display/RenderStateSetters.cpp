#include "src/Dw/Display/RenderStateSetters.h"

#include "src/Dw/Device/RenderStateCache.h"
#include "src/Dw/Display/ImmediateLayer.h"

namespace YORB::Ulka::Engine::Dw::RenderInterface {

namespace D3D = Platform::D3D9;

namespace {

// Direct3D 9 render states set here that the platform header does not name.
enum : D3D::DWORD {
  kFillMode = 8,
  kStencilEnable = 52,
  kStencilFail = 53,
  kStencilDepthFail = 54,
  kStencilPass = 55,
  kStencilFunc = 56,
  kStencilRef = 57,
  kStencilMask = 58,
  kStencilWriteMask = 59,
  kColorWriteEnable = 168,
  kBlendOp = 171,
  kCcwStencilFail = 186,
  kCcwStencilDepthFail = 187,
  kCcwStencilPass = 188,
  kCcwStencilFunc = 189,
  kColorWriteEnable1 = 190,
  kColorWriteEnable2 = 191,
  kColorWriteEnable3 = 192,
  kBlendFactor = 193,
  kBlendOpAlpha = 209,
};

void SetState(D3D::DWORD state, D3D::DWORD value) {
  if (RenderStateCache* cache = RenderStateCache::GetInstance())
    cache->SetRenderState(static_cast<D3D::D3DRENDERSTATETYPE>(state), value);
}

// Sets the state only for a code inside its table (translated value not 0).
void SetTranslated(D3D::DWORD state, std::uint32_t value) {
  if (value != 0) SetState(state, value);
}

template <std::size_t N>
std::uint32_t Lookup(const std::uint32_t (&table)[N], std::uint32_t code) {
  return code < N ? table[code] : 0;
}

bool ValidFace(int face) {
  return face == kStencilFaceCounterClockwise || face == kStencilFaceClockwise;
}

}  // namespace

namespace GRC {

ExtraStateRecords& GetExtraStateRecords() {
  static ExtraStateRecords records;
  return records;
}

std::uint32_t CompareToD3D(std::uint32_t code) {
  // D3DCMP_NEVER .. D3DCMP_ALWAYS are 1 .. 8 in the engine's order.
  return code < 8 ? code + 1 : 0;
}

std::uint32_t FillToD3D(std::uint32_t code) {
  static constexpr std::uint32_t kTable[] = {1, 2, 3};  // D3DFILL_POINT, WIREFRAME, SOLID
  return Lookup(kTable, code);
}

std::uint32_t BlendOpToD3D(std::uint32_t code) {
  // D3DBLENDOP_ADD 1, SUBTRACT 2, REVSUBTRACT 3, MIN 4, MAX 5.
  static constexpr std::uint32_t kTable[] = {1, 4, 5, 2, 3, 1, 2, 3};
  return Lookup(kTable, code);
}

std::uint32_t StencilOpToD3D(std::uint32_t code) {
  // D3DSTENCILOP_KEEP 1, ZERO 2, REPLACE 3, INCRSAT 4, DECRSAT 5, INVERT 6, INCR 7, DECR 8.
  static constexpr std::uint32_t kTable[] = {1, 2, 3, 4, 5, 7, 8, 6};
  return Lookup(kTable, code);
}

void SetFillMode(std::uint32_t code) {
  GetExtraStateRecords().fillMode = code;
  SetTranslated(kFillMode, FillToD3D(code));
}

void SetStencilEnabled(bool on) {
  GetExtraStateRecords().stencilEnabled = on ? 1 : 0;
  SetState(kStencilEnable, on ? 1 : 0);
}

void SetStencilFunc(int face, std::uint32_t function, std::uint32_t reference, std::uint32_t mask) {
  if (!ValidFace(face)) return;
  StencilFaceRecord& record = GetExtraStateRecords().stencil[face];
  record.function = function;
  record.reference = reference;
  record.mask = mask;
  SetTranslated(face == kStencilFaceClockwise ? kStencilFunc : kCcwStencilFunc, CompareToD3D(function));
  SetState(kStencilRef, reference);
  SetState(kStencilMask, mask);
}

void SetStencilOp(int face, std::uint32_t fail, std::uint32_t depthFail, std::uint32_t pass) {
  if (!ValidFace(face)) return;
  StencilFaceRecord& record = GetExtraStateRecords().stencil[face];
  record.fail = fail;
  record.depthFail = depthFail;
  record.pass = pass;
  const bool clockwise = face == kStencilFaceClockwise;
  SetTranslated(clockwise ? kStencilFail : kCcwStencilFail, StencilOpToD3D(fail));
  SetTranslated(clockwise ? kStencilDepthFail : kCcwStencilDepthFail, StencilOpToD3D(depthFail));
  SetTranslated(clockwise ? kStencilPass : kCcwStencilPass, StencilOpToD3D(pass));
}

void SetStencilWriteMask(int face, std::uint32_t mask) {
  if (!ValidFace(face)) return;
  GetExtraStateRecords().stencil[face].writeMask = mask;
  SetState(kStencilWriteMask, mask);
}

void SetAlphaFunc(std::uint32_t code, float reference) {
  ExtraStateRecords& records = GetExtraStateRecords();
  records.alphaFunction = code;
  records.alphaReference = reference;
  SetTranslated(D3D::D3DRS_ALPHAFUNC, CompareToD3D(code));
  // The device takes 0..255; a reference outside 0..1 (or NaN) would wrap or
  // be undefined when converted, so it is held to the range first.
  float clamped = reference > 0.0f ? reference : 0.0f;
  if (clamped > 1.0f) clamped = 1.0f;
  SetState(D3D::D3DRS_ALPHAREF, static_cast<D3D::DWORD>(clamped * 255.0f));
}

void SetBlendOp(std::uint32_t colour, std::uint32_t alpha) {
  ExtraStateRecords& records = GetExtraStateRecords();
  records.blendOpColour = colour;
  records.blendOpAlpha = alpha;
  SetTranslated(kBlendOp, BlendOpToD3D(colour));
  SetTranslated(kBlendOpAlpha, BlendOpToD3D(alpha));
}

void SetColorWriteMask(std::uint32_t mask) {
  GetExtraStateRecords().colourWriteMask = mask;
  const D3D::DWORD enables = mask & 15u;
  SetState(kColorWriteEnable, enables);
  SetState(kColorWriteEnable1, enables);
  SetState(kColorWriteEnable2, enables);
  SetState(kColorWriteEnable3, enables);
}

void SetBlendFactorsConstant(std::uint32_t src, std::uint32_t dst, std::uint32_t srcAlpha,
                             std::uint32_t dstAlpha, std::uint32_t blendFactor) {
  GetExtraStateRecords().blendFactor = blendFactor;
  SetState(kBlendFactor, blendFactor);
  SetBlendFactors(src, dst, srcAlpha, dstAlpha);
}

}  // namespace GRC

}  // namespace YORB::Ulka::Engine::Dw::RenderInterface
