#include "src/Dw/Renderer/Resources/MeshContainer.h"

#include <algorithm>
#include <cstring>

#include "src/Dw/Device/DeviceBuffers.h"
#include "src/Dw/Device/RenderStateCache.h"
#include "src/Dw/Device/VertexDeclaration.h"
#include "src/Dw/Display/ImmediateLayer.h"
#include "src/Dw/Renderer/Core/ChunkTree.h"

namespace YORB::Ulka::Engine::Dw::Renderer {

using RenderInterface::IndexBuffer;
using RenderInterface::RenderStateCache;
using RenderInterface::VertexBuffer;
using RenderInterface::VertexDeclaration;
using RenderInterface::VertexElement;

namespace {

constexpr std::uint8_t kEndStream = 0xFF;
// Stream frequency words of the device (the kind in the top two bits).
constexpr std::uint32_t kIndexedData = 1u << 30;
constexpr std::uint32_t kInstanceData = 2u << 30;
constexpr std::uint32_t kEveryVertex = 1;
constexpr std::uint32_t kReadOnlyLock = 8;
constexpr std::uint16_t kHiddenIndex = 0xFFFF;
constexpr int kIndexFormat16 = 0;
constexpr int kPrimitiveLineStrip = 1;
constexpr int kPrimitiveLineList = 3;
constexpr int kPrimitiveTriangleList = 4;
constexpr int kPrimitiveTriangleStrip = 5;

std::uint32_t gMeshIdCounter = 0;

// Element records of the streams, stably sorted by stream, at most the
// render interface's limit; the rest are counted in `dropped`.
VertexDeclaration* MakeDeclaration(const std::vector<const StreamInfo*>& elements, std::uint32_t* dropped) {
  std::vector<VertexElement> records;
  for (const StreamInfo* e : elements) {
    VertexElement r{};
    r.stream = static_cast<std::uint8_t>(e->stream);
    r.type = static_cast<std::uint8_t>(e->type);
    r.semantic = static_cast<std::uint8_t>(e->usage);
    r.unused = static_cast<std::uint8_t>(e->usageIndex);
    r.offset = static_cast<std::uint16_t>(e->offset);
    r.count = static_cast<std::uint16_t>(e->count);
    records.push_back(r);
  }
  std::stable_sort(records.begin(), records.end(),
                   [](const VertexElement& a, const VertexElement& b) { return a.stream < b.stream; });
  if (records.size() > static_cast<std::size_t>(RenderInterface::kMaxVertexElements)) {
    if (dropped != nullptr)
      *dropped = static_cast<std::uint32_t>(records.size()) - RenderInterface::kMaxVertexElements;
    records.resize(RenderInterface::kMaxVertexElements);
  }
  if (records.empty()) return nullptr;
  VertexElement end{};
  end.stream = kEndStream;
  records.push_back(end);
  return VertexDeclaration::Create(records.data());
}

void FreeRecords(std::vector<Mesh::Record>& records, bool owned) {
  if (owned) {
    for (Mesh::Record& r : records) DwFree(r.data);
  }
  records.clear();
}

void MoveRecords(std::vector<Mesh::Record>& records, bool owned, std::ptrdiff_t distance) {
  if (owned) return;
  for (Mesh::Record& r : records) {
    if (r.data != nullptr) r.data += distance;
  }
}

}  // namespace

StreamDescription::~StreamDescription() {
  delete declaration_;
}

bool StreamDescription::HasUsage(std::uint16_t usage) const {
  return std::any_of(elements.begin(), elements.end(),
                     [usage](const StreamInfo& e) { return e.usage == usage; });
}

bool StreamDescription::Equals(const StreamDescription& other) const {
  if (elements.size() != other.elements.size()) return false;
  for (std::size_t i = 0; i < elements.size(); ++i) {
    const StreamInfo& a = elements[i];
    const StreamInfo& b = other.elements[i];
    if (a.stream != b.stream || a.offset != b.offset || a.stride != b.stride || a.type != b.type ||
        a.usage != b.usage)
      return false;
  }
  return true;
}

void StreamDescription::BindStreams(VertexBuffer* const* slotBuffers, std::uint32_t slotCount) const {
  namespace GRC = RenderInterface::GRC;
  for (const StreamInfo& e : elements) {
    VertexBuffer* buffer = e.buffer;
    if (slotBuffers != nullptr) buffer = e.slot < slotCount ? slotBuffers[e.slot] : nullptr;
    GRC::SetStreamSource(static_cast<int>(e.stream), buffer, 0, e.stride);
  }
}

void StreamDescription::BuildDeclaration() {
  std::vector<const StreamInfo*> list;
  for (const StreamInfo& e : elements) list.push_back(&e);
  VertexDeclaration* built = MakeDeclaration(list, nullptr);
  delete declaration_;
  declaration_ = built;
}

void VertexStreamSet::Clear() {
  Release();
  stripFlag = 0;
  vertexCount = 0;
  secondValue = 0;
  positionStream = -1;
}

void VertexStreamSet::AddStream(StreamDescription* description, VertexBuffer* buffer, bool shared) {
  if (description == nullptr) {
    positionStream = -1;
    for (std::size_t i = 0; i < streamInfos.size(); ++i) {
      if (ownedMask[i]) delete streamInfos[i];
    }
    streamInfos.clear();
    buffers.clear();
    ownedMask.clear();
    instancingBit = 0;
    instanceStream = 0;
    instanceCount = 0;
    instanceVertexCount = 0;
    return;
  }
  if ((description->instancing & StreamDescription::kInstancingOn) != 0) {
    instancingBit = 1;
    instanceStream = description->instanceStreamIndex;
    instanceCount = description->instanceCount;
    instanceVertexCount = description->instanceVertexCount;
  }
  if (positionStream < 0 && description->HasUsage(0))
    positionStream = static_cast<std::int32_t>(streamInfos.size());
  streamInfos.push_back(description);
  buffers.push_back(buffer);
  ownedMask.push_back(!shared);
  RebuildDeclaration();
}

void VertexStreamSet::RemoveInstanceStream() {
  if (instancingBit == 0) return;
  for (std::size_t i = streamInfos.size(); i-- > 0;) {
    if ((streamInfos[i]->instancing & StreamDescription::kInstancingOn) == 0) continue;
    if (ownedMask[i]) delete streamInfos[i];
    streamInfos.erase(streamInfos.begin() + static_cast<std::ptrdiff_t>(i));
    buffers.erase(buffers.begin() + static_cast<std::ptrdiff_t>(i));
    ownedMask.erase(ownedMask.begin() + static_cast<std::ptrdiff_t>(i));
    if (i < streamFlags.size()) streamFlags.erase(streamFlags.begin() + static_cast<std::ptrdiff_t>(i));
  }
  instancingBit = 0;
  instanceStream = 0;
  instanceCount = 0;
  instanceVertexCount = 0;
  RebuildDeclaration();
}

void VertexStreamSet::RebuildDeclaration() {
  std::vector<const StreamInfo*> list;
  for (const StreamDescription* d : streamInfos) {
    for (const StreamInfo& e : d->elements) list.push_back(&e);
  }
  droppedElements = 0;
  VertexDeclaration* built = MakeDeclaration(list, &droppedElements);
  delete declaration;
  declaration = built;
}

void VertexStreamSet::Apply(VertexBuffer* const* slotBuffers, std::uint32_t slotCount) const {
  namespace GRC = RenderInterface::GRC;
  for (int s = 0; s < RenderInterface::kVertexStreams; ++s) GRC::SetStreamSource(s, nullptr, 0, 0);
  for (const StreamDescription* d : streamInfos) {
    if ((d->instancing & StreamDescription::kInstancingOn) != 0)
      d->BindStreams(nullptr);
    else
      d->BindStreams(slotBuffers, slotCount);
  }
  if (instancingBit == 0) {
    GRC::ApplyVertexStreams(declaration);
    return;
  }
  RenderStateCache* cache = RenderStateCache::GetInstance();
  if (cache == nullptr || declaration == nullptr) return;
  const RenderInterface::ImmediateState& state = GRC::GetImmediateState();
  for (int s = 0; s < RenderInterface::kVertexStreams; ++s) {
    const RenderInterface::StreamRecord& r = state.streams[s];
    const auto stream = static_cast<std::uint32_t>(s);
    if (r.buffer == nullptr) {
      cache->SetStreamSource(stream, nullptr, 0, 0);
      cache->SetStreamSourceFreq(stream, kEveryVertex);
      continue;
    }
    cache->SetStreamSource(stream, r.buffer->GetBuffer(), r.offset, r.stride);
    cache->SetStreamSourceFreq(
        stream, stream == instanceStream ? (kInstanceData | 1u) : (kIndexedData | instanceCount));
  }
  cache->SetVertexDeclaration(declaration->GetDeclaration());
}

std::uint32_t VertexStreamSet::GetElementStride(std::uint32_t stream, std::uint32_t element) const {
  if (stream >= streamInfos.size() || element >= streamInfos[stream]->elements.size()) return 0;
  return streamInfos[stream]->elements[element].stride;
}

void VertexStreamSet::Release() {
  for (std::size_t i = 0; i < streamInfos.size(); ++i) {
    if (ownedMask[i]) delete streamInfos[i];
  }
  streamInfos.clear();
  ownedMask.clear();
  buffers.clear();
  streamFlags.clear();
  instancingBit = 0;
  instanceStream = 0;
  instanceCount = 0;
  instanceVertexCount = 0;
  delete declaration;
  declaration = nullptr;
}

Mesh::Mesh() {
  // The id counter skips 0: the mesh made at the wrap keeps 0, the next gets 2.
  ++gMeshIdCounter;
  meshId = static_cast<std::uint16_t>(gMeshIdCounter);
  if (gMeshIdCounter == 0) gMeshIdCounter = 1;
  streams.Clear();
}

void Mesh::SetIdCounter(std::uint32_t value) {
  gMeshIdCounter = value;
}

Mesh::~Mesh() {
  for (VertexBuffer* b : vertexBuffers) delete b;
  for (VertexBuffer* b : instanceBuffers) delete b;
  FreeRecords(envelopes, ownsEnvelopes);
  FreeRecords(groups, ownsGroups);
  FreeRecords(shapes, ownsShapes);
  delete indexBuffer;
  streams.Release();
}

void Mesh::OnMoved(std::ptrdiff_t distance) {
  MoveRecords(envelopes, ownsEnvelopes, distance);
  MoveRecords(groups, ownsGroups, distance);
  MoveRecords(shapes, ownsShapes, distance);
}

int Mesh::GetPrimitiveType(bool wireframe) const {
  if (streams.stripFlag != 0) return wireframe ? kPrimitiveLineStrip : kPrimitiveTriangleStrip;
  return wireframe ? kPrimitiveLineList : kPrimitiveTriangleList;
}

bool Mesh::HasHiddenGroups(const std::uint8_t* flags) const {
  if (flags == nullptr) return false;
  for (std::size_t i = 0; i < groups.size(); ++i) {
    if (flags[i] != 0) return true;
  }
  return false;
}

IndexBuffer* Mesh::CreateGroupIndexBuffer(const std::uint8_t* flags) const {
  if (streams.stripFlag != 0 || indexBuffer == nullptr || indexBuffer->GetIndexFormat() != kIndexFormat16)
    return nullptr;
  const std::uint32_t n = indexBuffer->GetSize() / 2;
  if (n < 1) return nullptr;
  auto* locked = static_cast<const std::uint8_t*>(indexBuffer->Lock(0, n * 2, kReadOnlyLock));
  if (locked == nullptr) return nullptr;
  std::vector<std::uint16_t> indices(n);
  std::memcpy(indices.data(), locked, std::size_t{n} * 2);
  indexBuffer->Unlock();
  for (std::size_t g = 0; g < groups.size() && flags != nullptr; ++g) {
    if (flags[g] == 0) continue;
    const Record& r = groups[g];
    // +0 triangle count, +4 offset of the u16 triangle numbers (from the record).
    if (r.data == nullptr || r.size < 8) continue;
    const std::uint32_t count = LoadBigEndian32(r.data);
    const std::uint32_t at = LoadBigEndian32(r.data + 4);
    if (at > r.size || count > (r.size - at) / 2) continue;
    for (std::uint32_t t = 0; t < count; ++t) {
      const std::size_t k = LoadBigEndian16(r.data + at + 2 * t);
      if (3 * k + 2 >= n) continue;  // a triangle number past the buffer names nothing
      indices[3 * k] = indices[3 * k + 1] = indices[3 * k + 2] = kHiddenIndex;
    }
  }
  std::vector<std::uint16_t> kept;
  for (std::size_t i = 0; i + 2 < n; i += 3) {
    if (indices[i] == kHiddenIndex) continue;
    kept.insert(kept.end(), {indices[i], indices[i + 1], indices[i + 2]});
  }
  if (kept.empty()) kept.assign(3, 0);
  return IndexBuffer::Create(static_cast<std::uint32_t>(kept.size() * 2), 0, 0, kIndexFormat16, kept.data());
}

void Mesh::CollectGroupNames(std::vector<std::string>& names) const {
  for (const Record& r : groups) {
    if (r.data == nullptr || r.size < 12) continue;
    const std::uint32_t at = LoadBigEndian32(r.data + 8);
    if (at >= r.size || std::memchr(r.data + at, 0, r.size - at) == nullptr) continue;
    const std::string text(reinterpret_cast<const char*>(r.data + at));
    if (std::find(names.begin(), names.end(), text) == names.end()) names.push_back(text);
  }
}

MeshContainer::~MeshContainer() {
  for (Mesh* m : meshes) delete m;
}

void MeshContainer::OnMoved(std::ptrdiff_t distance) {
  for (Mesh* m : meshes) m->OnMoved(distance);
}

}  // namespace YORB::Ulka::Engine::Dw::Renderer
