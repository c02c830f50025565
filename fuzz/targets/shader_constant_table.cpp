// The constant table of compiled shader byte code.

#include <cstdint>
#include <cstring>
#include <vector>

#include "src/Dw/ShaderConstantTable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using YORB::Ulka::Engine::Dw::RenderInterface::ShaderConstantTable;
  if (size > 1u << 18) return 0;
  // Byte code is read up to its end token: the input always gets one, as
  // byte code from a shader archive is checked to end in one.
  std::vector<std::uint32_t> code((size + 3) / 4 + 1, 0);
  if (size) std::memcpy(code.data(), data, size);
  code.back() = 0x0000FFFFu;
  ShaderConstantTable table;
  table.Build(reinterpret_cast<const Platform::D3D9::DWORD*>(code.data()));
  const char* names[] = {"c", "g_color", "blend[0]", "blend[3]", "$x"};
  for (const char* name : names) table.GetRegister(table.Find(name));
  return 0;
}
