// The constant table of compiled shader byte code, as a shader archive
// hands it over: the program is first measured within its blob's bytes.

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/D3D9/D3D9Resources.h"
#include "src/Dw/Device/ShaderConstantTable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using YORB::Ulka::Engine::Dw::RenderInterface::ShaderConstantTable;
  if (size > 1u << 18) return 0;
  const std::size_t bytes = Platform::D3D9::GetShaderByteCodeSize(data, size);
  if (bytes == 0) return 0;
  // The program alone, in a block of its exact size, as the device gets it.
  std::vector<Platform::D3D9::DWORD> code(bytes / sizeof(Platform::D3D9::DWORD));
  code.shrink_to_fit();
  std::memcpy(code.data(), data, bytes);
  ShaderConstantTable table;
  table.Build(code.data());
  const char* names[] = {"c", "g_color", "blend[0]", "blend[3]", "$x"};
  for (const char* name : names) table.GetRegister(table.Find(name));
  return 0;
}
