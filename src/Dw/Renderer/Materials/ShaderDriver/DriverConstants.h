#pragma once

// What every shader driver does with constant names: look a name (or an
// indexed name, "lightColors[%d]") up once in a program's constant table and
// keep the handle (entry + 1; 0 = the program lacks it), and upload one
// register of four floats, or boolean registers, through the render-state
// cache. Vertex drivers use their program's table; pixel drivers use the
// table of the pixel program selected for the draw.

#include <cstdint>

#include "src/Math/Vector.h"

namespace YORB::Ulka::Engine::Dw::RenderInterface {
class ShaderConstantTable;
}

namespace YORB::Ulka::Engine::Dw::Renderer {
class VertexShader;
class PixelShader;
}  // namespace YORB::Ulka::Engine::Dw::Renderer

namespace YORB::Ulka::Engine::Dw::Renderer::shaderDriver {

using Handle = std::int32_t;
inline constexpr Handle kNoHandle = 0;

const RenderInterface::ShaderConstantTable* TableOf(const VertexShader& program);
const RenderInterface::ShaderConstantTable* TableOf(const PixelShader& program);
// The table of the pixel program selected for the draw, else the program's own.
const RenderInterface::ShaderConstantTable* DrawPixelTable(const PixelShader& program);

Handle Find(const RenderInterface::ShaderConstantTable* table, const char* name);
// The name formatted with one integer ("%d" in the format).
Handle FindIndexed(const RenderInterface::ShaderConstantTable* table, const char* format, int index);
// The register of a handle (handle 0 is not asked).
std::uint32_t RegisterOf(const RenderInterface::ShaderConstantTable* table, Handle handle);

// Nothing for handle 0.
void UploadVertex(const VertexShader& program, Handle handle, const float* values);
void UploadVertex(const VertexShader& program, Handle handle, const Math::Vector& values);
void UploadPixel(const PixelShader& program, Handle handle, const float* values);
void UploadPixel(const PixelShader& program, Handle handle, const Math::Vector& values);
void UploadVertexBools(std::uint32_t first, const std::int32_t* values, std::uint32_t count);
void UploadPixelBools(std::uint32_t first, const std::int32_t* values, std::uint32_t count);

}  // namespace YORB::Ulka::Engine::Dw::Renderer::shaderDriver
