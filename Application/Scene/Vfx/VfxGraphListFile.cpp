#include "Application/Scene/Vfx/VfxGraphListFile.h"

#include <cstring>

namespace Application::Scene::Vfx {

namespace {

std::uint32_t ReadU32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

}  // namespace

bool ReadGraphList(const std::uint8_t* data, std::size_t size, std::vector<GraphListEntry>& out) {
  using L = GraphListLayout;
  out.clear();
  if (data == nullptr || size < L::kHeaderSize) {
    return false;
  }
  if (ReadU32(data + L::kSizeOffset) != size || std::memcmp(data, L::kMagic, L::kMagicSize) != 0 ||
      std::memcmp(data + L::kVersionOffset, L::kVersion, L::kVersionSize) != 0) {
    return false;
  }
  const std::uint64_t count = ReadU32(data + L::kCountOffset);
  if (count > (size - L::kHeaderSize) / L::kEntrySize) {
    return false;
  }
  std::vector<GraphListEntry> entries;
  entries.reserve(static_cast<std::size_t>(count));
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t* entry = data + L::kHeaderSize + i * L::kEntrySize;
    const auto* name = reinterpret_cast<const char*>(entry + L::kNameOffset);
    const void* end = std::memchr(name, '\0', L::kNameCapacity);
    if (end == nullptr) {
      return false;
    }
    entries.push_back(GraphListEntry{ReadU32(entry), std::string(name, static_cast<const char*>(end))});
  }
  out = std::move(entries);
  return true;
}

}  // namespace Application::Scene::Vfx
