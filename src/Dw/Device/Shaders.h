#pragma once

// Vertex and pixel shader objects with their constant tables. They are not
// managed resources: shaders survive a device reset.

#include <cstdint>

#include "platform/D3D9/D3D9Types.h"
#include "src/Dw/Device/DwMemory.h"
#include "src/Dw/Device/ShaderConstantTable.h"

namespace Platform::D3D9 {
class IDirect3DVertexShader9;
class IDirect3DPixelShader9;
}  // namespace Platform::D3D9

namespace YORB::Ulka::Engine::Dw::RenderInterface {

class VertexShader : public DwMemoryObject {
 public:
  // Builds the constant table, then asks the device for the shader; the
  // object is returned even when the device made none.
  static VertexShader* Create(const Platform::D3D9::DWORD* byteCode);
  // Compiles HLSL source (HlslCompiler.h). Null only when the object cannot
  // be allocated; a compilation error gives an object without device shader
  // and with an empty constant table.
  static VertexShader* CreateFromHlsl(const char* source, const char* entry, const char* const* options,
                                      int profileCode);
  ~VertexShader() override;

  Platform::D3D9::IDirect3DVertexShader9* GetShader() const { return shader_; }
  const ShaderConstantTable& GetConstantTable() const { return constants_; }
  ShaderConstantTable& GetConstantTable() { return constants_; }
  void SetShader(Platform::D3D9::IDirect3DVertexShader9* shader) { shader_ = shader; }

  VertexShader() = default;

 private:
  Platform::D3D9::IDirect3DVertexShader9* shader_ = nullptr;
  ShaderConstantTable constants_;
};

class PixelShader : public DwMemoryObject {
 public:
  // size is not used: the byte code carries its own end.
  static PixelShader* Create(const Platform::D3D9::DWORD* byteCode, std::uint32_t size);
  // As VertexShader::CreateFromHlsl.
  static PixelShader* CreateFromHlsl(const char* source, const char* entry, const char* const* options,
                                     int profileCode);
  ~PixelShader() override;

  // Uploads four floats to the register of the handle (0 does nothing).
  void SetConstant(int handle, const float* value) const;

  Platform::D3D9::IDirect3DPixelShader9* GetShader() const { return shader_; }
  const ShaderConstantTable& GetConstantTable() const { return constants_; }
  ShaderConstantTable& GetConstantTable() { return constants_; }
  void SetShader(Platform::D3D9::IDirect3DPixelShader9* shader) { shader_ = shader; }

  PixelShader() = default;

 private:
  Platform::D3D9::IDirect3DPixelShader9* shader_ = nullptr;
  ShaderConstantTable constants_;
};

}  // namespace YORB::Ulka::Engine::Dw::RenderInterface
