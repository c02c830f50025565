#include "src/Dw/Renderer/Resources/TextureResourceNode.h"

#include <cstring>

#include "src/Dw/Device/Texture.h"
#include "src/Dw/Display/ImmediateLayer.h"
#include "src/Dw/Renderer/Core/ChunkTree.h"
#include "src/Dw/Renderer/Resources/MeshContainer.h"
#include "src/Dw/Renderer/Resources/ResourceNodeDetail.h"
#include "src/Dw/SceneGraph/ResourceDataSpace.h"

namespace YORB::Ulka::Engine::Dw::Renderer {

using RenderInterface::BaseTexture;

const SceneGraph::NodeType TextureResourceNode::kType{&SceneGraph::Resource::ResourceNode::kType};
const SceneGraph::NodeType TextureResourceNodeDDX::kType{&TextureResourceNode::kType};

namespace {

constexpr std::uint32_t kPoolDefault = 0;
constexpr std::size_t kImageOffsetField = ContainerHeader::kSize;
constexpr std::size_t kDdsHeaderEnd = TextureResourceNodeDDX::kMarkOffset + 4;

}  // namespace

TextureRecord::~TextureRecord() {
  delete texture_;
  liveness = kDead;
}

void TextureRecord::SetTexture(BaseTexture* texture) {
  if (texture == texture_) return;
  delete texture_;
  texture_ = texture;
  if (texture_ != nullptr) {
    levelCount = texture_->GetDescriptor().levels;
    kind = texture_->GetDescriptor().kind;
  }
}

namespace {

constexpr std::uint32_t kFilterNone = 0;
constexpr std::uint32_t kFilterPoint = 1;
constexpr std::uint32_t kFilterLinear = 2;
constexpr std::uint32_t kAddressWrap = 0;
constexpr std::uint32_t kAddressMirror = 1;
constexpr std::uint32_t kAddressClamp = 2;
constexpr std::uint32_t kBorderColour = 7;
constexpr std::uint32_t kKindCube = 2;
constexpr std::uint32_t kKindVolume = 1;
constexpr std::uint16_t kCubeMipRange = 12;
constexpr std::int8_t kDefaultMipBias = -8;  // -1.0 in eighths

// Settings block address codes 0 wrap, 1 clamp, 2 mirror, as the sampler's codes.
std::uint32_t SettingsAddress(std::uint8_t mode) {
  if (mode == 1) return kAddressClamp;
  if (mode == 2) return kAddressMirror;
  return kAddressWrap;
}

}  // namespace

BaseTexture* TextureRecord::Bind(int sampler, const std::uint8_t* settings) const {
  if (texture_ == nullptr) return nullptr;
  namespace GRC = RenderInterface::GRC;
  GRC::SetTexture(sampler, texture_);
  const std::uint32_t levels = texture_->GetDescriptor().levels;
  const bool oneLevel = levels <= 1;
  const auto lastLevel = static_cast<std::uint16_t>(levels > 0 ? levels - 1 : 0);
  if (settings != nullptr) {
    GRC::SetSamplerMipAndAnisotropy(sampler, 0, lastLevel, settings[3]);
    const std::uint32_t filter = settings[0] != 0 ? kFilterLinear : kFilterPoint;
    const std::uint32_t mip = oneLevel ? kFilterNone : (settings[1] != 0 ? kFilterLinear : kFilterPoint);
    GRC::SetSamplerFilter(sampler, filter, filter, mip, oneLevel ? 0 : static_cast<std::int8_t>(settings[2]));
    const std::uint32_t address =
        levelCount < 2 || kind == kKindCube ? kAddressClamp : SettingsAddress(settings[4]);
    GRC::SetSamplerAddress(sampler, address, address, address, kBorderColour);
    return texture_;
  }
  if (kind == kKindCube) {
    GRC::SetSamplerMipAndAnisotropy(sampler, 0, kCubeMipRange, 1);
    GRC::SetSamplerFilter(sampler, kFilterLinear, kFilterLinear, kFilterNone, 0);
    GRC::SetSamplerAddress(sampler, kAddressWrap, kAddressWrap, kAddressWrap, kBorderColour);
  } else if (kind != kKindVolume) {
    GRC::SetSamplerMipAndAnisotropy(sampler, 0, lastLevel, 1);
    GRC::SetSamplerFilter(sampler, kFilterLinear, kFilterLinear, oneLevel ? kFilterNone : kFilterLinear,
                          oneLevel ? 0 : kDefaultMipBias);
    const std::uint32_t address = levelCount > 1 ? kAddressWrap : kAddressClamp;
    GRC::SetSamplerAddress(sampler, address, address, address, kBorderColour);
  }
  return texture_;
}

std::uint32_t TextureFactoryDDS::GetType() const {
  return kTypeTextureDds;
}

TextureRecord* TextureFactoryDDS::Create(const void* data, std::uint32_t size, const char* name) {
  auto* record = new (kCategoryRenderer) TextureRecord;
  if (name != nullptr) record->name = name;
  if (data != nullptr && size > 0) {
    BaseTexture* texture = BaseTexture::CreateFromImage(nullptr, data, size, nullptr, kPoolDefault);
    if (texture != nullptr) record->SetTexture(texture);
  }
  return record;
}

TextureResourceNode::~TextureResourceNode() {
  delete record_;
}

void TextureResourceNode::ReplaceRecord(TextureRecord* record) {
  if (record == record_) return;
  delete record_;
  record_ = record;
}

void TextureResourceNode::Load(const char* name, const std::uint32_t* type, const void* data,
                               std::uint32_t size) {
  SetName(name);
  // The node answers to its resource type, so that a material finds its
  // texture among its package's nodes by id and type.
  if (type != nullptr) {
    resourceType_ = *type;
    SetType(*type);
  }
  TextureFactoryDDS factory;
  ReplaceRecord(factory.Create(data, size, name));
}

bool LocateTxbImage(const std::uint8_t* file, std::size_t size, std::size_t* offset) {
  if (file == nullptr || size < ContainerHeader::kSize) return false;
  const std::uint8_t* h = file + ContainerHeader::kRootOffsetOffset;
  const std::size_t value = static_cast<std::size_t>(h[0] | (h[1] << 8));
  std::size_t at = value + ContainerHeader::kSize;
  if (value > ContainerHeader::kSize) {
    if (size < kImageOffsetField + 4) return false;
    at = LoadLittleEndian32(file + kImageOffsetField);
  }
  if (at >= size) return false;
  *offset = at;
  return true;
}

TextureResourceNodeDDX::~TextureResourceNodeDDX() {
  DetachData();
}

void TextureResourceNodeDDX::Attach(const char* name, std::uint32_t type,
                                    Memory::Alternative::IHandle* handle, bool owns,
                                    std::uint32_t creationWord) {
  handle_ = handle;
  ownsBlock_ = owns && handle != nullptr;
  creationWord_ = creationWord;
  SetDataHandle(handle);
  ReplaceRecord(new (kCategoryRenderer) TextureRecord);
  const void* address = handle_ != nullptr ? handle_->Address() : nullptr;
  Load(name, &type, address, handle_ != nullptr ? static_cast<std::uint32_t>(handle_->Size()) : 0);
  if (error_ != nullptr) return;
  JoinBinding();
  if (handle_ != nullptr) registration_ = handle_->AddListener(this, const_cast<char*>(kListenerName));
}

void TextureResourceNodeDDX::Locate() {
  image_ = nullptr;
  imageSize_ = 0;
  auto* file = handle_ != nullptr ? static_cast<std::uint8_t*>(handle_->Address()) : nullptr;
  const std::size_t size = file != nullptr ? handle_->Size() : 0;
  std::size_t at = 0;
  if (!LocateTxbImage(file, size, &at)) {
    error_ = "texture file header short or image outside the file";
    return;
  }
  image_ = file + at;
  imageSize_ = static_cast<std::uint32_t>(size - at);
}

void TextureResourceNodeDDX::Load(const char* name, const std::uint32_t* type, const void*, std::uint32_t) {
  SetName(name);
  // The bytes are the block's; the record is built at Bind.
  TextureResourceNode::Load(name, type, nullptr, 0);
  Locate();
  if (image_ != nullptr && imageSize_ >= kDdsHeaderEnd && std::memcmp(image_, "DDS ", 4) == 0) {
    StoreLittleEndian32(const_cast<std::uint8_t*>(image_) + kMarkOffset, kMark);
  }
}

bool TextureResourceNodeDDX::Bind() {
  bound_ = 1;
  TextureFactoryDDS factory;
  // The image runs to the end of the block: its true size, not the
  // creation word, bounds what the texture readers may read.
  ReplaceRecord(factory.Create(image_, imageSize_, GetName()));
  return true;
}

void TextureResourceNodeDDX::DetachData() {
  if (handle_ == nullptr) return;
  if (registration_ != nullptr) handle_->RemoveListener(registration_);
  registration_ = nullptr;
  if (ownsBlock_) SceneGraph::Resource::FreeDataBlock(handle_);
  handle_ = nullptr;
  ownsBlock_ = false;
  image_ = nullptr;
  imageSize_ = 0;
  SetDataHandle(nullptr);
}

void TextureResourceNodeDDX::Moved(Memory::Alternative::IHandle* handle, void*, std::ptrdiff_t) {
  if (handle != handle_) return;
  Locate();
}

void TextureResourceNodeDDX::Released(Memory::Alternative::IHandle* handle, void*, std::ptrdiff_t) {
  if (handle != handle_) return;
  handle_ = nullptr;
  registration_ = nullptr;
  ownsBlock_ = false;
  image_ = nullptr;
  imageSize_ = 0;
  SetDataHandle(nullptr);
}

bool TextureResourceNodeFactory::Create(SceneGraph::Resource::ResourceNode** out, std::uint32_t type,
                                        const char* name, const void* data, std::uint32_t size,
                                        SceneGraph::Resource::ResourceAllocationContext* context) {
  if (out == nullptr) return false;
  auto* node = MakeNode<TextureResourceNode>(context, TextureResourceNode::kCategory);
  if (node != nullptr) node->Load(name, &type, data, size);
  *out = node;
  return node != nullptr;
}

SceneGraph::Resource::ResourceNode* TextureResourceNodeFactory::CreateFromHandle(
    std::uint32_t, const char*, Memory::Alternative::IHandle*, std::uint32_t,
    SceneGraph::Resource::ResourceAllocationContext* context) {
  return MakeNode<TextureResourceNode>(context, TextureResourceNode::kCategory);
}

bool TextureResourceNodeDDXFactory::Create(SceneGraph::Resource::ResourceNode** out, std::uint32_t type,
                                           const char* name, const void* data, std::uint32_t size,
                                           SceneGraph::Resource::ResourceAllocationContext* context) {
  if (out == nullptr) return false;
  *out = nullptr;
  const std::uint32_t creationWord = context != nullptr ? context->creationWord : 0;
  // A caller that hands over a second image of its own has the node read
  // that image in place (the caller keeps it); otherwise the node copies.
  if (context != nullptr && context->secondaryData != nullptr) {
    auto* node = MakeNode<TextureResourceNodeDDX>(context, TextureResourceNodeDDX::kCategory);
    if (node == nullptr) return false;
    node->Attach(name, type, context->secondaryData, false, creationWord);
    if (node->HasFailed()) {
      Detail::DiscardNode(node, context);
      return false;
    }
    *out = node;
    return true;
  }
  Memory::Alternative::IHandle* copy =
      SceneGraph::Resource::CopyIntoDataBlock(data, size, TextureResourceNodeDDX::kDataCategory);
  if (copy == nullptr) return false;
  auto* node = MakeNode<TextureResourceNodeDDX>(context, TextureResourceNodeDDX::kCategory);
  if (node == nullptr) {
    SceneGraph::Resource::FreeDataBlock(copy);
    return false;
  }
  node->Attach(name, type, copy, true, creationWord);
  if (node->HasFailed()) {
    Detail::DiscardNode(node, context);
    return false;
  }
  *out = node;
  return true;
}

SceneGraph::Resource::ResourceNode* TextureResourceNodeDDXFactory::CreateFromHandle(
    std::uint32_t type, const char* name, Memory::Alternative::IHandle* handle, std::uint32_t,
    SceneGraph::Resource::ResourceAllocationContext* context) {
  auto* node = MakeNode<TextureResourceNodeDDX>(context, TextureResourceNodeDDX::kCategory);
  if (node == nullptr) return nullptr;
  node->Attach(name, type, handle, false, context != nullptr ? context->creationWord : 0);
  if (node->HasFailed()) {
    Detail::DiscardNode(node, context);
    return nullptr;
  }
  return node;
}

}  // namespace YORB::Ulka::Engine::Dw::Renderer
