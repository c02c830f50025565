// Skeleton files: the joint records and their string table.

#include <cstdint>
#include <cstring>
#include <vector>

#include "src/Dw/ResourceLoader/HierarchyDataContainer.h"
#include "src/Dw/ResourceLoader/SkeletonData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace YORB::Ulka::Engine::Dw::ResourceLoader;
  if (size > 1u << 20) return 0;
  std::vector<std::uint8_t> file(data, data + size);
  file.shrink_to_fit();
  HierarchyDataContainer container;
  if (!ReadSkeletonData(file.empty() ? nullptr : file.data(), file.size(), &container)) return 0;
  std::size_t sum = 0;
  for (std::uint32_t i = 0; i < container.GetRecordCount(); ++i) {
    if (!container.Select(static_cast<std::int32_t>(i))) continue;
    for (const char* text : {container.GetName(), container.GetKind(), container.GetParentName()})
      if (text) sum += std::strlen(text);
    sum += container.GetSecondValue();
  }
  container.SelectByName("Root");
  return sum == 1 ? 1 : 0;
}
