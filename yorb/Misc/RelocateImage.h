#pragma once

// The check that stands where images were once relocated in place.
//
// Layout and effect images keep their pointer slots as 4-byte offsets from the
// image's first byte (0 = none), and their writers append a relocation table
// behind the image: a u32 count, then the image offset of every pointer slot
// (the table starts at the image size rounded up to 4). Readers resolve the
// slots through InPlace; nothing is ever rewritten. RelocateImage checks the
// table once before the first read: every slot lies inside the image and is
// 4-aligned, and every slot holds 0 or an offset inside the image.

#include <cstdint>
#include <string>

#include "yorb/Misc/InPlace.h"

namespace Yorb::Misc {

// Where the relocation table of an image of `imageSize` bytes starts.
constexpr std::uint64_t RelocationTableOffset(std::uint64_t imageSize) {
  return (imageSize + 3u) & ~std::uint64_t{3};
}

// `region` holds the image (its first `imageSize` bytes) and the table behind
// it. True when the table and every slot it lists are sound; otherwise false
// with a one-line reason in `error` (when given). `slotCount` (when given)
// receives the number of slots listed.
bool RelocateImage(const InPlace& region, std::uint32_t imageSize, std::string* error = nullptr,
                   std::uint32_t* slotCount = nullptr);

}  // namespace Yorb::Misc
