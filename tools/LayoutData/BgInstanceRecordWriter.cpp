#include "tools/LayoutData/BgInstanceRecordWriter.h"

namespace Tools::LayoutData {
namespace {

constexpr std::uint8_t kHasPlacements = 0x20;

std::uint32_t TextOrNone(LayoutImageBytes& image, const std::string& text) {
  return text.empty() ? 0 : image.AppendText(text);
}

void PutTextPointer(LayoutImageBytes& image, std::uint32_t slot, const std::string& text) {
  if (const std::uint32_t at = TextOrNone(image, text)) image.PutPointer(slot, at);
}

}  // namespace

std::uint32_t WriteBgInstanceRecord(LayoutImageBytes& image, const BgInstanceDescription& instance) {
  const std::uint32_t at = image.Append(kBgInstanceRecordSize);
  PutTextPointer(image, at + 0, instance.drawEnvironment);
  image.PutByte(at + 4, instance.drawGroup);
  image.PutByte(at + 5, instance.optionalMode);
  std::uint8_t flags = static_cast<std::uint8_t>(instance.drawFlags & ~kHasPlacements);
  if (!instance.placements.empty()) flags |= kHasPlacements;
  image.PutByte(at + 6, flags);
  PutTextPointer(image, at + 16, instance.shareName);
  if (!instance.placements.empty()) {
    const auto count = static_cast<std::uint32_t>(instance.placements.size());
    const std::uint32_t table = image.Append(static_cast<std::size_t>(count) * kPartPlacementSize);
    for (std::uint32_t i = 0; i < count; ++i) {
      const PartPlacementDescription& placement = instance.placements[i];
      const std::uint32_t entry = table + i * kPartPlacementSize;
      for (int c = 0; c < 3; ++c) image.PutF32(entry + 4 * c, placement.translation[c]);
      image.PutPointer(entry + 12, image.AppendVector(placement.rotation));
      image.PutPointer(entry + 16, image.AppendVector(placement.scale));
      PutTextPointer(image, entry + 20, placement.name);
    }
    image.PutPointer(at + 20, table);
    image.PutU32(at + 24, instance.countOverride != 0 ? instance.countOverride : count);
  }
  for (std::uint32_t group = 0; group < 4; ++group)
    PutTextPointer(image, at + 28 + 4 * group, instance.materialGroups[group]);
  return at;
}

}  // namespace Tools::LayoutData
