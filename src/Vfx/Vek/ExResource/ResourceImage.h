#pragma once

#include <cstdint>
#include <string>

#include "src/Vfx/Common/ResourceId.h"
#include "yorb/Misc/InPlace.h"

namespace YORB::Ulka::Engine::Vfx::Vek::ExResource {

using Common::ResourceId;

// The frame every effect resource image shares (docs/interfaces.md, "Effect
// resource files"). Pointer slots are 32-bit offsets from the image start
// (0: none) listed in the relocation table behind the image; nothing is ever
// rewritten in place, so an image that moves needs only its base.
inline constexpr std::uint32_t kFrameSize = 24;
inline constexpr std::uint32_t kMagicAt = 0;
inline constexpr std::uint32_t kTypeTagAt = 4;
inline constexpr std::uint32_t kFormatVersionAt = 8;
inline constexpr std::uint32_t kByteOrderAt = 12;
inline constexpr std::uint32_t kRootBlockOffsetAt = 14;
inline constexpr std::uint32_t kByteCountAt = 16;
inline constexpr std::uint8_t kMagic[4] = {'V', 'F', 'X', 'R'};
// Format version 2 is read; 3 and later exist only as the block frame of
// the application's effect blocks and are refused.
inline constexpr std::uint32_t kFormatVersion = 2;

inline constexpr std::uint32_t kRootBlockSize = 24;
inline constexpr std::uint32_t kRootPresentAt = 10;  // u16, 0: no root object
inline constexpr std::uint32_t kRootFlagsAt = 13;    // bit 0: already relocated
inline constexpr std::uint32_t kRootSlotAt = 20;     // slot -> slot -> root record

// Type tags: four letters read as a big-endian number.
constexpr std::uint32_t MakeTag(char a, char b, char c, char d) {
  return std::uint32_t{static_cast<std::uint8_t>(a)} << 24 |
         std::uint32_t{static_cast<std::uint8_t>(b)} << 16 |
         std::uint32_t{static_cast<std::uint8_t>(c)} << 8 | std::uint32_t{static_cast<std::uint8_t>(d)};
}
inline constexpr std::uint32_t kTagLeafins = MakeTag('v', 'i', 'n', 's');
inline constexpr std::uint32_t kTagLeaf = MakeTag('l', 'e', 'a', 'f');
inline constexpr std::uint32_t kTagEffect = MakeTag('v', 'e', 'f', 'f');
inline constexpr std::uint32_t kTagModel = MakeTag('v', 'm', 'd', 'l');
inline constexpr std::uint32_t kTagTexture = MakeTag('v', 't', 'e', 'x');

// Kind indices of the manager's lists (4 is never produced).
enum class Kind : std::uint8_t { Leafins = 0, Leaf = 1, Effect = 2, Model = 3, Texture = 5, Other = 6 };
Kind KindOfTag(std::uint32_t tag);
// 1, 2, 4, 8, 32, 64 for the kinds above.
constexpr std::uint32_t KindBit(Kind kind) {
  return 1u << static_cast<std::uint32_t>(kind);
}

// Root record layouts (offsets in bytes).
namespace EffectRoot {
inline constexpr std::uint32_t kVersionAt = 0, kIdAt = 4, kDataWordAt = 20, kReferencesAt = 32,
                               kReferenceCountAt = 36, kSecondReferencesAt = 40, kSecondReferenceCountAt = 44,
                               kRecordAt = 48, kRecordSizeAt = 52, kSize = 148;
inline constexpr std::uint16_t kVersion = 19;
// Version 20 and later carry the effect's own leaf: a leaf root record
// (LeafRoot layout) at 148 whose first item's control list gives the leaf's
// controls in place of the default ones.
inline constexpr std::uint16_t kVersionWithLeaf = 20;
inline constexpr std::uint32_t kLeafRecordAt = 148, kSizeWithLeaf = 148 + 72;
}  // namespace EffectRoot
namespace ModelRoot {
inline constexpr std::uint32_t kIdAt = 0, kDataWordAt = 16, kReferencesAt = 32, kReferenceCountAt = 36,
                               kFormatAt = 40, kSectionAt = 44, kSectionSizeAt = 48, kModelKindAt = 52,
                               kSize = 56;
}  // namespace ModelRoot
namespace TextureRoot {
inline constexpr std::uint32_t kIdAt = 0, kDataWordAt = 16, kFormatAt = 24, kTextureAt = 28,
                               kTextureSizeAt = 32, kVariantAt = 36, kSize = 40;
}  // namespace TextureRoot
namespace LeafRoot {
inline constexpr std::uint32_t kControlReferencesAt = 0, kControlReferenceCountAt = 4, kVersionAt = 28,
                               kIdAt = 32, kDataWordAt = 48, kItemsAt = 56, kItemCountAt = 60, kGroupsAt = 64,
                               kGroupCountAt = 68, kSize = 72;
// Versions read: 7, and 8, which adds the leaf-instance groups.
inline constexpr std::uint16_t kVersionWithoutGroups = 7, kVersionWithGroups = 8;
}  // namespace LeafRoot
// Leaf item (84 bytes) and leaf-instance item (80 bytes): a control list
// (slot, count) of LeafControlRecord at 0 and 4, the ids of the actors the
// effect's actor slots bind to (slot, count of ObjectIdEntry) at 8 and 12,
// the target ids likewise at 16 and 20, the item id at 36.
namespace LeafItem {
inline constexpr std::uint32_t kControlsAt = 0, kControlCountAt = 4, kActorIdsAt = 8, kActorIdCountAt = 12,
                               kTargetIdsAt = 16, kTargetIdCountAt = 20, kIdAt = 36, kEffectIdAt = 44,
                               kChildrenAt = 68, kChildCountAt = 72, kSize = 84;
}
namespace LeafinsItem {
inline constexpr std::uint32_t kControlsAt = 0, kControlCountAt = 4, kIdAt = 36, kLeafTableIdAt = 44,
                               kLeafItemIdAt = 76, kSize = 80;
}
// One actor or target id of an item: its byte length (0: the slot names no
// actor) and up to 16 id bytes, kept as written (never byte-reversed).
namespace ObjectIdEntry {
inline constexpr std::uint32_t kLengthAt = 0, kBytesAt = 4, kMaxLength = 16, kSize = 20;
}
namespace GroupItem {
inline constexpr std::uint32_t kIdAt = 36, kMembersAt = 44, kMemberCountAt = 48, kSize = 52;
}
// One root-unit control of a leaf: class path slot, control id, value.
namespace LeafControl {
inline constexpr std::uint32_t kClassPathAt = 0, kIdAt = 4, kValueAt = 8, kSize = 12;
}
inline constexpr std::uint32_t kReferenceEntrySize = 24;  // id, tag, spare
inline constexpr std::uint32_t kItemKindShift = 16;
constexpr std::uint32_t ItemKindOf(std::uint32_t itemId) {
  return (itemId >> kItemKindShift) & 0xF;
}
inline constexpr std::uint32_t kItemKindLeaf = 0, kItemKindLeafins = 4, kItemKindGroup = 6;

// Why an image is refused.
enum class ImageError : std::uint8_t {
  None = 0,
  TooShort,
  BadMagic,
  NewerFormat,  // format version 3 or later: the block frame only
  OlderFormat,  // format version 0 or 1
  ByteOrder,    // byte-reversed frames are read for model sections only
  ByteCount,    // the byte count word exceeds the buffer
  Relocation,   // the relocation table or a slot it lists is unsound
  RootBlock,    // the root block lies outside or is misaligned
  AlreadyRelocated,
  NoRoot,
  RootRecord,  // the root record lies outside
  NoMemory,    // the copy of the image could not be allocated
  NoHandle,    // no link handle was given, or it went
};
const char* DescribeImageError(ImageError error);

// A checked view of one image: its frame, relocation table and root record
// are sound. Everything after that is read through InPlace.
class ResourceImage {
 public:
  // `buffer` holds the image and its relocation table.
  static ImageError Open(const void* buffer, std::size_t size, ResourceImage& out,
                         std::string* reason = nullptr);

  std::uint32_t GetTag() const { return tag_; }
  const Yorb::Misc::InPlace& Image() const { return image_; }
  std::uint32_t RootOffset() const { return root_; }
  // Reads a field of the root record; zero when outside.
  template <class T>
  T Root(std::uint32_t at) const {
    T value{};
    image_.Read(root_ + at, value);
    return value;
  }
  ResourceId RootId(std::uint32_t at) const;
  // The 32-bit slot at `at` inside the record at `record`, resolved: the
  // offset it holds (0 for none).
  std::uint32_t Slot(std::uint32_t record, std::uint32_t at) const;

 private:
  Yorb::Misc::InPlace image_;
  std::uint32_t tag_ = 0;
  std::uint32_t root_ = 0;
};

// The id the root of an image names, chosen by its tag (zero id for other
// tags), and the word after that id (0 for other tags). Images that fail
// the frame check give the zero id and 0.
ResourceId GetDataResourceId(const void* buffer, std::size_t size);
std::uint32_t GetDataWord(const void* buffer, std::size_t size);
// The image's tag read from bytes 4-7 without further checks; 0 when short.
std::uint32_t PeekTag(const void* buffer, std::size_t size);

}  // namespace YORB::Ulka::Engine::Vfx::Vek::ExResource
