#include "yorb/Misc/RelocateImage.h"

#include <cstdio>
#include <cstring>

namespace Yorb::Misc {

namespace {

bool Refuse(std::string* error, const char* what, std::uint64_t a = 0, std::uint64_t b = 0) {
  if (error != nullptr) {
    char line[160];
    std::snprintf(line, sizeof line, what, static_cast<unsigned long long>(a),
                  static_cast<unsigned long long>(b));
    *error = line;
  }
  return false;
}

}  // namespace

bool RelocateImage(const InPlace& region, std::uint32_t imageSize, std::string* error,
                   std::uint32_t* slotCount) {
  if (slotCount != nullptr) *slotCount = 0;
  if (imageSize == 0 || imageSize > region.Size())
    return Refuse(error, "relocation: image size %llu does not fit the %llu bytes given", imageSize,
                  region.Size());
  const std::uint64_t table = RelocationTableOffset(imageSize);
  std::uint32_t count = 0;
  if (table > 0xFFFFFFFFu || !region.Read(static_cast<std::uint32_t>(table), count))
    return Refuse(error, "relocation: no table behind the image (table at %llu, %llu bytes given)", table,
                  region.Size());
  const std::uint64_t entries = table + 4;
  if (!region.Contains(entries, std::uint64_t{count} * 4u))
    return Refuse(error, "relocation: %llu slots reach past the end (%llu bytes given)", count,
                  region.Size());
  if (count > 0 && imageSize < 4)
    return Refuse(error, "relocation: slots listed, but the %llu-byte image holds none (slot 0 lies outside)",
                  imageSize);
  // One pass without branches on the data (the table is as long as the image
  // has pointers); only a refused image is walked again for its reason.
  const std::uint8_t* base = region.Base();
  const std::uint8_t* entry = base + entries;
  std::uint32_t bad = 0;
  for (std::uint32_t i = 0; i < count; ++i, entry += 4) {
    std::uint32_t slot = 0;
    std::memcpy(&slot, entry, 4);
    const std::uint32_t slotBad = (slot & 3u) | static_cast<std::uint32_t>(slot > imageSize - 4u);
    std::uint32_t target = 0;
    std::memcpy(&target, base + (slotBad == 0 ? slot : 0u), 4);
    bad |= slotBad | static_cast<std::uint32_t>(target >= imageSize);
  }
  if (bad != 0) {
    for (std::uint32_t i = 0; i < count; ++i) {
      std::uint32_t slot = 0;
      region.Read(static_cast<std::uint32_t>(entries + std::uint64_t{i} * 4u), slot);
      if (slot % 4u != 0) return Refuse(error, "relocation: slot %llu at %llu is not 4-aligned", i, slot);
      if (std::uint64_t{slot} + 4u > imageSize)
        return Refuse(error, "relocation: slot %llu at %llu lies outside the image", i, slot);
      std::uint32_t target = 0;
      region.Read(slot, target);
      if (target >= imageSize)
        return Refuse(error, "relocation: slot at %llu holds offset %llu outside the image", slot, target);
    }
  }
  if (slotCount != nullptr) *slotCount = count;
  if (error != nullptr) error->clear();
  return true;
}

}  // namespace Yorb::Misc
