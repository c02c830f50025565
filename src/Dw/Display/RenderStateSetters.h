#pragma once

// Render-state setters of the immediate layer beyond the basic ones: fill
// mode, stencil, alpha function, blend operations, colour write mask and the
// constant blend factor. Each records its arguments in the process-wide
// records below (which other code may read back) and sets the matching
// Direct3D render states through the render state cache, so unchanged values
// cost nothing. Scene thread only. Codes outside a table are recorded but
// change no device state.

#include <cstdint>

namespace YORB::Ulka::Engine::Dw::RenderInterface {

// Stencil faces as callers number them.
inline constexpr int kStencilFaceCounterClockwise = 0;
inline constexpr int kStencilFaceClockwise = 1;

struct StencilFaceRecord {
  std::uint32_t function = 7;  // engine comparison code, always
  std::uint32_t reference = 0;
  std::uint32_t mask = 0xFFFFFFFFu;
  std::uint32_t fail = 0;  // engine stencil operation codes, keep
  std::uint32_t depthFail = 0;
  std::uint32_t pass = 0;
  std::uint32_t writeMask = 0xFFFFFFFFu;
};

// Starts at the device's own defaults.
struct ExtraStateRecords {
  std::uint32_t fillMode = 2;  // solid
  std::uint8_t stencilEnabled = 0;
  StencilFaceRecord stencil[2];     // indexed by face
  std::uint32_t alphaFunction = 7;  // always
  float alphaReference = 0.0f;
  std::uint32_t blendOpColour = 0;  // add
  std::uint32_t blendOpAlpha = 0;
  std::uint32_t colourWriteMask = 0xF;
  std::uint32_t blendFactor = 0xFFFFFFFFu;  // Direct3D ARGB colour
};

namespace GRC {

ExtraStateRecords& GetExtraStateRecords();

// Engine code tables; each answers 0 for a code outside its table.
// Comparison 0..7: never, less, equal, less-equal, greater, not-equal, greater-equal, always.
std::uint32_t CompareToD3D(std::uint32_t code);
// Fill 0 point, 1 wireframe, 2 solid.
std::uint32_t FillToD3D(std::uint32_t code);
// Blend operation 0 add, 1 min, 2 max, 3 subtract, 4 reverse subtract, 5 add,
// 6 subtract, 7 reverse subtract.
std::uint32_t BlendOpToD3D(std::uint32_t code);
// Stencil operation 0 keep, 1 zero, 2 replace, 3 increment-saturate,
// 4 decrement-saturate, 5 increment, 6 decrement, 7 invert.
std::uint32_t StencilOpToD3D(std::uint32_t code);

// D3DRS_FILLMODE.
void SetFillMode(std::uint32_t code);
// D3DRS_STENCILENABLE.
void SetStencilEnabled(bool on);
// The face's stencil function (clockwise: D3DRS_STENCILFUNC, counter-clockwise:
// D3DRS_CCW_STENCILFUNC), D3DRS_STENCILREF and D3DRS_STENCILMASK. A face
// other than 0 or 1 is ignored.
void SetStencilFunc(int face, std::uint32_t function, std::uint32_t reference, std::uint32_t mask);
// The face's fail, depth-fail and pass operations.
void SetStencilOp(int face, std::uint32_t fail, std::uint32_t depthFail, std::uint32_t pass);
// D3DRS_STENCILWRITEMASK (one device state for both faces; recorded per face).
void SetStencilWriteMask(int face, std::uint32_t mask);
// D3DRS_ALPHAFUNC = code + 1 and D3DRS_ALPHAREF = reference * 255 truncated,
// the reference taken within 0..1.
void SetAlphaFunc(std::uint32_t code, float reference);
// D3DRS_BLENDOP and D3DRS_BLENDOPALPHA.
void SetBlendOp(std::uint32_t colour, std::uint32_t alpha);
// The colour write enables of targets 0 to 3, each = mask & 15.
void SetColorWriteMask(std::uint32_t mask);
// D3DRS_BLENDFACTOR = blendFactor (a Direct3D ARGB colour, passed unchanged),
// then GRC::SetBlendFactors with the four engine blend codes; codes 11 and 12
// blend with that constant.
void SetBlendFactorsConstant(std::uint32_t src, std::uint32_t dst, std::uint32_t srcAlpha,
                             std::uint32_t dstAlpha, std::uint32_t blendFactor);

}  // namespace GRC

}  // namespace YORB::Ulka::Engine::Dw::RenderInterface
