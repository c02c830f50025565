#pragma once

// The small set of pass helpers the full-screen filters (IScreenFilter)
// share: binding a render texture as the only colour target, binding a
// texture to a sampler register that may be absent, uploading named
// constants and drawing the full-screen quad.

#include <cstdint>
#include <vector>

#include "src/Dw/Device/DwMemory.h"
#include "src/Dw/Renderer/Filters/IScreenFilter.h"
#include "src/Math/Matrix.h"

namespace YORB::Ulka::Engine::Dw::RenderInterface {
class BaseTexture;
class VertexShader;
class PixelShader;
class ShaderConstantTable;
}  // namespace YORB::Ulka::Engine::Dw::RenderInterface

namespace YORB::Ulka::Engine::Dw::Renderer {

class DrawContext;
class RenderTexture;

namespace FilterPass {

inline constexpr const char* kCategory = "Ulka.Engine.Dw.Renderer";
// Sampler register of a sampler constant the program lacks.
inline constexpr std::uint32_t kAbsentSampler = 0xFFFF;
inline constexpr int kSamplerStages = 16;

// Engine sampler codes (ImmediateLayer).
inline constexpr std::uint32_t kFilterNone = 0;
inline constexpr std::uint32_t kFilterPoint = 1;
inline constexpr std::uint32_t kFilterLinear = 2;
inline constexpr std::uint32_t kAddressWrap = 0;
inline constexpr std::uint32_t kAddressClamp = 2;
inline constexpr std::uint32_t kCullNone = 0;
// Engine blend codes.
inline constexpr std::uint32_t kBlendZero = 0;
inline constexpr std::uint32_t kBlendOne = 1;
inline constexpr std::uint32_t kBlendInverseSourceColour = 3;
inline constexpr std::uint32_t kBlendSourceAlpha = 6;
inline constexpr std::uint32_t kBlendInverseSourceAlpha = 7;
inline constexpr std::uint32_t kBlendOpAdd = 0;
// Client-memory vertex formats: position, plus 1 or 3 two-float coordinates.
inline constexpr std::uint32_t kFormatXyz = 0x2;
inline constexpr std::uint32_t kFormatXyzTex1 = 0x102;
inline constexpr std::uint32_t kFormatXyzTex3 = 0x302;
inline constexpr std::uint32_t kQuadStride = 20;

// Ends the scene, makes the first colour surface of target the only colour
// target with no depth surface and begins the scene again. Null target:
// nothing is bound (the pass then draws into whatever is current).
void BeginTargetPass(RenderTexture* target);
// Width and height of the current colour target (0 when none).
std::uint32_t CurrentTargetWidth();
std::uint32_t CurrentTargetHeight();

// The register of a sampler constant, kAbsentSampler when the program lacks it.
std::uint32_t FindSampler(const RenderInterface::ShaderConstantTable& table, const char* name);
// Binds texture on the register with filtering and clamp/wrap addressing;
// an absent register (kAbsentSampler or beyond the stages) binds nothing.
void BindSampler(std::uint32_t reg, RenderInterface::BaseTexture* texture, std::uint32_t filter,
                 std::uint32_t address = kAddressClamp);
// As BindSampler, with maximum mip level 0 and anisotropy 1 as well.
void BindSamplerNoMip(std::uint32_t reg, RenderInterface::BaseTexture* texture, std::uint32_t filter,
                      std::uint32_t address = kAddressClamp);
// Colour texture 0 of a render texture (null for null).
RenderInterface::BaseTexture* ColourOf(const RenderTexture* target);

// Constant uploads by handle (0: absent, nothing is uploaded); count registers.
void SetVertexConstant(const RenderInterface::VertexShader* shader, int handle, const float* values,
                       std::uint32_t count = 1);
void SetPixelConstant(const RenderInterface::PixelShader* shader, int handle, const float* values,
                      std::uint32_t count = 1);
void SetVertexMatrix(const RenderInterface::VertexShader* shader, int handle, const Math::Matrix& matrix);
int FindConstant(const RenderInterface::VertexShader* shader, const char* name);
int FindConstant(const RenderInterface::PixelShader* shader, const char* name);

void BindPrograms(RenderInterface::VertexShader* vertex, RenderInterface::PixelShader* pixel);

// The four XYZ|TEX1 vertices of the full-screen quad for a w x h target,
// top left, top right, bottom right, bottom left, shifted half a pixel.
struct QuadVertex {
  float x, y, z, u, v;
};
void BuildFilterQuad(std::uint32_t width, std::uint32_t height, QuadVertex (&out)[4]);

// A vertex and a pixel program owned together; either may be absent.
class ProgramPair {
 public:
  ProgramPair() = default;
  ~ProgramPair();
  ProgramPair(const ProgramPair&) = delete;
  ProgramPair& operator=(const ProgramPair&) = delete;

  // Replaces the pair with programs made from the byte code.
  void Create(const std::vector<std::uint32_t>& vertex, const std::vector<std::uint32_t>& pixel);
  void Release();
  RenderInterface::VertexShader* Vertex() const { return vertex_; }
  RenderInterface::PixelShader* Pixel() const { return pixel_; }
  void Bind() const { BindPrograms(vertex_, pixel_); }
  // Lookups in the pixel program (0 / kAbsentSampler when absent).
  int PixelConstant(const char* name) const { return FindConstant(pixel_, name); }
  int VertexConstant(const char* name) const { return FindConstant(vertex_, name); }
  std::uint32_t PixelSampler(const char* name) const;

 private:
  RenderInterface::VertexShader* vertex_ = nullptr;
  RenderInterface::PixelShader* pixel_ = nullptr;
};

}  // namespace FilterPass

// Draws the full-screen quad for the current colour target.
void DrawFilterQuad();

}  // namespace YORB::Ulka::Engine::Dw::Renderer
