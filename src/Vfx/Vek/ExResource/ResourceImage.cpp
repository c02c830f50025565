#include "src/Vfx/Vek/ExResource/ResourceImage.h"

#include <cstring>

#include "yorb/Misc/RelocateImage.h"

namespace YORB::Ulka::Engine::Vfx::Vek::ExResource {

Kind KindOfTag(std::uint32_t tag) {
  switch (tag) {
    case kTagLeafins:
      return Kind::Leafins;
    case kTagLeaf:
      return Kind::Leaf;
    case kTagEffect:
      return Kind::Effect;
    case kTagModel:
      return Kind::Model;
    case kTagTexture:
      return Kind::Texture;
    default:
      return Kind::Other;
  }
}

const char* DescribeImageError(ImageError error) {
  switch (error) {
    case ImageError::None:
      return "sound";
    case ImageError::TooShort:
      return "image shorter than its frame";
    case ImageError::BadMagic:
      return "not an effect resource image";
    case ImageError::NewerFormat:
      return "format version 3 or later is not read";
    case ImageError::OlderFormat:
      return "format version below 2";
    case ImageError::ByteOrder:
      return "byte-reversed frame";
    case ImageError::ByteCount:
      return "byte count beyond the buffer";
    case ImageError::Relocation:
      return "relocation table unsound";
    case ImageError::RootBlock:
      return "root block outside the image";
    case ImageError::AlreadyRelocated:
      return "image marked as already relocated";
    case ImageError::NoRoot:
      return "image without a root object";
    case ImageError::RootRecord:
      return "root record outside the image";
    case ImageError::NoMemory:
      return "no memory for the image copy";
    case ImageError::NoHandle:
      return "no image handle";
  }
  return "unknown";
}

std::uint32_t PeekTag(const void* buffer, std::size_t size) {
  if (buffer == nullptr || size < kTypeTagAt + 4) return 0;
  const auto* b = static_cast<const std::uint8_t*>(buffer) + kTypeTagAt;
  return MakeTag(static_cast<char>(b[0]), static_cast<char>(b[1]), static_cast<char>(b[2]),
                 static_cast<char>(b[3]));
}

namespace {
std::uint32_t RootSizeOf(std::uint32_t tag) {
  switch (KindOfTag(tag)) {
    case Kind::Effect:
      return EffectRoot::kSize;
    case Kind::Model:
      return ModelRoot::kSize;
    case Kind::Texture:
      return TextureRoot::kSize;
    case Kind::Leaf:
    case Kind::Leafins:
      return LeafRoot::kSize;
    case Kind::Other:
      break;
  }
  return 4;
}
}  // namespace

ImageError ResourceImage::Open(const void* buffer, std::size_t size, ResourceImage& out,
                               std::string* reason) {
  out = ResourceImage();
  const Yorb::Misc::InPlace region(buffer, size);
  auto fail = [&](ImageError e) {
    if (reason != nullptr) *reason = DescribeImageError(e);
    return e;
  };
  if (region.Size() < kFrameSize) return fail(ImageError::TooShort);
  if (std::memcmp(region.Base(), kMagic, sizeof(kMagic)) != 0) return fail(ImageError::BadMagic);
  std::uint32_t version = 0;
  region.Read(kFormatVersionAt, version);
  if (version > kFormatVersion) return fail(ImageError::NewerFormat);
  if (version < kFormatVersion) return fail(ImageError::OlderFormat);
  std::uint8_t order = 0;
  region.Read(kByteOrderAt, order);
  if (order != 0) return fail(ImageError::ByteOrder);
  std::uint32_t byteCount = 0;
  region.Read(kByteCountAt, byteCount);
  if (byteCount < kFrameSize || byteCount > region.Size()) return fail(ImageError::ByteCount);
  std::string relocation;
  if (!Yorb::Misc::RelocateImage(region, byteCount, &relocation)) {
    if (reason != nullptr) *reason = "relocation table unsound: " + relocation;
    return ImageError::Relocation;
  }
  const Yorb::Misc::InPlace image(buffer, byteCount);
  std::uint16_t blockAt = 0;
  image.Read(kRootBlockOffsetAt, blockAt);
  if (blockAt < kFrameSize || blockAt % 4 != 0 || !image.Contains(blockAt, kRootBlockSize))
    return fail(ImageError::RootBlock);
  std::uint8_t flags = 0;
  image.Read(blockAt + kRootFlagsAt, flags);
  if ((flags & 1) != 0) return fail(ImageError::AlreadyRelocated);
  std::uint16_t present = 0;
  image.Read(blockAt + kRootPresentAt, present);
  std::uint32_t slot = 0, root = 0;
  image.Read(blockAt + kRootSlotAt, slot);
  if (present == 0 || slot == 0 || !image.Read(slot, root) || root == 0) return fail(ImageError::NoRoot);
  const std::uint32_t tag = PeekTag(buffer, size);
  if (root % 4 != 0 || !image.Contains(root, RootSizeOf(tag))) return fail(ImageError::RootRecord);
  out.image_ = image;
  out.tag_ = tag;
  out.root_ = root;
  return ImageError::None;
}

ResourceId ResourceImage::RootId(std::uint32_t at) const {
  ResourceId id{};
  image_.Read(root_ + at, id.words);
  return id;
}

std::uint32_t ResourceImage::Slot(std::uint32_t record, std::uint32_t at) const {
  std::uint32_t value = 0;
  image_.Read(record + at, value);
  return value;
}

namespace {
std::uint32_t IdOffsetOf(std::uint32_t tag) {
  switch (KindOfTag(tag)) {
    case Kind::Leaf:
    case Kind::Leafins:
      return LeafRoot::kIdAt;
    case Kind::Effect:
      return EffectRoot::kIdAt;
    case Kind::Model:
    case Kind::Texture:
      return 0;
    case Kind::Other:
      break;
  }
  return UINT32_MAX;
}
}  // namespace

ResourceId GetDataResourceId(const void* buffer, std::size_t size) {
  ResourceImage image;
  if (ResourceImage::Open(buffer, size, image) != ImageError::None) return ResourceId{};
  const std::uint32_t at = IdOffsetOf(image.GetTag());
  return at == UINT32_MAX ? ResourceId{} : image.RootId(at);
}

std::uint32_t GetDataWord(const void* buffer, std::size_t size) {
  ResourceImage image;
  if (ResourceImage::Open(buffer, size, image) != ImageError::None) return 0;
  const std::uint32_t at = IdOffsetOf(image.GetTag());
  return at == UINT32_MAX ? 0 : image.Root<std::uint32_t>(at + 16);
}

}  // namespace YORB::Ulka::Engine::Vfx::Vek::ExResource
