#include "src/Lay/Parvel/LayResourceNode.h"

#include <algorithm>
#include <cstring>

#include "src/Dw/SceneGraph/ResourceManager.h"
#include "src/Memory/CurrentSpaceStack.h"
#include "src/Memory/MemorySpace.h"
#include "yorb/Misc/RelocateImage.h"

namespace YORB::Ulka::Engine::Lay::Parvel::Resource {

namespace Res = Dw::SceneGraph::Resource;

namespace {
constexpr std::uint32_t kImageSizeAt = 4;
constexpr std::uint8_t kSwappedMarker = 1;
constexpr std::size_t kDataAlignment = 16;

void Reverse(std::uint8_t* bytes, std::size_t width) {
  std::reverse(bytes, bytes + width);
}
}  // namespace

const Dw::SceneGraph::NodeType LayResourceNode::kType{&Res::ResourceNode::kType};

std::uint32_t GetLayoutTypeCode() {
  const char code[4] = {'b', 'y', 'l', '\0'};
  return std::uint32_t{static_cast<std::uint8_t>(code[0])} |
         std::uint32_t{static_cast<std::uint8_t>(code[1])} << 8 |
         std::uint32_t{static_cast<std::uint8_t>(code[2])} << 16 |
         std::uint32_t{static_cast<std::uint8_t>(code[3])} << 24;
}

void LayResourceNode::FixHeaderByteOrder(std::uint8_t* header, std::size_t size) {
  if (header == nullptr || size < kFileHeaderSize || header[kByteOrderMarkerAt] != kSwappedMarker) return;
  Reverse(header + 8, 4);
  Reverse(header + 14, 2);
  Reverse(header + 16, 8);
  Reverse(header + 24, 8);
}

LayResourceNode::LayResourceNode(const char* name, std::uint32_t typeCode, const void* data,
                                 std::uint32_t size, bool inPlace)
    : Res::ResourceNode(name), inPlace_(inPlace) {
  SetType(typeCode);
  if (size == 0 || data == nullptr) return;
  if (inPlace_) {
    data_ = static_cast<std::uint8_t*>(const_cast<void*>(data));
  } else {
    data_ = static_cast<std::uint8_t*>(Memory::AllocateFromCurrentSpace(size, {kDataAlignment, kCategory}));
    if (data_ == nullptr) return;
    std::memcpy(data_, data, size);
  }
  size_ = size;
  FixHeaderByteOrder(data_, size_);
}

LayResourceNode::~LayResourceNode() {
  if (data_ != nullptr && !inPlace_) Memory::FreeEngineBlock(data_);
  data_ = nullptr;
}

bool LayResourceNode::CheckImage() {
  if (check_ != Check::kNotYet) return check_ == Check::kSound;
  check_ = Check::kRefused;
  if (data_ == nullptr || size_ < kFileHeaderSize) {
    imageError_ = "layout file shorter than its header";
    return false;
  }
  const Yorb::Misc::InPlace region(data_ + kFileHeaderSize, size_ - kFileHeaderSize);
  std::uint32_t imageSize = 0;
  if (!region.Read(kImageSizeAt, imageSize)) {
    imageError_ = "layout image shorter than its size word";
    return false;
  }
  if (!Yorb::Misc::RelocateImage(region, imageSize, &imageError_)) return false;
  image_ = region;
  check_ = Check::kSound;
  return true;
}

bool LayoutResourceNodeFactory::Create(Res::ResourceNode** out, std::uint32_t type, const char* name,
                                       const void* data, std::uint32_t size,
                                       Res::ResourceAllocationContext* context) {
  if (out == nullptr) return false;
  *out = MakeNode<LayResourceNode>(context, LayResourceNode::kNodeCategory, name, type, data, size, false);
  return *out != nullptr;
}

void RegisterLayoutResourceNodeFactory() {
  Res::ResourceManager::GetInstance()->GetRegistry().Register(
      GetLayoutTypeCode(), new (Res::ResourceManager::kCategory) LayoutResourceNodeFactory());
}

}  // namespace YORB::Ulka::Engine::Lay::Parvel::Resource
