#include "src/Dw/Renderer/Materials/ShaderDriver/DriverConstants.h"

#include <cstdio>

#include "src/Dw/Device/RenderStateCache.h"
#include "src/Dw/Device/ShaderConstantTable.h"
#include "src/Dw/Device/Shaders.h"
#include "src/Dw/Renderer/Context/CurrentDrawState.h"
#include "src/Dw/Renderer/Core/ShaderArchive.h"

namespace YORB::Ulka::Engine::Dw::Renderer::shaderDriver {

namespace {

constexpr std::size_t kNameBuffer = 128;

RenderInterface::RenderStateCache* Cache() {
  return RenderInterface::RenderStateCache::GetInstance();
}

}  // namespace

const RenderInterface::ShaderConstantTable* TableOf(const VertexShader& program) {
  return program.GetShader() != nullptr ? &program.GetShader()->GetConstantTable() : nullptr;
}

const RenderInterface::ShaderConstantTable* TableOf(const PixelShader& program) {
  return program.GetShader() != nullptr ? &program.GetShader()->GetConstantTable() : nullptr;
}

const RenderInterface::ShaderConstantTable* DrawPixelTable(const PixelShader& program) {
  const RenderInterface::PixelShader* current = GetCurrentDrawState().currentPixelShader;
  return current != nullptr ? &current->GetConstantTable() : TableOf(program);
}

Handle Find(const RenderInterface::ShaderConstantTable* table, const char* name) {
  return table != nullptr && name != nullptr ? table->Find(name) : kNoHandle;
}

Handle FindIndexed(const RenderInterface::ShaderConstantTable* table, const char* format, int index) {
  char name[kNameBuffer];
  std::snprintf(name, sizeof name, format, index);
  return Find(table, name);
}

std::uint32_t RegisterOf(const RenderInterface::ShaderConstantTable* table, Handle handle) {
  return table != nullptr ? table->GetRegister(handle) : 0;
}

void UploadVertex(const VertexShader& program, Handle handle, const float* values) {
  const RenderInterface::ShaderConstantTable* table = TableOf(program);
  if (handle <= kNoHandle || table == nullptr || static_cast<std::uint32_t>(handle) > table->GetCount() ||
      Cache() == nullptr)
    return;
  Cache()->SetVertexShaderConstantF(table->GetRegister(handle), values, 1);
}

void UploadVertex(const VertexShader& program, Handle handle, const Math::Vector& values) {
  UploadVertex(program, handle, &values.x);
}

void UploadPixel(const PixelShader& program, Handle handle, const float* values) {
  const RenderInterface::ShaderConstantTable* table = DrawPixelTable(program);
  if (handle <= kNoHandle || table == nullptr || static_cast<std::uint32_t>(handle) > table->GetCount() ||
      Cache() == nullptr)
    return;
  Cache()->SetPixelShaderConstantF(table->GetRegister(handle), values, 1);
}

void UploadPixel(const PixelShader& program, Handle handle, const Math::Vector& values) {
  UploadPixel(program, handle, &values.x);
}

void UploadVertexBools(std::uint32_t first, const std::int32_t* values, std::uint32_t count) {
  if (Cache() != nullptr) Cache()->SetVertexShaderConstantB(first, values, count);
}

void UploadPixelBools(std::uint32_t first, const std::int32_t* values, std::uint32_t count) {
  if (Cache() != nullptr) Cache()->SetPixelShaderConstantB(first, values, count);
}

}  // namespace YORB::Ulka::Engine::Dw::Renderer::shaderDriver
