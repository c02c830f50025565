// Resource files: the table of named, typed resources.

#include <cstdint>
#include <vector>

#include "src/Dw/ResourceLoader/ResourceData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using YORB::Ulka::Engine::Dw::ResourceLoader::ResourceData;
  if (size > 1u << 20) return 0;
  std::vector<std::uint8_t> file(data, data + size);
  file.shrink_to_fit();
  ResourceData resources(file.empty() ? nullptr : file.data(), file.size());
  std::uint64_t sum = 0;
  for (std::uint32_t i = 0; i < resources.GetResourceCount(); ++i) {
    const char* name = resources.GetName(i);
    while (name && *name) sum += static_cast<unsigned char>(*name++);
    const auto* bytes = static_cast<const std::uint8_t*>(resources.GetData(i));
    const std::uint32_t length = resources.GetSize(i);
    // Touch the first and last byte of every resource the table names.
    if (bytes && length) sum += bytes[0] + bytes[length - 1];
    sum += resources.GetType(i) + resources.GetIdHalf(i, 0) + resources.GetIdHalf(i, 1);
  }
  return sum == 1 ? 1 : 0;
}
