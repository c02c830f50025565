#include "src/Dw/Renderer/Drawing/MeshDrawTag.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/D3D9/D3D9Types.h"
#include "src/Dw/Device/DeviceBuffers.h"
#include "src/Dw/Device/RenderStateCache.h"
#include "src/Dw/Device/VertexDeclaration.h"
#include "src/Dw/Display/ImmediateLayer.h"
#include "src/Dw/Display/SceneServices.h"
#include "src/Dw/Renderer/Context/DrawContext.h"
#include "src/Dw/Renderer/Core/ChunkTree.h"
#include "src/Dw/Renderer/Drawing/BillboardMatrix.h"
#include "src/Dw/Renderer/Drawing/DrawableObject.h"
#include "src/Dw/Renderer/Drawing/Instancing.h"
#include "src/Dw/Renderer/Drawing/MatrixCollector.h"
#include "src/Dw/Renderer/Drawing/ModelInstanceNode.h"
#include "src/Dw/Renderer/Drawing/TagInstancing.h"
#include "src/Dw/Renderer/Resources/PrtBuffer.h"

namespace YORB::Ulka::Engine::Dw::Renderer {

namespace {

namespace D3D = Platform::D3D9;
namespace GRC = RenderInterface::GRC;
using RenderInterface::IndexBuffer;
using RenderInterface::RenderStateCache;
using RenderInterface::VertexBuffer;

constexpr std::uint32_t kReadOnlyLock = 8;
constexpr std::uint32_t kWriteLock = 0;
constexpr int kIndexFormat16 = 0;
constexpr std::uint32_t kIndexedData = 0x40000000u;
constexpr std::uint32_t kInstanceData = 0x80000000u;
// The shape record: +0 vertex count, +4 pair table offset, +12 delta table
// offset, +16 name offset, +20 default weight (all big-endian).
constexpr std::uint32_t kShapeRecordSize = 24;
constexpr std::uint32_t kShapePairOffset = 4;
constexpr std::uint32_t kShapeDeltaOffset = 12;
constexpr std::uint32_t kShapeNameOffset = 16;
constexpr std::uint32_t kShapeWeightOffset = 20;
constexpr std::uint32_t kShapePairBytes = 4;
constexpr std::uint32_t kShapeDeltaBytes = 12;
constexpr std::uint16_t kUsagePrt = 1;

void UploadF(std::uint32_t reg, const float* data, std::uint32_t count) {
  if (RenderStateCache* cache = RenderStateCache::GetInstance())
    cache->SetVertexShaderConstantF(reg, data, count);
}

void UploadB(std::uint32_t reg, bool value) {
  const D3D::BOOL flag = value ? 1 : 0;
  if (RenderStateCache* cache = RenderStateCache::GetInstance())
    cache->SetVertexShaderConstantB(reg, &flag, 1);
}

void UploadMatrix(std::uint32_t reg, const Math::Matrix& m) {
  UploadF(reg, &m.m[0][0], 4);
}

Math::Matrix Transposed(const Math::Matrix& m) {
  Math::Matrix out;
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) out.m[r][c] = m.m[c][r];
  }
  return out;
}

float ClampToInt16(float v) {
  return std::min(32767.0f, std::max(-32768.0f, v));
}

}  // namespace

std::uint32_t PrimitivesOfIndices(int code, std::uint32_t c) {
  switch (code) {
    case GRC::kPoints:
    case GRC::kLineLoop:
      return c;
    case GRC::kLineStrip:
      return c >= 1 ? c - 1 : 0;
    case GRC::kLines:
      return c / 2;
    case GRC::kTriangles:
      return c / 3;
    case GRC::kTriangleStrip:
    case GRC::kTriangleFan:
    case GRC::kQuadStrip:
      return c >= 2 ? c - 2 : 0;
    case GRC::kQuads:
      return c / 4;
    default:
      return 0;
  }
}

MeshDrawTag::MeshDrawTag() {
  priority = -1;
  sortValue = kComputeSortValue;
  flags = kDefaultFlags;
  secondFlags = static_cast<std::uint8_t>((secondFlags & ~(kHiddenByCuller | kOrdered)) | kConstructed);
  streams.Clear();
  Initialize();
}

MeshDrawTag::MeshDrawTag(Mesh* value) : MeshDrawTag() {
  SetMesh(value);
}

MeshDrawTag::~MeshDrawTag() {
  DestroyInstancing();
  delete prtBuffer;
  prtBuffer = nullptr;
  delete indexBufferOverride;
  indexBufferOverride = nullptr;
  delete morphBuffer;
  morphBuffer = nullptr;
  streams.Release();
}

void MeshDrawTag::Initialize() {
  mesh = nullptr;
  reservedByte = 0;
  reservedWords[0] = reservedWords[1] = reservedWords[2] = 0;
  debugPixelProgram = -1;
  maskMode = false;
  for (int i = 0; i < 4; ++i) {
    vertexScale[i] = 1.0f;
    vertexOffset[i] = 0.0f;
    maskColor[i] = 1.0f;
    color[i] = 1.0f;
  }
  materialInstance = nullptr;
  instance = nullptr;
  meshIndex = -1;
  center[0] = center[1] = center[2] = 0.0f;
  center[3] = 1.0f;
  enabled = visible = groupVisible = true;
  materialSlot = 0;
  secondSlot = 0;
  for (VertexBuffer*& b : streamBuffers) b = nullptr;
  depthWritten = false;
  depthBiasOverride = slopeScaleOverride = baseAlphaOverride = -1.0f;
  depthBiasScale = slopeScaleScale = baseAlphaScale = 1.0f;
  for (float& factor : colorFactors) factor = 1.0f;
  prtBlock = -1;
  copyLights = false;
}

void MeshDrawTag::SetMesh(Mesh* value) {
  Initialize();
  mesh = value;
  flags = static_cast<std::uint8_t>(flags & ~kFlagCulledAlone);
  stateGroup = 1;
  if (mesh == nullptr) return;
  hiddenGroups.assign(mesh->groups.size(), 0);
  const std::size_t n = std::min(mesh->streams.buffers.size(), kStreamSlots);
  for (std::size_t i = 0; i < n; ++i) streamBuffers[i] = mesh->streams.buffers[i];
  SetMimeKey(0);
}

void MeshDrawTag::SetMimeKey(std::uint32_t key) {
  if (mesh == nullptr) return;
  const std::size_t keys = mesh->instanceBuffers.size();
  if (keys < 1 || mesh->instanceStream < 0) return;
  const std::size_t slot = static_cast<std::size_t>(mesh->instanceStream);
  if (slot + 1 >= kStreamSlots) return;
  streamBuffers[slot] = mesh->instanceBuffers[key % keys];
  streamBuffers[slot + 1] = mesh->instanceBuffers[(key + 1) % keys];
}

void MeshDrawTag::SetBounds(const float minimum[4], const float maximum[4]) {
  for (int i = 0; i < 4; ++i) {
    boundsMin[i] = minimum[i];
    boundsMax[i] = maximum[i];
    center[i] = (minimum[i] + maximum[i]) * 0.5f;
  }
}

void MeshDrawTag::SetColor(const float* value) {
  if (value != nullptr) std::memcpy(color, value, sizeof(color));
}

void MeshDrawTag::SetMaskColor(const float* value) {
  if (value != nullptr) std::memcpy(maskColor, value, sizeof(maskColor));
}

void MeshDrawTag::GetPosition(float out[4]) const {
  const Math::Matrix world = instance != nullptr ? instance->GetWorldMatrix() : Math::Matrix{};
  Math::Matrix m = world;
  if (instance == nullptr) m.SetIdentity();
  for (int c = 0; c < 4; ++c) {
    out[c] = center[0] * m.m[0][c] + center[1] * m.m[1][c] + center[2] * m.m[2][c] + center[3] * m.m[3][c];
  }
}

std::int32_t MeshDrawTag::GetDepthKey(const Math::Matrix&, float scale) const {
  float p[4];
  GetPosition(p);
  return static_cast<std::int32_t>(static_cast<double>(p[2]) * static_cast<double>(scale));
}

std::int32_t MeshDrawTag::GetLightListCount() const {
  return instance != nullptr ? instance->GetLightListCount() : 0;
}

const void* MeshDrawTag::GetLightLists() const {
  return instance != nullptr ? instance->GetLightLists() : nullptr;
}

const char* MeshDrawTag::GetMeshName() const {
  return mesh != nullptr ? mesh->name.c_str() : "";
}

const MatrixCollector* MeshDrawTag::SkinRecord() const {
  return instance != nullptr ? instance->GetSkinRecord(meshIndex) : nullptr;
}

// ---- Vertex decompression ----

void MeshDrawTag::SetupVertexScaleOffset(ModelInstanceNode* owner, std::int32_t index) {
  instance = owner;
  meshIndex = index;
  if (owner == nullptr || mesh == nullptr || owner->GetModel() == nullptr) return;
  const MeshContainer& model = *owner->GetModel();
  const std::uint32_t v = owner->GetModelVersion();
  const bool skinned = (owner->flags & ModelInstanceNode::kSkinned) != 0;
  const bool hasSkin = owner->HasSkinRecord(index) != nullptr;
  const bool quantised = mesh->quantised;
  const bool modelWide =
      v >= 11 && ((v < 14 && hasSkin) || (v >= 14 && (owner->flags & ModelInstanceNode::kModelBox) != 0));
  auto setIdentity = [this] {
    for (int i = 0; i < 4; ++i) {
      vertexScale[i] = 1.0f;
      vertexOffset[i] = 0.0f;
    }
  };
  if (!quantised && (v < 11 || modelWide)) return;
  float bMin[4], bMax[4];
  auto take = [&](const float* mn, const float* mx) {
    std::memcpy(bMin, mn, sizeof(bMin));
    std::memcpy(bMax, mx, sizeof(bMax));
  };
  // Box A and box B are the container's box, box C its compression box.
  const Box& boxA = model.box;
  const Box& boxB = model.box;
  const Box& boxC = model.compressionBox;
  if (v < 11) {
    if (!skinned) {
      Math::Vector mn, mx;
      owner->GetWorldBounds(mn, mx);
      const float a[4] = {mn.x, mn.y, mn.z, mn.w}, b[4] = {mx.x, mx.y, mx.z, mx.w};
      take(a, b);
    } else if ((owner->flags & ModelInstanceNode::kMeshBounds) != 0 && !hasSkin) {
      take(mesh->box.minimum, mesh->box.maximum);
    } else {
      take(boxA.minimum, boxA.maximum);
    }
    for (int i = 0; i < 4; ++i) {
      vertexScale[i] = (bMax[i] - bMin[i]) * 0.5f;
      vertexOffset[i] = (bMax[i] + bMin[i]) * 0.5f;
    }
    return;
  }
  if (modelWide) {
    if (v < 12) {
      float c[4], length2 = 0.0f;
      for (int i = 0; i < 4; ++i) {
        c[i] = (boxB.minimum[i] + boxB.maximum[i]) * 0.5f;
        const float e = boxB.maximum[i] - boxB.minimum[i];
        length2 += e * e;
      }
      const float r = 0.5f * std::sqrt(length2);
      for (int i = 0; i < 4; ++i) {
        const float d = i < 3 ? r : 0.0f;
        bMin[i] = c[i] - d;
        bMax[i] = c[i] + d;
      }
    } else if (boxC.minimum[0] == 0.0f && boxC.maximum[0] == 0.0f) {
      take(boxB.minimum, boxB.maximum);
    } else {
      take(boxC.minimum, boxC.maximum);
    }
  } else {
    if (v >= 13 && !quantised) {
      setIdentity();
      return;
    }
    take(boxC.minimum, boxC.maximum);
    if (boxC.minimum[0] == 0.0f && boxC.maximum[0] == 0.0f && boxC.minimum[1] == 0.0f &&
        boxC.maximum[1] == 0.0f) {
      for (int i = 0; i < 4; ++i) {
        const float c = (boxB.minimum[i] + boxB.maximum[i]) * 0.5f;
        const float d = i < 3 ? kFallbackHalfSize : 0.0f;
        bMin[i] = c - d;
        bMax[i] = c + d;
      }
    }
  }
  const bool format4 = mesh->quantisedType == kQuantisedFormat;
  for (int i = 0; i < 4; ++i) {
    vertexScale[i] = (bMax[i] - bMin[i]) * 0.5f / (format4 ? kQuantisedUnit : 1.0f);
    vertexOffset[i] = (bMax[i] + bMin[i]) * 0.5f;
  }
  if (format4) vertexScale[3] = 1.0f;
  vertexOffset[3] = 0.0f;
}

// ---- Morph targets ----

const std::uint8_t* MeshDrawTag::ShapeRecord(std::size_t row, std::uint32_t* size) const {
  if (mesh == nullptr || row >= mesh->shapes.size()) return nullptr;
  const Mesh::Record& r = mesh->shapes[row];
  if (r.data == nullptr || r.size < kShapeRecordSize) return nullptr;
  *size = r.size;
  return r.data;
}

const char* MeshDrawTag::GetShapeName(std::size_t row) const {
  std::uint32_t size = 0;
  const std::uint8_t* r = ShapeRecord(row, &size);
  if (r == nullptr) return nullptr;
  const std::uint32_t at = LoadBigEndian32(r + kShapeNameOffset);
  if (at >= size || std::memchr(r + at, 0, size - at) == nullptr) return nullptr;
  return reinterpret_cast<const char*>(r + at);
}

float MeshDrawTag::GetShapeDefaultWeight(std::size_t row) const {
  std::uint32_t size = 0;
  const std::uint8_t* r = ShapeRecord(row, &size);
  if (r == nullptr) return 0.0f;
  const std::uint32_t bits = LoadBigEndian32(r + kShapeWeightOffset);
  float w = 0.0f;
  std::memcpy(&w, &bits, sizeof(w));
  return w;
}

void MeshDrawTag::ResetShapes() {
  delete morphBuffer;
  morphBuffer = nullptr;
  if (mesh != nullptr && !mesh->streams.buffers.empty()) streamBuffers[0] = mesh->streams.buffers[0];
}

bool MeshDrawTag::ApplyShape(std::size_t row, float weight) {
  std::uint32_t size = 0;
  const std::uint8_t* r = ShapeRecord(row, &size);
  if (r == nullptr || mesh->vertexBuffers.empty() || mesh->vertexBuffers[0] == nullptr ||
      mesh->streams.streamInfos.empty() || mesh->streams.streamInfos[0]->elements.empty())
    return false;
  VertexBuffer* source = mesh->vertexBuffers[0];
  const std::uint32_t bytes = source->GetSize();
  if (morphBuffer == nullptr) {
    const void* data = source->Lock(0, bytes, kReadOnlyLock);
    if (data == nullptr) return false;
    morphBuffer = VertexBuffer::Create(bytes, source->GetUsage(), source->GetPool(), data);
    source->Unlock();
    if (morphBuffer == nullptr) return false;
    streamBuffers[0] = morphBuffer;
  }
  // Every count, offset and index of the record is checked against the
  // record and the vertex buffer: an entry that leaves either is skipped.
  const std::uint32_t count = LoadBigEndian32(r);
  const std::uint32_t pairs = LoadBigEndian32(r + kShapePairOffset);
  const std::uint32_t deltas = LoadBigEndian32(r + kShapeDeltaOffset);
  if (pairs > size || count > (size - pairs) / kShapePairBytes || deltas > size) return false;
  const std::uint32_t deltaCount = (size - deltas) / kShapeDeltaBytes;
  const StreamInfo& first = mesh->streams.streamInfos[0]->elements[0];
  const std::uint8_t strideByte = static_cast<std::uint8_t>(first.stride & 0xFF);
  auto* data = static_cast<std::uint8_t*>(morphBuffer->Lock(0, bytes, kWriteLock));
  if (data == nullptr) return false;
  const bool quantised = mesh->quantised;
  const std::uint32_t unit = quantised ? 2 : 4;
  const std::uint32_t stride = quantised ? ((strideByte >> 1) & 0x7F) : ((strideByte >> 2) & 0x3F);
  const std::uint32_t vertexBytes = stride * unit;
  std::uint32_t applied = 0;
  for (std::uint32_t i = 0; i < count && vertexBytes > 0; ++i) {
    const std::uint8_t* pair = r + pairs + kShapePairBytes * i;
    const std::uint32_t vertex = LoadBigEndian16(pair);
    const std::uint32_t delta = LoadBigEndian16(pair + 2);
    if (delta >= deltaCount) continue;
    const std::size_t at = static_cast<std::size_t>(vertex) * vertexBytes;
    if (at + 3 * unit > bytes) continue;
    float d[3];
    for (int k = 0; k < 3; ++k) {
      const std::uint32_t b = LoadBigEndian32(r + deltas + kShapeDeltaBytes * delta + 4 * k);
      std::memcpy(&d[k], &b, sizeof(float));
    }
    for (int k = 0; k < 3; ++k) {
      if (quantised) {
        float step = d[k] * weight;
        const float scale = vertexScale[k] != 0.0f ? vertexScale[k] : 1.0f;
        step = mesh->quantisedType == kQuantisedFormat ? step / scale : step / scale * kQuantisedUnit;
        std::int16_t value;
        std::memcpy(&value, data + at + 2 * k, 2);
        value = static_cast<std::int16_t>(ClampToInt16(static_cast<float>(value) + std::trunc(step)));
        std::memcpy(data + at + 2 * k, &value, 2);
      } else {
        float value;
        std::memcpy(&value, data + at + 4 * k, 4);
        value += weight * d[k];
        std::memcpy(data + at + 4 * k, &value, 4);
      }
    }
    ++applied;
  }
  morphBuffer->Unlock();
  return applied > 0;
}

bool MeshDrawTag::ApplyShapeByName(const char* name, float weight) {
  if (mesh == nullptr || name == nullptr) return false;
  for (std::size_t row = 0; row < mesh->shapes.size(); ++row) {
    const char* n = GetShapeName(row);
    if (n != nullptr && std::strcmp(n, name) == 0) return ApplyShape(row, weight);
  }
  return false;
}

// ---- Polygon groups ----

bool MeshDrawTag::SetGroupHidden(const char* name, bool hidden) {
  if (mesh == nullptr || name == nullptr) return false;
  for (std::size_t g = 0; g < mesh->groups.size() && g < hiddenGroups.size(); ++g) {
    const Mesh::Record& r = mesh->groups[g];
    if (r.data == nullptr || r.size < 12) continue;
    const std::uint32_t at = LoadBigEndian32(r.data + 8);
    if (at >= r.size || std::memchr(r.data + at, 0, r.size - at) == nullptr) continue;
    if (std::strcmp(reinterpret_cast<const char*>(r.data + at), name) != 0) continue;
    hiddenGroups[g] = hidden ? 1 : 0;
    return true;
  }
  return false;
}

bool MeshDrawTag::IsGroupHidden(const char* name, bool* hidden) const {
  if (mesh == nullptr || name == nullptr) return false;
  for (std::size_t g = 0; g < mesh->groups.size() && g < hiddenGroups.size(); ++g) {
    const Mesh::Record& r = mesh->groups[g];
    if (r.data == nullptr || r.size < 12) continue;
    const std::uint32_t at = LoadBigEndian32(r.data + 8);
    if (at >= r.size || std::memchr(r.data + at, 0, r.size - at) == nullptr) continue;
    if (std::strcmp(reinterpret_cast<const char*>(r.data + at), name) != 0) continue;
    if (hidden != nullptr) *hidden = hiddenGroups[g] == 1;
    return true;
  }
  return false;
}

void MeshDrawTag::RebuildGroupIndexBuffer() {
  if (mesh == nullptr || hiddenGroups.empty()) return;
  // Every group shown again: the whole mesh draws from its own buffer, not
  // from the one built while some group was hidden.
  if (!mesh->HasHiddenGroups(hiddenGroups.data())) {
    delete indexBufferOverride;
    indexBufferOverride = nullptr;
    return;
  }
  IndexBuffer* built = mesh->CreateGroupIndexBuffer(hiddenGroups.data());
  delete indexBufferOverride;
  indexBufferOverride = built;
}

// ---- Instancing and PRT ----

bool MeshDrawTag::CreateInstancing(GeometryInstancing* source) {
  DestroyInstancing();
  instancing = new TagInstancing;
  instancing->Build(source, mesh);
  return true;
}

void MeshDrawTag::DestroyInstancing() {
  if (instancing == nullptr) return;
  if (mesh != nullptr) mesh->streams.RemoveInstanceStream();
  delete instancing;
  instancing = nullptr;
}

void MeshDrawTag::SetPrtBuffer(std::int32_t block, PRTDataBuffer* buffer, bool force,
                               std::uint32_t instanceIndex) {
  if (buffer == nullptr) return;
  buffer->blockIndex = block;
  if (mesh == nullptr || !mesh->prt) {
    delete buffer;
    return;
  }
  if (instancing != nullptr) {
    delete prtBuffer;
    prtBuffer = nullptr;
    instancing->SetPrtBuffer(instanceIndex, buffer, mesh, force);
    return;
  }
  if (prtBuffer != nullptr && prtBuffer->blockIndex == buffer->blockIndex && !force) {
    delete buffer;
    return;
  }
  delete prtBuffer;
  prtBuffer = buffer;
}

void MeshDrawTag::SetPrtParameters(DrawContext& context, PRTDataBuffer* buffer) {
  if (buffer == nullptr) return;
  if (buffer->GetKind() == PRTDataBuffer::kKindVertex && mesh != nullptr) {
    auto* vertex = static_cast<PRTVertexBuffer*>(buffer);
    for (const StreamDescription* d : mesh->streams.streamInfos) {
      for (const StreamInfo& e : d->elements) {
        if (e.stream != 1 || e.usage != kUsagePrt) continue;
        if (e.slot < kStreamSlots) streamBuffers[e.slot] = vertex->buffer;
        break;
      }
    }
  } else if (buffer->GetKind() == PRTDataBuffer::kKindMaterial) {
    UploadF(VertexRegister::kPrtMaterial, static_cast<PRTMaterialBuffer*>(buffer)->color, 1);
  }
  const float t = static_cast<float>(context.prtBlockCount) * static_cast<float>(context.prtPosition);
  float f = 1.0f;
  if (static_cast<std::int32_t>(t) == buffer->blockIndex)
    f = t - static_cast<float>(static_cast<std::int32_t>(t));
  context.prtBlend = static_cast<decltype(context.prtBlend)>(f);
  const float blend[4] = {f, 0.0f, 0.0f, 0.0f};
  UploadF(VertexRegister::kPrtBlend, blend, 1);
}

void MeshDrawTag::SetInstancingFlag() const {
  UploadB(VertexBool::kInstancing, instancing != nullptr && instancing->IsReady());
}

// ---- Constants ----

void MeshDrawTag::UploadCameraConstants(const DrawContext& context) const {
  UploadMatrix(VertexRegister::kInverseViewTransposed, context.inverseViewTransposed);
  UploadMatrix(VertexRegister::kProjection, context.projection);
}

void MeshDrawTag::UploadTransformConstants(const DrawContext& context) const {
  Math::Matrix w;
  w.SetIdentity();
  if (instance != nullptr && instance->GetDrawableMatrix() != nullptr) {
    w = *instance->GetDrawableMatrix();
    if (instance->billboardMode != 0) {
      const Math::Matrix full = w;
      w.SetIdentity();
      w.m[3][0] = full.m[3][0];
      w.m[3][1] = full.m[3][1];
      w.m[3][2] = full.m[3][2];
    }
  }
  const Math::Matrix world = MultiplyMatrices(context.meshWorld, w);
  Math::Matrix inverse;
  world.InverseAffine(inverse);
  UploadMatrix(VertexRegister::kWorld, world);
  UploadMatrix(VertexRegister::kWorldInverseTransposed, Transposed(inverse));
  UploadMatrix(VertexRegister::kWorldViewProjection, MultiplyMatrices(world, context.viewProjection));
  UploadMatrix(VertexRegister::kWorldView, MultiplyMatrices(world, context.view));
}

bool MeshDrawTag::UploadSkinConstants(const DrawContext& context) const {
  UploadTransformConstants(context);
  if (const MatrixCollector* skin = SkinRecord()) return skin->Upload();
  SetSkinningEnabled(false);
  return true;
}

void MeshDrawTag::SetVertexScaleOffsetConstants() const {
  if (instance == nullptr) return;
  if (instance->GetModelVersion() > 10 || (instance->flags & ModelInstanceNode::kSkinned) != 0) {
    UploadF(VertexRegister::kVertexScale, vertexScale, 1);
    UploadF(VertexRegister::kVertexOffset, vertexOffset, 1);
    return;
  }
  SetNamedScaleOffset();
}

// ---- Streams and draws ----

void MeshDrawTag::BindStreams(VertexStreamSet& set, bool withSlotBuffers, const DrawContext&) {
  for (int s = 0; s < RenderInterface::kVertexStreams; ++s) GRC::SetStreamSource(s, nullptr, 0, 0);
  for (std::size_t i = 0; i < set.streamInfos.size(); ++i) {
    const StreamDescription* d = set.streamInfos[i];
    const bool instanceStream = (d->instancing & StreamDescription::kInstancingOn) != 0;
    for (const StreamInfo& e : d->elements) {
      VertexBuffer* buffer = e.buffer;
      if (!instanceStream) {
        if (withSlotBuffers && e.slot < kStreamSlots && streamBuffers[e.slot] != nullptr)
          buffer = streamBuffers[e.slot];
        else if (i < set.buffers.size() && set.buffers[i] != nullptr && e.buffer == nullptr)
          buffer = set.buffers[i];
      }
      GRC::SetStreamSource(static_cast<int>(e.stream), buffer, 0, e.stride);
    }
  }
  GRC::ApplyVertexStreams(set.declaration);
}

void MeshDrawTag::IssueDraw(const DrawContext& context, std::uint32_t* indexCount) {
  IndexBuffer* indices = indexBufferOverride != nullptr ? indexBufferOverride : mesh->indexBuffer;
  GRC::SetIndexBuffer(indices);
  const std::uint32_t count = indices->GetSize() / (indices->GetIndexFormat() == kIndexFormat16 ? 2 : 4);
  if (indexCount != nullptr) *indexCount = count;
  const std::uint32_t vertices = mesh->streams.vertexCount;
  GRC::DrawIndexed(mesh->GetPrimitiveType(context.wireframe != 0), 0, vertices > 0 ? vertices - 1 : 0, 0,
                   count);
}

void MeshDrawTag::DrawMesh(const DrawContext& context) {
  if (mesh == nullptr) return;
  IndexBuffer* indices = indexBufferOverride != nullptr ? indexBufferOverride : mesh->indexBuffer;
  if (indices == nullptr) return;
  if (!streams.streamInfos.empty()) {
    BindStreams(streams, false, context);
    if (instance != nullptr && (instance->flags & ModelInstanceNode::kSkinned) != 0 &&
        !instance->HasMimeTargets()) {
      const float one[4] = {1, 1, 1, 1}, zero[4] = {0, 0, 0, 0};
      UploadF(VertexRegister::kVertexScale, one, 1);
      UploadF(VertexRegister::kVertexOffset, zero, 1);
    }
  } else {
    BindStreams(mesh->streams, true, context);
  }
  if (context.drawEnabled == 0) return;
  IssueDraw(context, nullptr);
}

void MeshDrawTag::DrawInstanced(DrawContext& context) {
  if (instancing == nullptr || mesh == nullptr) return;
  IndexBuffer* indices = indexBufferOverride != nullptr ? indexBufferOverride : mesh->indexBuffer;
  if (indices == nullptr) return;
  GeometryInstancing* source = instancing->GetSource();
  const std::int32_t n = source != nullptr ? std::max(source->GetCount(), 1) : 1;
  auto bindOwnOrMesh = [&] {
    if (!streams.streamInfos.empty()) {
      BindStreams(streams, false, context);
      if (instance != nullptr && (instance->flags & ModelInstanceNode::kSkinned) != 0 &&
          !instance->HasMimeTargets()) {
        const float one[4] = {1, 1, 1, 1}, zero[4] = {0, 0, 0, 0};
        UploadF(VertexRegister::kVertexScale, one, 1);
        UploadF(VertexRegister::kVertexOffset, zero, 1);
      }
      return false;
    }
    return true;
  };
  if (instancing->IsReady()) {
    bool meshSet = bindOwnOrMesh();
    if (meshSet) BindStreams(instancing->GetStreams(), true, context);
    if (context.drawEnabled == 0) return;
    if (RenderStateCache* cache = RenderStateCache::GetInstance()) {
      const std::uint32_t s = instancing->GetInstanceDescription().instanceStreamIndex;
      for (std::uint32_t k = 0; k < s; ++k)
        cache->SetStreamSourceFreq(k, kIndexedData | static_cast<std::uint32_t>(n));
      cache->SetStreamSourceFreq(s, kInstanceData | 1u);
    }
    std::uint32_t count = 0;
    IssueDraw(context, &count);
    const std::uint32_t one = PrimitivesOfIndices(mesh->GetPrimitiveType(context.wireframe != 0), count);
    GRC::NotifyExtraPrimitives(static_cast<int>(one * static_cast<std::uint32_t>(n - 1)));
    if (RenderStateCache* cache = RenderStateCache::GetInstance()) {
      for (std::uint32_t k = 0; k <= instancing->GetInstanceDescription().instanceStreamIndex; ++k)
        cache->SetStreamSourceFreq(k, 1);
    }
    return;
  }
  if (bindOwnOrMesh()) BindStreams(mesh->streams, true, context);
  if (context.drawEnabled == 0 || source == nullptr) return;
  for (std::int32_t i = 0; i < source->GetCount(); ++i) {
    context.meshWorld = source->GetMatrix(i);
    MarkWorldNotIdentity();
    UploadTransformConstants(context);
    SetPrtParameters(context, instancing->GetPrtBuffer(static_cast<std::uint32_t>(i)));
    if (mesh->prt) BindStreams(mesh->streams, true, context);
    IssueDraw(context, nullptr);
  }
}

}  // namespace YORB::Ulka::Engine::Dw::Renderer
