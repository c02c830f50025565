#pragma once

// The state of a Direct3D 9 device: render, sampler and texture-stage states,
// shader constants, streams, transforms and bindings. One structure serves
// both devices: the recording device keeps and validates it, the drawing
// device reads it at draw time and turns the parts that changed (the change
// bits below) into GL state.
//
// Pointers are not references: a bound object that is destroyed is unbound.

#include <array>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "platform/D3D9/D3D9Types.h"

namespace Platform::D3D9 {

class IDirect3DBaseTexture9;
class IDirect3DIndexBuffer9;
class IDirect3DPixelShader9;
class IDirect3DSurface9;
class IDirect3DVertexBuffer9;
class IDirect3DVertexDeclaration9;
class IDirect3DVertexShader9;

struct StreamBinding {
  IDirect3DVertexBuffer9* buffer = nullptr;
  UINT offset = 0;
  UINT stride = 0;
};

// Render states by what they govern. A change marks its group's bit in
// DeviceStateChanges::renderStates, so that a reader works out again only
// what depends on the groups that moved (a cull mode change does not make
// the fog or alpha-test values be worked out again).
enum RenderStateGroup : std::uint32_t {
  kDepthStates = 1u << 0,          // depth test, depth writes, depth function
  kCullStates = 1u << 1,           // cull mode
  kBlendStates = 1u << 2,          // blending, its factors, operations and colour, colour write masks
  kScissorStates = 1u << 3,        // the scissor test
  kStencilStates = 1u << 4,        // one- and two-sided stencil test
  kRasterStates = 1u << 5,         // fill mode, shade mode, depth bias, point size, scale and sprites
  kPixelOutputStates = 1u << 6,    // alpha test, sRGB writes
  kFogStates = 1u << 7,            // fog enable, colour, modes, start, end, density, range fog
  kFixedFunctionStates = 1u << 8,  // texture factor, lighting, specular and the rest of the fixed pipeline
  kOtherStates = 1u << 9,          // every other state
  kAllRenderStates = (1u << 10) - 1,
};
// The group of a render state number below DeviceState::kRenderStateCount.
RenderStateGroup GroupOfRenderState(DWORD state);

// What changed since a reader last took the changes. A setter that stores
// the value already there marks nothing, so a redundant change never reaches
// the reader. A fresh set (and MarkAll) has every part marked.
struct DeviceStateChanges {
  std::uint32_t renderStates = kAllRenderStates;  // one bit per RenderStateGroup
  std::uint32_t samplers = ~0u;                   // one bit per sampler slot: its sampler states
  std::uint32_t textures = ~0u;                   // one bit per sampler slot: its texture
  bool stageStates = true;
  bool transforms = true;
  bool vertexInput = true;  // streams, frequencies, indices, declaration, vertex format
  bool frequencies = true;  // stream frequencies (also marked in vertexInput)
  bool layout = true;       // declaration or vertex format (also marked in vertexInput)
  bool shaders = true;
  bool targets = true;   // render targets and the depth surface
  bool viewport = true;  // viewport and scissor rectangle
  bool vertexConstants = true;
  bool pixelConstants = true;

  void MarkAll() { *this = DeviceStateChanges{}; }
  void Merge(const DeviceStateChanges& other);
  static DeviceStateChanges None();
};

// Every draw takes the changes: merging and clearing them stays inline.
inline void DeviceStateChanges::Merge(const DeviceStateChanges& other) {
  // Bitwise over the whole record, a word at a time: the masks OR as masks
  // and the flags (bytes of 0 or 1) as flags; the padding holds no value.
  static_assert(std::is_trivially_copyable_v<DeviceStateChanges>);
  static_assert(sizeof(DeviceStateChanges) % sizeof(std::uint64_t) == 0, "merged as whole words");
  constexpr std::size_t kWords = sizeof(DeviceStateChanges) / sizeof(std::uint64_t);
  std::uint64_t mine[kWords], theirs[kWords];
  std::memcpy(mine, this, sizeof mine);
  std::memcpy(theirs, &other, sizeof theirs);
  for (std::size_t i = 0; i < kWords; ++i) mine[i] |= theirs[i];
  std::memcpy(static_cast<void*>(this), mine, sizeof mine);
}

inline DeviceStateChanges DeviceStateChanges::None() {
  DeviceStateChanges none;
  none.renderStates = 0;
  none.samplers = 0;
  none.textures = 0;
  none.stageStates = false;
  none.transforms = false;
  none.vertexInput = false;
  none.frequencies = false;
  none.layout = false;
  none.shaders = false;
  none.targets = false;
  none.viewport = false;
  none.vertexConstants = false;
  none.pixelConstants = false;
  return none;
}

struct DeviceState {
  static constexpr int kFloatRegisters = 256;
  static constexpr int kIntRegisters = 16;
  static constexpr int kBoolRegisters = 16;
  static constexpr int kStreams = 16;
  static constexpr int kRenderTargets = 4;
  // Render states are numbered below 256 (the last is D3DRS_BLENDOPALPHA, 209).
  static constexpr int kRenderStateCount = 256;
  // Sampler slots: the 16 pixel samplers, the displacement-map sampler, then
  // the 4 vertex samplers.
  static constexpr int kPixelSamplers = 16;
  static constexpr int kVertexSamplers = 4;
  static constexpr int kDisplacementSlot = kPixelSamplers;
  static constexpr int kFirstVertexSlot = kPixelSamplers + 1;
  static constexpr int kSamplerSlots = kFirstVertexSlot + kVertexSamplers;
  static constexpr int kSamplerStateCount = 14;  // D3DSAMP_ADDRESSU (1) .. D3DSAMP_DMAPOFFSET (13)
  static constexpr int kStages = 8;
  static constexpr int kStageStateCount = 33;  // D3DTSS_COLOROP (1) .. D3DTSS_CONSTANT (32)
  // Transforms kept: world, view, projection.
  static constexpr int kTransforms = 3;

  DeviceState();

  // The slot of a sampler number (0..15, D3DDMAPSAMPLER, D3DVERTEXTEXTURESAMPLER0..3),
  // or -1 for a number that names no sampler.
  static int SamplerSlot(DWORD sampler);
  // The slot of D3DTS_WORLD, D3DTS_VIEW or D3DTS_PROJECTION, or -1.
  static int TransformSlot(DWORD state);

  // Readers with Direct3D's meaning of an out-of-range number: 0 (or null).
  DWORD RenderState(DWORD state) const;
  DWORD SamplerState(DWORD sampler, DWORD type) const;
  IDirect3DBaseTexture9* Texture(DWORD sampler) const;
  // A texture stage state (Direct3D's defaults until set).
  DWORD StageState(DWORD stage, DWORD type) const;
  // A transform, the identity until set.
  D3DMATRIX Transform(DWORD state) const;

  std::array<DWORD, kRenderStateCount> renderStates{};
  DWORD samplerStates[kSamplerSlots][kSamplerStateCount] = {};
  std::array<IDirect3DBaseTexture9*, kSamplerSlots> textures{};
  StreamBinding streams[kStreams];
  UINT streamFrequencies[kStreams] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  IDirect3DIndexBuffer9* indices = nullptr;
  IDirect3DVertexDeclaration9* declaration = nullptr;
  IDirect3DVertexShader9* vertexShader = nullptr;
  IDirect3DPixelShader9* pixelShader = nullptr;
  IDirect3DSurface9* renderTargets[kRenderTargets] = {};
  IDirect3DSurface9* depthStencil = nullptr;
  D3DVIEWPORT9 viewport{};
  RECT scissor{};
  float vertexFloat[kFloatRegisters][4] = {};
  float pixelFloat[kFloatRegisters][4] = {};
  std::int32_t vertexInt[kIntRegisters][4] = {};
  std::int32_t pixelInt[kIntRegisters][4] = {};
  BOOL vertexBool[kBoolRegisters] = {};
  BOOL pixelBool[kBoolRegisters] = {};
  bool inScene = false;
  // Fixed-function state: the flexible vertex format (0 while a declaration
  // is set), the transforms and the texture stage states.
  DWORD fvf = 0;
  D3DMATRIX transforms[kTransforms];
  DWORD stageStates[kStages][kStageStateCount];
};

}  // namespace Platform::D3D9
