#include "src/Vfx/Vek/ExResource/EffectImageByteOrder.h"

#include <algorithm>
#include <cstring>
#include <set>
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
  if (kind == Kind::Other) return false;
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
  // A leaf or leaf-instance root record at `at`, its items, their control
  // lists, id lists and children, and (leaf-instance tables of version 8)
  // its groups.
  auto leafRoot = [&](std::uint32_t at, bool leaf) -> bool {
    std::uint32_t itemSlot = 0, itemCount = 0;
    if (!f.Add(at + LeafRoot::kControlReferenceCountAt, 4) || !f.Add(at + LeafRoot::kVersionAt, 2) ||
        !f.Add(at + LeafRoot::kDataWordAt, 4) || !f.Add(at + LeafRoot::kItemCountAt, 4, &itemCount) ||
        !f.Add(at + LeafRoot::kGroupCountAt, 4) || !word(at + LeafRoot::kItemsAt, itemSlot) ||
        itemCount > (1u << 20))
      return false;
    const std::uint32_t itemSize = leaf ? LeafItem::kSize : LeafinsItem::kSize;
    // Item arrays to walk: the top level, then (leaf tables) every child
    // array, each at most once and no more items than the image holds.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> arrays{{itemSlot, itemCount}};
    std::set<std::uint32_t> seen{itemSlot};
    std::uint64_t budget = size / itemSize + 1;
    for (std::size_t a = 0; a < arrays.size(); ++a) {
      const auto [first, count] = arrays[a];
      if (count > budget) return false;
      budget -= count;
      for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint64_t item = first + std::uint64_t{i} * itemSize;
        std::uint32_t controls = 0, controlCount = 0, children = 0, childCount = 0;
        if (item > UINT32_MAX || !f.Add(item + LeafItem::kControlCountAt, 4, &controlCount) ||
            !f.Add(item + LeafItem::kIdAt, 4) ||
            !f.Add(item + (leaf ? LeafItem::kChildCountAt : LeafinsItem::kLeafItemIdAt), 4, &childCount) ||
            !word(static_cast<std::uint32_t>(item) + LeafItem::kControlsAt, controls) ||
            controlCount > (1u << 20))
          return false;
        for (std::uint32_t c = 0; c < controlCount; ++c) {
          const std::uint64_t at = controls + std::uint64_t{c} * LeafControl::kSize;
          if (!f.Add(at + LeafControl::kIdAt, 2) || !f.Add(at + LeafControl::kValueAt, 4)) return false;
        }
        // Actor and target ids: each entry's length (its bytes stay).
        for (const auto& [slotAt, countAt] :
             {std::pair{LeafItem::kActorIdsAt, LeafItem::kActorIdCountAt},
              std::pair{LeafItem::kTargetIdsAt, LeafItem::kTargetIdCountAt}}) {
          std::uint32_t ids = 0, idCount = 0;
          if (!f.Add(item + countAt, 4, &idCount) || !word(static_cast<std::uint32_t>(item) + slotAt, ids) ||
              idCount > size / ObjectIdEntry::kSize)
            return false;
          for (std::uint32_t e = 0; e < idCount; ++e)
            if (!f.Add(ids + std::uint64_t{e} * ObjectIdEntry::kSize + ObjectIdEntry::kLengthAt, 4))
              return false;
        }
        if (!leaf || childCount == 0 ||
            !word(static_cast<std::uint32_t>(item) + LeafItem::kChildrenAt, children))
          continue;
        if (seen.insert(children).second) arrays.emplace_back(children, childCount);
      }
    }
    std::uint32_t version = 0;
    {
      Fields reader(bytes, size, foreign);
      if (!reader.Add(at + LeafRoot::kVersionAt, 2, &version)) return false;
    }
    if (!leaf && version >= LeafRoot::kVersionWithGroups) {
      // Groups (version 8): id, member count and the member ids.
      std::uint32_t groupSlot = 0, groupCount = 0;
      if (!word(at + LeafRoot::kGroupsAt, groupSlot)) return false;
      {
        Fields reader(bytes, size, foreign);
        if (!reader.Add(at + LeafRoot::kGroupCountAt, 4, &groupCount)) return false;
      }
      if (groupCount > size / GroupItem::kSize) return false;
      for (std::uint32_t g = 0; g < groupCount; ++g) {
        const std::uint64_t group = groupSlot + std::uint64_t{g} * GroupItem::kSize;
        std::uint32_t members = 0, memberCount = 0;
        if (group > UINT32_MAX || !f.Add(group + GroupItem::kIdAt, 4) ||
            !f.Add(group + GroupItem::kMemberCountAt, 4, &memberCount) ||
            !word(static_cast<std::uint32_t>(group) + GroupItem::kMembersAt, members) ||
            memberCount > size / 4)
          return false;
        for (std::uint32_t m = 0; m < memberCount; ++m)
          if (!f.Add(members + std::uint64_t{m} * 4, 4)) return false;
      }
    }
    return true;
  };
  switch (kind) {
    case Kind::Leaf:
    case Kind::Leafins:
      if (!leafRoot(root, kind == Kind::Leaf)) return false;
      break;
    case Kind::Effect: {
      // The root, its reference arrays and, from version 20, its own leaf
      // record; the instance record is a block of its own, always in
      // little-endian order, and is never reversed.
      std::uint32_t version = 0;
      if (!f.Add(root + EffectRoot::kVersionAt, 2, &version) || !f.Add(root + EffectRoot::kDataWordAt, 4) ||
          !f.Add(root + EffectRoot::kRecordSizeAt, 4))
        return false;
      for (const auto& [slotAt, countAt] :
           {std::pair{EffectRoot::kReferencesAt, EffectRoot::kReferenceCountAt},
            std::pair{EffectRoot::kSecondReferencesAt, EffectRoot::kSecondReferenceCountAt}}) {
        std::uint32_t slot = 0, count = 0;
        if (!word(root + slotAt, slot) || !f.Add(root + countAt, 4, &count) ||
            count > size / kReferenceEntrySize)
          return false;
        for (std::uint32_t i = 0; i < count; ++i)
          if (!f.Add(slot + std::uint64_t{i} * kReferenceEntrySize + 16, 4) ||
              !f.Add(slot + std::uint64_t{i} * kReferenceEntrySize + 20, 4))
            return false;
      }
      if (version >= EffectRoot::kVersionWithLeaf && !leafRoot(root + EffectRoot::kLeafRecordAt, true))
        return false;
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
