// The effect graph list: the reader checks size, magic, version, the entry
// table and every name's end; what it accepts is read back in full.

#include <cstdint>
#include <cstring>
#include <vector>

#include "Application/Scene/Vfx/VfxGraphListFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace Application::Scene::Vfx;
  // The reader works on the loaded buffer: an exact-size copy lets the
  // address sanitizer see any read past its end.
  std::vector<std::uint8_t> copy(data, data + size);
  copy.shrink_to_fit();
  std::vector<GraphListEntry> entries;
  if (ReadGraphList(copy.empty() ? nullptr : copy.data(), copy.size(), entries)) {
    std::size_t total = 0;
    for (const GraphListEntry& entry : entries) {
      if (entry.name.size() >= GraphListLayout::kNameCapacity) __builtin_trap();
      total += entry.name.size() + entry.id;
    }
    (void)total;
  } else if (!entries.empty()) {
    __builtin_trap();
  }
  return 0;
}
