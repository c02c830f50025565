#include "src/Vfx/Vek/ExResource/ByteOrder.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "src/Vfx/Vek/ExResource/ResourceImage.h"
#include "yorb/Misc/RelocateImage.h"

namespace YORB::Ulka::Engine::Vfx::Vek::ExResource {

namespace {

class Fields {
 public:
  Fields(std::uint8_t* bytes, std::size_t size, bool foreign)
      : bytes_(bytes), size_(size), foreign_(foreign) {}

  // Lists a field and answers its value in this machine's order.
  bool Add(std::uint64_t at, std::size_t width, std::uint32_t* value = nullptr) {
    if (at > size_ || width > size_ - at) return false;
    fields_.emplace_back(static_cast<std::size_t>(at), width);
    if (value != nullptr) {
      std::uint8_t b[4] = {};
      std::memcpy(b, bytes_ + at, width);
      if (foreign_)
        for (std::size_t i = 0; i < width / 2; ++i) std::swap(b[i], b[width - 1 - i]);
      std::uint32_t v = 0;
      if (width == 2) {
        std::uint16_t h = 0;
        std::memcpy(&h, b, 2);
        v = h;
      } else {
        std::memcpy(&v, b, 4);
      }
      *value = v;
    }
    return true;
  }
  // Reverses every listed field once; false (nothing changed) when two
  // fields overlap other than exactly (a slot listed twice is one field).
  bool Apply() {
    std::sort(fields_.begin(), fields_.end());
    fields_.erase(std::unique(fields_.begin(), fields_.end()), fields_.end());
    for (std::size_t i = 1; i < fields_.size(); ++i)
      if (fields_[i - 1].first + fields_[i - 1].second > fields_[i].first) return false;
    for (const auto& [at, width] : fields_)
      for (std::size_t i = 0; i < width / 2; ++i) std::swap(bytes_[at + i], bytes_[at + width - 1 - i]);
    return true;
  }

 private:
  std::uint8_t* bytes_;
  std::size_t size_;
  bool foreign_;
  std::vector<std::pair<std::size_t, std::size_t>> fields_;
};

}  // namespace

bool ReverseImage(std::uint8_t* bytes, std::size_t size, bool foreign) {
  if (bytes == nullptr || size < kFrameSize) return false;
  const std::uint32_t tag = PeekTag(bytes, size);
  const Kind kind = KindOfTag(tag);
  if (kind == Kind::Effect || kind == Kind::Other) return false;
  Fields f(bytes, size, foreign);
  std::uint32_t byteCount = 0, blockAt = 0, slotCount = 0;
  if (!f.Add(kFormatVersionAt, 4) || !f.Add(kRootBlockOffsetAt, 2, &blockAt) ||
      !f.Add(kByteCountAt, 4, &byteCount))
    return false;
  const std::uint64_t table = Yorb::Misc::RelocationTableOffset(byteCount);
  if (!f.Add(table, 4, &slotCount) || slotCount > size / 4) return false;
  std::vector<std::uint32_t> slots;
  for (std::uint32_t i = 0; i < slotCount; ++i) {
    std::uint32_t slot = 0;
    if (!f.Add(table + 4 + 4ull * i, 4, &slot)) return false;
    slots.push_back(slot);
  }
  for (std::uint32_t slot : slots)
    if (!f.Add(slot, 4)) return false;
  std::uint32_t rootSlot = 0, root = 0;
  if (!f.Add(blockAt + kRootPresentAt, 2)) return false;
  // The slot words were listed above; read them in this machine's order.
  auto word = [&](std::uint32_t at, std::uint32_t& out) {
    Fields reader(bytes, size, foreign);
    return reader.Add(at, 4, &out);
  };
  if (!word(blockAt + kRootSlotAt, rootSlot) || !word(rootSlot, root)) return false;
  switch (kind) {
    case Kind::Leaf:
    case Kind::Leafins: {
      std::uint32_t itemSlot = 0, itemCount = 0;
      if (!f.Add(root + LeafRoot::kControlReferenceCountAt, 4) || !f.Add(root + LeafRoot::kVersionAt, 2) ||
          !f.Add(root + LeafRoot::kDataWordAt, 4) || !f.Add(root + LeafRoot::kItemCountAt, 4, &itemCount) ||
          !f.Add(root + LeafRoot::kGroupCountAt, 4) || !word(root + LeafRoot::kItemsAt, itemSlot) ||
          itemCount > (1u << 20))
        return false;
      const bool leaf = kind == Kind::Leaf;
      const std::uint32_t itemSize = leaf ? LeafItem::kSize : LeafinsItem::kSize;
      for (std::uint32_t i = 0; i < itemCount; ++i) {
        const std::uint32_t item = itemSlot + i * itemSize;
        std::uint32_t controls = 0, controlCount = 0;
        if (!f.Add(item + LeafItem::kControlCountAt, 4, &controlCount) || !f.Add(item + LeafItem::kIdAt, 4) ||
            !f.Add(item + (leaf ? LeafItem::kChildCountAt : LeafinsItem::kLeafItemIdAt), 4) ||
            !word(item + LeafItem::kControlsAt, controls) || controlCount > (1u << 20))
          return false;
        for (std::uint32_t c = 0; c < controlCount; ++c) {
          const std::uint32_t at = controls + c * LeafControl::kSize;
          if (!f.Add(at + LeafControl::kIdAt, 2) || !f.Add(at + LeafControl::kValueAt, 4)) return false;
        }
      }
      break;
    }
    case Kind::Model:
      if (!f.Add(root + ModelRoot::kDataWordAt, 4) || !f.Add(root + ModelRoot::kFormatAt, 4) ||
          !f.Add(root + ModelRoot::kSectionSizeAt, 4) || !f.Add(root + ModelRoot::kModelKindAt, 4))
        return false;
      {
        std::uint32_t slot = 0, count = 0;
        if (!word(root + ModelRoot::kReferencesAt, slot) ||
            !f.Add(root + ModelRoot::kReferenceCountAt, 4, &count) || count > (1u << 20))
          return false;
        for (std::uint32_t i = 0; i < count; ++i)
          if (!f.Add(slot + i * kReferenceEntrySize + 16, 4) ||
              !f.Add(slot + i * kReferenceEntrySize + 20, 4))
            return false;
      }
      break;
    case Kind::Texture:
      if (!f.Add(root + TextureRoot::kDataWordAt, 4) || !f.Add(root + TextureRoot::kFormatAt, 4) ||
          !f.Add(root + TextureRoot::kTextureSizeAt, 4) || !f.Add(root + TextureRoot::kVariantAt, 4))
        return false;
      break;
    default:
      return false;
  }
  if (!f.Apply()) return false;
  bytes[kByteOrderAt] = foreign ? kLittleEndian : kBigEndian;
  return true;
}

}  // namespace YORB::Ulka::Engine::Vfx::Vek::ExResource
