#include "src/Dw/Renderer/Materials/MaterialResourceNode.h"

#include <algorithm>
#include <cstring>

#include "src/Dw/Renderer/Core/ChunkTree.h"
#include "src/Dw/Renderer/Core/ShaderArchive.h"
#include "src/Dw/Renderer/Resources/MeshContainer.h"
#include "src/Dw/Renderer/Resources/ResourceNodeDetail.h"
#include "src/Dw/SceneGraph/ResourceDataSpace.h"

namespace YORB::Ulka::Engine::Dw::Renderer {

const SceneGraph::NodeType MaterialResourceNode::kType{&SceneGraph::Resource::ResourceNode::kType};

namespace {

constexpr std::uintptr_t kBlockAlignment = 16;
constexpr std::uint8_t kDepthTestByteBit = 1u << 3;  // bit 11 of the little-endian render-state word

void ReverseInPlace(std::uint8_t* p, std::size_t n) {
  std::reverse(p, p + n);
}

// Turns a big-endian header into a little-endian one, once: the byte-order
// byte is cleared afterwards, so a second pass over the image finds nothing to do.
void ConvertHeader(std::uint8_t* image) {
  if (image[ContainerHeader::kByteOrderOffset] == 0) return;
  ReverseInPlace(image + ContainerHeader::kVersionOffset, 4);
  ReverseInPlace(image + ContainerHeader::kRootOffsetOffset, 2);
  ReverseInPlace(image + ContainerHeader::kValue0Offset, 8);
  ReverseInPlace(image + ContainerHeader::kValue1Offset, 8);
  image[ContainerHeader::kByteOrderOffset] = 0;
}

}  // namespace

std::string StripAtFirstDot(const char* name) {
  if (name == nullptr) return std::string();
  const char* dot = std::strchr(name, '.');
  return dot != nullptr ? std::string(name, dot) : std::string(name);
}

Material* MaterialFactory::Create(Memory::Alternative::IHandle* handle, const char* name) {
  auto* image = handle != nullptr ? static_cast<std::uint8_t*>(handle->Address()) : nullptr;
  const std::size_t size = image != nullptr ? handle->Size() : 0;
  ContainerHeader header;
  if (!ContainerHeader::Read(image, size, &header)) {
    error_ = "material file shorter than its container header";
    return nullptr;
  }
  ConvertHeader(image);
  ContainerHeader::Read(image, size, &header);
  const Chunk root = RootFolder(image, size, header.rootOffset);
  const Chunk pram = root.Find("PRAM");
  if (!pram) {
    error_ = "material file without a readable parameter block";
    return nullptr;
  }
  if (!MaterialParameterBlock::Validate(pram.Payload(), pram.PayloadSize())) {
    error_ = "material parameter table outside its block";
    return nullptr;
  }
  std::uint8_t* block = pram.Payload();
  const bool copied = reinterpret_cast<std::uintptr_t>(pram.Data()) % kBlockAlignment != 0;
  if (copied) {
    block = static_cast<std::uint8_t*>(DwAllocate(pram.PayloadSize(), kCategoryRenderer));
    if (block == nullptr) {
      error_ = "no memory for the material's parameter block";
      return nullptr;
    }
    std::memcpy(block, pram.Payload(), pram.PayloadSize());
  }
  if (header.version < kDepthTestVersion) block[1] |= kDepthTestByteBit;
  const MaterialParameterBlock parameters(block, pram.PayloadSize());
  ShaderProgramList* programs = ShaderFactory::Instance().ReadArchive(&parameters, root);
  if (programs == nullptr) {
    if (copied) DwFree(block);
    error_ = "material shader archive unreadable";
    return nullptr;
  }
  auto* material = new (kCategoryRenderer) Material(programs, block, pram.PayloadSize(), copied);
  material->SetName(StripAtFirstDot(name));
  return material;
}

MaterialResourceNode::MaterialResourceNode(const char* name, std::uint32_t type, const void* data,
                                           std::uint32_t size)
    : ResourceDataNode(StripAtFirstDot(name).c_str()) {
  SetType(type);
  Memory::Alternative::IHandle* copy = CopyData(data, size, kDataCategory);
  if (copy == nullptr) {
    error_ = "no memory for the material's bytes";
    return;
  }
  Start(name, copy, true);
}

MaterialResourceNode::MaterialResourceNode(const char* name, std::uint32_t type,
                                           Memory::Alternative::IHandle* handle, std::uint32_t)
    : ResourceDataNode(StripAtFirstDot(name).c_str()) {
  SetType(type);
  Start(name, handle, false);
}

void MaterialResourceNode::Start(const char* name, Memory::Alternative::IHandle* handle, bool owns) {
  SetData(handle, owns);
  resourceName_ = name != nullptr ? name : "";
  JoinBinding();
  Listen(kListenerName);
}

MaterialResourceNode::~MaterialResourceNode() {
  ReleaseData();
  delete material_;
}

bool MaterialResourceNode::Bind() {
  UlkaMaterialFactory factory;
  Material* built = factory.Create(GetDataHandle(), resourceName_.c_str());
  delete material_;
  material_ = built;
  bound_ = 1;
  error_ = built != nullptr ? nullptr : factory.GetError();
  return true;
}

void MaterialResourceNode::RequestReferenceResources(
    SceneGraph::Resource::IReferenceRequestListener* listener) {
  if (listener == nullptr || material_ == nullptr || material_->GetParameterBlock() == nullptr) return;
  const MaterialParameterBlock parameters = material_->GetParameters();
  const std::uint32_t count = parameters.GetCount(MaterialParameterBlock::kSamplerTable);
  for (std::uint32_t i = 0; i < count; ++i) {
    MaterialParameterBlock::TextureReference reference;
    if (!parameters.GetTextureReference(i, &reference) || reference.idA.IsNull()) continue;
    listener->OnRequest(reference.idA, reference.wordA, reference.idB,
                        reference.idB.IsNull() ? 0 : reference.wordB);
  }
}

void MaterialResourceNode::OnDataMoved(std::ptrdiff_t distance) {
  if (material_ != nullptr) material_->OnMoved(distance);
}

}  // namespace YORB::Ulka::Engine::Dw::Renderer
