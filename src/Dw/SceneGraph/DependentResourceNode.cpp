#include "src/Dw/SceneGraph/DependentResourceNode.h"

#include <cstring>

#include "src/Dw/ResourceLoader/ByteOrder.h"

namespace YORB::Ulka::Engine::Dw::SceneGraph::Resource {

namespace {
using L = DependencyTableLayout;
using ResourceLoader::Load16;
using ResourceLoader::Load32;

ResourceUid ReadId(const std::uint8_t* p) {
  ResourceUid id;
  std::memcpy(id.bytes, p, ResourceUid::kSize);
  return id;
}
}  // namespace

const NodeType DependentResourceNode::kType{&ResourceNode::kType};

DependentResourceNode::DependentResourceNode(const char* name, std::uint32_t type, const void* data,
                                             std::uint32_t size)
    : ResourceDataNode(name) {
  SetType(type);
  SetData(CopyData(data, size, kDataCategory), true);
}

DependentResourceNode::DependentResourceNode(const char* name, std::uint32_t type,
                                             Memory::Alternative::IHandle* handle, std::uint32_t)
    : ResourceDataNode(name) {
  SetType(type);
  SetData(handle, false);
}

const std::uint8_t* DependentResourceNode::Table(std::uint16_t* dependencies, std::uint16_t* remaps) const {
  *dependencies = 0;
  *remaps = 0;
  const Memory::Alternative::IHandle* handle = GetDataHandle();
  if (handle == nullptr) return nullptr;
  const auto* bytes = static_cast<const std::uint8_t*>(handle->Address());
  const std::size_t size = handle->Size();
  if (bytes == nullptr || size < L::kTable) return nullptr;
  const std::uint16_t d = Load16(bytes + L::kDependencyCount, false);
  const std::uint16_t m = Load16(bytes + L::kRemapCount, false);
  if (L::kTable + L::kDependencySize * d + L::kRemapSize * m > size) return nullptr;
  *dependencies = d;
  *remaps = m;
  return bytes;
}

bool DependentResourceNode::IsTable() const {
  std::uint16_t d, m;
  const std::uint8_t* bytes = Table(&d, &m);
  return bytes != nullptr && std::memcmp(bytes, L::kMagic, 8) == 0;
}

std::uint16_t DependentResourceNode::GetDependencyCount() const {
  std::uint16_t d, m;
  Table(&d, &m);
  return d;
}

std::uint16_t DependentResourceNode::GetRemapCount() const {
  std::uint16_t d, m;
  Table(&d, &m);
  return m;
}

bool DependentResourceNode::Remap(ResourceUid* out, const ResourceUid& id) const {
  std::uint16_t d, m;
  const std::uint8_t* bytes = Table(&d, &m);
  if (out != nullptr) *out = id;
  if (bytes == nullptr) return false;
  const std::uint8_t* remaps = bytes + L::kTable + L::kDependencySize * d;
  for (std::uint16_t i = 0; i < m; ++i) {
    const std::uint8_t* entry = remaps + L::kRemapSize * i;
    if (std::memcmp(entry, id.bytes, ResourceUid::kSize) != 0) continue;
    if (out != nullptr) *out = ReadId(entry + ResourceUid::kSize);
    return true;
  }
  return false;
}

void DependentResourceNode::RequestReferenceResources(IReferenceRequestListener* listener) {
  std::uint16_t d, m;
  const std::uint8_t* bytes = Table(&d, &m);
  if (bytes == nullptr || listener == nullptr) return;
  for (std::uint16_t i = 0; i < d; ++i) {
    const std::uint8_t* entry = bytes + L::kTable + L::kDependencySize * i;
    listener->OnRequest(ReadId(entry), Load32(entry + 16, true), ReadId(entry + 20),
                        Load32(entry + 36, true));
  }
}

}  // namespace YORB::Ulka::Engine::Dw::SceneGraph::Resource
