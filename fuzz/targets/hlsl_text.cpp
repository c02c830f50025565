// HLSL source through the compiler stand-in (preprocessing, constant
// declarations, byte code with its constant table).

#include <cstdint>
#include <string>

#include "platform/D3D9/D3DXCompiler.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace D3D = Platform::D3D9;
  if (size > 1u << 14) return 0;
  const std::string source(reinterpret_cast<const char*>(data), size);
  for (const char* profile : {"ps_3_0", "vs_2_0"}) {
    D3D::ID3DXBuffer* code = nullptr;
    D3D::ID3DXBuffer* errors = nullptr;
    D3D::ID3DXConstantTable* table = nullptr;
    D3D::D3DXCompileShader(source.data(), static_cast<D3D::UINT>(source.size()), nullptr, nullptr, "main",
                           profile, 0, &code, &errors, &table);
    if (code) code->Release();
    if (errors) errors->Release();
    if (table) table->Release();
  }
  return 0;
}
