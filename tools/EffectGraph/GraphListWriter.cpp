#include "tools/EffectGraph/GraphListWriter.h"

#include <cstring>

namespace Tools::EffectGraph {

namespace {

constexpr char kMagic[] = "VfxGraphResourceData";
constexpr char kVersion[] = "1.0.0";
constexpr std::size_t kVersionOffset = 24;
constexpr std::size_t kSizeOffset = 32;
constexpr std::size_t kCountOffset = 36;
constexpr std::size_t kHeaderSize = 64;
constexpr std::size_t kEntrySize = 32;
constexpr std::size_t kNameOffset = 8;

void PutU32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value) {
  for (std::size_t i = 0; i < 4; ++i) {
    out[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
  }
}

}  // namespace

std::optional<std::vector<std::uint8_t>> WriteGraphList(const std::vector<GraphListItem>& items) {
  std::vector<std::uint8_t> out(kHeaderSize + items.size() * kEntrySize, 0);
  std::memcpy(out.data(), kMagic, std::strlen(kMagic));
  std::memcpy(out.data() + kVersionOffset, kVersion, std::strlen(kVersion));
  PutU32(out, kSizeOffset, static_cast<std::uint32_t>(out.size()));
  PutU32(out, kCountOffset, static_cast<std::uint32_t>(items.size()));
  for (std::size_t i = 0; i < items.size(); ++i) {
    const GraphListItem& item = items[i];
    if (item.name.size() > kMaxGraphNameLength || item.name.find('\0') != std::string::npos) {
      return std::nullopt;
    }
    const std::size_t at = kHeaderSize + i * kEntrySize;
    PutU32(out, at, item.id);
    std::memcpy(out.data() + at + kNameOffset, item.name.data(), item.name.size());
  }
  return out;
}

}  // namespace Tools::EffectGraph
