#include "tools/LayoutData/SkyReverbTableWriter.h"

#include <cstring>

namespace Tools::LayoutData {

namespace {
constexpr std::size_t kEntrySize = 12;
}

std::uint32_t AppendSkyReverbTable(std::vector<std::uint8_t>& image,
                                   const std::vector<SkyReverbEntry>& entries) {
  const auto table = static_cast<std::uint32_t>(image.size());
  image.resize(image.size() + entries.size() * kEntrySize, 0);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const auto nameAt = static_cast<std::uint32_t>(image.size());
    image.insert(image.end(), entries[i].drawEnvironment.begin(), entries[i].drawEnvironment.end());
    image.push_back(0);
    std::uint8_t* entry = image.data() + table + i * kEntrySize;
    std::memcpy(entry, &nameAt, sizeof(nameAt));
    std::memcpy(entry + 4, &entries[i].level, sizeof(float));
    entry[8] = entries[i].zoneBit;
  }
  return table;
}

}  // namespace Tools::LayoutData
