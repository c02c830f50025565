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

// Word `i` of the table at `table` (any alignment).
inline std::uint32_t Word(const std::uint8_t* table, std::uint32_t i) {
  std::uint32_t value = 0;
  std::memcpy(&value, table + std::size_t{i} * 4u, 4);
  return value;
}

// True when every one of the `count` slots is 4-aligned and at most `lastSlot`.
bool SlotsInside(const std::uint8_t* table, std::uint32_t count, std::uint32_t lastSlot) {
  std::uint32_t bits = 0;
  std::uint32_t over = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint32_t slot = Word(table, i);
    bits |= slot;
    over |= static_cast<std::uint32_t>(slot > lastSlot);
  }
  return ((bits & 3u) | over) == 0;
}

// True when every one of the `count` slots listed (all inside the image)
// holds a word below `imageSize`. A word at or past the image size sets bit 32
// of word + 2^32 - imageSize, and no lower bit can reach bit 32 through the OR.
bool TargetsInside(const std::uint8_t* base, const std::uint8_t* table, std::uint32_t count,
                   std::uint32_t imageSize) {
  const std::uint64_t bias = (std::uint64_t{1} << 32) - imageSize;
  std::uint64_t wrapped = 0;
  for (std::uint32_t i = 0; i < count; ++i) wrapped |= Word(base + Word(table, i), 0) + bias;
  return (wrapped >> 32) == 0;
}

// True when every slot of the table is sound. The table goes in blocks small
// enough to stay in the first-level cache between the two checks.
bool TableSound(const std::uint8_t* base, const std::uint8_t* table, std::uint32_t count,
                std::uint32_t imageSize) {
  constexpr std::uint32_t kBlock = 1024;  // slots (4 KiB of table)
  for (std::uint32_t done = 0; done < count; done += kBlock) {
    const std::uint8_t* block = table + std::size_t{done} * 4u;
    const std::uint32_t slots = count - done < kBlock ? count - done : kBlock;
    if (!SlotsInside(block, slots, imageSize - 4u) || !TargetsInside(base, block, slots, imageSize))
      return false;
  }
  return true;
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
  // Fast path without branches on the data (the table is as long as the image
  // has pointers): per block, first the table alone, whose OR and unsigned
  // compares settle alignment and bounds of every slot and which the compiler
  // vectorises; then, with every slot known to be inside, the words the slots
  // hold. Only a refused image is walked again, in order, for its first fault.
  const std::uint8_t* base = region.Base();
  const bool bad = count != 0 && !TableSound(base, base + entries, count, imageSize);
  if (bad) {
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
