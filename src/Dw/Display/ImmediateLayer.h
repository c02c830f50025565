#pragma once

// The immediate drawing layer: engine codes (primitive, address, filter,
// blend, cull, vertex format) turned into Direct3D values, the last value of
// every state it sets kept in process-wide records that other code reads and
// writes, and draws from vertex buffers, the identity index buffer, a bound
// index buffer or client memory. Every draw reports its primitive count to
// the render-interface listeners. Scene thread only.

#include <cstdint>

#include "platform/D3D9/D3D9Types.h"

namespace YORB::Ulka::Engine::Dw::RenderInterface {

class BaseTexture;
class VertexBuffer;
class IndexBuffer;
class VertexShader;
class PixelShader;
class VertexDeclaration;
struct DefaultVertexProgramBlock;
struct DefaultPixelProgramBlock;

inline constexpr int kSamplerStages = 16;
inline constexpr int kVertexStreams = 16;

struct SamplerRecord {
  BaseTexture* texture = nullptr;
  std::uint32_t addressU = 0;
  std::uint32_t addressV = 0;
  std::uint32_t addressW = 0;
  std::uint32_t addressFourth = 0;  // stored, not applied
  std::uint32_t borderColor = 0;    // packed; written by the effects adapter
  std::uint16_t maxMipLevel = 0;
  std::uint16_t mipValue = 0;  // recorded with the maximum mip level only
  std::uint8_t maxAnisotropy = 0;
  std::uint8_t minFilter = 0;
  std::uint8_t magFilter = 0;
  std::uint8_t mipFilter = 0;
  std::int8_t lodBias = 0;  // eighths of a level
};

struct StreamRecord {
  std::uint8_t inUse = 0;
  VertexBuffer* buffer = nullptr;
  std::uint32_t offset = 0;
  std::uint32_t stride = 0;
};

struct ShaderBindings {
  VertexShader* vertexShader = nullptr;
  PixelShader* pixelShader = nullptr;
  // The bound programs of the default shader set (null when an application
  // program or nothing is bound).
  const DefaultVertexProgramBlock* defaultVertex = nullptr;
  const DefaultPixelProgramBlock* defaultPixel = nullptr;
};

struct RenderStateRecords {
  std::uint8_t alphaTest = 0;
  std::uint8_t alphaBlend = 0;
  std::uint8_t depthTest = 0;
  std::uint8_t depthWrite = 0;
  std::uint8_t scissorTest = 0;
  std::uint8_t alphaToCoverage = 0;  // written by callers that switch it off
  std::uint32_t cull = 0;
  std::uint32_t srcBlend = 0;
  std::uint32_t dstBlend = 0;
  std::uint32_t srcBlendAlpha = 0;
  std::uint32_t dstBlendAlpha = 0;
};

// Index lists drawn from client memory are cut into runs at the marker when
// the switch is on; callers set both fields directly.
struct StripCut {
  bool enabled = false;
  std::uint32_t marker = 0;
};

struct ImmediateState {
  SamplerRecord samplers[kSamplerStages];
  StreamRecord streams[kVertexStreams];
  IndexBuffer* indexBuffer = nullptr;
  ShaderBindings shaders;
  RenderStateRecords states;
  StripCut stripCut;
};

namespace GRC {

// The layer's process-wide records.
ImmediateState& GetImmediateState();

// Engine primitive codes.
enum PrimitiveCode : int {
  kPoints = 0,
  kLineStrip = 1,
  kLineLoop = 2,
  kLines = 3,
  kTriangles = 4,
  kTriangleStrip = 5,
  kTriangleFan = 6,
  kQuads = 7,
  kQuadStrip = 8,
};
// The Direct3D type of a code; 0 for codes that draw nothing (2, 7, 8, >8).
Platform::D3D9::D3DPRIMITIVETYPE PrimitiveType(int code);
// Primitives from n vertices or indices (divisions truncate; 0 above 8).
std::uint32_t PrimitiveCount(int code, std::uint32_t n);

Platform::D3D9::DWORD AddressToD3D(std::uint32_t code);
Platform::D3D9::DWORD FilterToD3D(std::uint32_t code);
Platform::D3D9::DWORD CullToD3D(std::uint32_t code);
Platform::D3D9::DWORD BlendToD3D(std::uint32_t code);

// Render states.
void SetAlphaTest(bool on);
void SetAlphaBlend(bool on);
void SetDepthTest(bool on);
void SetDepthWrite(bool on);
void SetScissorTest(bool on);
void SetCullMode(std::uint32_t code);
void SetBlendFactors(std::uint32_t src, std::uint32_t dst, std::uint32_t srcAlpha, std::uint32_t dstAlpha);
void StoreBlendFactors(std::uint32_t src, std::uint32_t dst, std::uint32_t srcAlpha, std::uint32_t dstAlpha);
void SetAlphaToCoverage(bool on);

// Samplers.
void SetTexture(int stage, BaseTexture* texture);
void SetSamplerAddress(int stage, std::uint32_t u, std::uint32_t v, std::uint32_t w, std::uint32_t fourth);
void StoreSamplerAddress(int stage, std::uint32_t u, std::uint32_t v, std::uint32_t w, std::uint32_t fourth);
void SetSamplerFilter(int stage, std::uint32_t mag, std::uint32_t min, std::uint32_t mip,
                      std::int8_t lodBias);
void StoreSamplerFilter(int stage, std::uint32_t mag, std::uint32_t min, std::uint32_t mip,
                        std::int8_t lodBias);
void StoreSamplerFilterF(int stage, std::uint32_t mag, std::uint32_t min, std::uint32_t mip, float lodBias);
void SetSamplerMipAndAnisotropy(int stage, std::uint16_t maxMip, std::uint16_t value,
                                std::uint8_t maxAnisotropy);

// Geometry sources and programs.
void SetStreamSource(int stream, VertexBuffer* buffer, std::uint32_t offset, std::uint32_t stride);
void ApplyVertexStreams(const VertexDeclaration* declaration);
void SetIndexBuffer(IndexBuffer* buffer);
// The cached declaration of a client-memory vertex format code (built on first use).
VertexDeclaration* GetVertexFormatDeclaration(std::uint32_t code);
void SetVertexFormat(std::uint32_t code);
void SetVertexShader(VertexShader* shader);
void SetPixelShader(PixelShader* shader);

// Drawing; each returns the primitive count reported (0: nothing drawn).
void Clear(std::uint32_t flags, std::uint32_t colour, float z, std::uint32_t stencil);
std::uint32_t DrawVertices(int code, std::uint32_t baseVertex, std::uint32_t count);
std::uint32_t DrawIndexed(int code, std::uint32_t minIndex, std::uint32_t maxIndex, std::uint32_t startIndex,
                          std::uint32_t count);
std::uint32_t DrawUserPrimitives(int code, std::uint32_t count, std::uint32_t vertexFormat,
                                 std::uint32_t stride, const void* vertices);
// indexFormat 0: 16-bit, 1: 32-bit.
std::uint32_t DrawIndexedUserPrimitives(int code, std::uint32_t minVertex, std::uint32_t maxVertex,
                                        std::uint32_t indexFormat, const void* indices, std::uint32_t count,
                                        std::uint32_t vertexFormat, std::uint32_t stride,
                                        const void* vertices);

// No debug text printer exists; these do nothing.
void BeginDebugText();
void EndDebugText();
void PrintDebugText(int x, int y, const char* text, std::uint32_t colour, std::uint32_t flags, float scale);

}  // namespace GRC

}  // namespace YORB::Ulka::Engine::Dw::RenderInterface
