#include "src/Dw/Renderer/Drawing/ModelInstanceNode.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "src/Dw/Device/DeviceBuffers.h"
#include "src/Dw/Device/DwMemory.h"
#include "src/Dw/Display/ImmediateLayer.h"
#include "src/Dw/Renderer/Context/CurrentDrawState.h"
#include "src/Dw/Renderer/Context/DrawContext.h"
#include "src/Dw/Renderer/Core/FixedPool.h"
#include "src/Dw/Renderer/Drawables/DrawTagCollector.h"
#include "src/Dw/Renderer/Drawing/BillboardMatrix.h"
#include "src/Dw/Renderer/Drawing/DrawableObject.h"
#include "src/Dw/Renderer/Drawing/MeshDrawDebug.h"
#include "src/Dw/Renderer/Drawing/MeshDrawTag.h"
#include "src/Dw/Renderer/Materials/MaterialInstanceNode.h"
#include "src/Dw/Renderer/Materials/MaterialResourceNode.h"
#include "src/Dw/Renderer/Resources/ModelStreams.h"
#include "src/Dw/SceneGraph/CharacterSkeletonNode.h"
#include "src/Dw/SceneGraph/Joint.h"
#include "src/Dw/SceneGraph/ResourceNode.h"
#include "src/Math/Aabb.h"

namespace YORB::Ulka::Engine::Dw::Renderer {

namespace {

namespace GRC = RenderInterface::GRC;
using RenderInterface::VertexBuffer;

constexpr const char* kCategoryTags = "Ulka.Engine.Dw.Renderer.MemoryObject";
constexpr const char* kMimePercent = "mimePercent";
constexpr std::uint32_t kReadOnlyLock = 8;
constexpr std::uint32_t kWriteLock = 0;
constexpr std::uint16_t kUsageNormalBytes = 2;
constexpr std::uint16_t kUsageTangentBytes = 13;
constexpr std::uint32_t kFloatType = 1;
constexpr std::uint32_t kPositionFloats = 3;
constexpr std::uint32_t kCullClockwise = 1;
constexpr std::uint32_t kCullCounterClockwise = 2;
constexpr std::size_t kBufferAlign = 16;

// A pool-aware block: from the fixed pool while it is active (fromHeap
// false), else from the renderer allocator. A pool that runs dry falls back
// to the heap, so no allocation of a build is lost.
void* PoolAwareAllocate(std::size_t bytes, const char* category, bool* fromHeap) {
  if (void* p = FixedPool::Allocate(bytes)) {
    *fromHeap = false;
    return p;
  }
  *fromHeap = true;
  return DwAllocate(bytes, category);
}

Math::Matrix Identity() {
  Math::Matrix m;
  m.SetIdentity();
  return m;
}

void TransformBox(const float* mn, const float* mx, const Math::Matrix& m, float outMin[4], float outMax[4]) {
  Math::AABB out;
  Math::TransformAABB(Math::Vector{mn[0], mn[1], mn[2], 1.0f}, Math::Vector{mx[0], mx[1], mx[2], 1.0f}, out,
                      m);
  outMin[0] = out.min.x;
  outMin[1] = out.min.y;
  outMin[2] = out.min.z;
  outMin[3] = 1.0f;
  outMax[0] = out.max.x;
  outMax[1] = out.max.y;
  outMax[2] = out.max.z;
  outMax[3] = 1.0f;
}

const SceneGraph::Skeleton* SkeletonOf(const DrawableObject* owner) {
  return owner != nullptr ? owner->GetSkeleton() : nullptr;
}

}  // namespace

// ---- VertexCopy ----

VertexCopy::~VertexCopy() {
  delete buffer;
  delete description;
}

std::uint8_t* VertexCopy::LockForRead() {
  return buffer != nullptr ? static_cast<std::uint8_t*>(buffer->Lock(0, buffer->GetSize(), kReadOnlyLock))
                           : nullptr;
}

std::uint8_t* VertexCopy::LockForWrite() {
  return buffer != nullptr ? static_cast<std::uint8_t*>(buffer->Lock(0, buffer->GetSize(), kWriteLock))
                           : nullptr;
}

void VertexCopy::Unlock() {
  if (buffer != nullptr) buffer->Unlock();
}

std::uint32_t VertexCopy::GetVertexCount() const {
  return buffer != nullptr && stride != 0 ? buffer->GetSize() / stride : 0;
}

bool VertexCopy::Holds(std::uint32_t i, std::uint16_t offset, std::uint32_t bytes) const {
  if (offset == kAbsent || i >= GetVertexCount()) return false;
  return static_cast<std::size_t>(i) * stride + offset + bytes <= buffer->GetSize();
}

std::uint8_t VertexCopy::EncodeComponent(float v) {
  return static_cast<std::uint8_t>(static_cast<int>(kNormalScale * v) + kNormalBias);
}

float VertexCopy::DecodeComponent(std::uint8_t b) {
  return static_cast<float>(static_cast<int>(b) - kNormalBias) / kNormalScale;
}

Math::Vector VertexCopy::GetPosition(const std::uint8_t* data, std::uint32_t i) const {
  if (data == nullptr || !Holds(i, positionOffset, 12)) return Math::Vector{0, 0, 0, 1};
  float p[3];
  std::memcpy(p, data + static_cast<std::size_t>(i) * stride + positionOffset, sizeof(p));
  return Math::Vector{p[0], p[1], p[2], 1.0f};
}

void VertexCopy::SetPosition(std::uint8_t* data, std::uint32_t i, float x, float y, float z) const {
  if (data == nullptr || !Holds(i, positionOffset, 12)) return;
  const float p[3] = {x, y, z};
  std::memcpy(data + static_cast<std::size_t>(i) * stride + positionOffset, p, sizeof(p));
}

Math::Vector VertexCopy::GetNormal(const std::uint8_t* data, std::uint32_t i) const {
  if (data == nullptr || !Holds(i, normalOffset, 3)) return Math::Vector{1, 0, 0, 0};
  const std::uint8_t* b = data + static_cast<std::size_t>(i) * stride + normalOffset;
  return Math::Vector{DecodeComponent(b[0]), DecodeComponent(b[1]), DecodeComponent(b[2]), 0.0f};
}

Math::Vector VertexCopy::GetTangent(const std::uint8_t* data, std::uint32_t i) const {
  if (data == nullptr || !Holds(i, tangentOffset, 3)) return Math::Vector{0, 0, 1, 0};
  const std::uint8_t* b = data + static_cast<std::size_t>(i) * stride + tangentOffset;
  return Math::Vector{DecodeComponent(b[0]), DecodeComponent(b[1]), DecodeComponent(b[2]), 0.0f};
}

float VertexCopy::GetTangentSign(const std::uint8_t* data, std::uint32_t i) const {
  if (data == nullptr || !Holds(i, tangentOffset, 4)) return 1.0f;
  return DecodeComponent(data[static_cast<std::size_t>(i) * stride + tangentOffset + 3]);
}

void VertexCopy::SetNormal(std::uint8_t* data, std::uint32_t i, const Math::Vector& v) const {
  if (data == nullptr || !Holds(i, normalOffset, 3)) return;
  std::uint8_t* b = data + static_cast<std::size_t>(i) * stride + normalOffset;
  b[0] = EncodeComponent(v.x);
  b[1] = EncodeComponent(v.y);
  b[2] = EncodeComponent(v.z);
}

void VertexCopy::SetTangent(std::uint8_t* data, std::uint32_t i, const Math::Vector& v) const {
  if (data == nullptr || !Holds(i, tangentOffset, 3)) return;
  std::uint8_t* b = data + static_cast<std::size_t>(i) * stride + tangentOffset;
  b[0] = EncodeComponent(v.x);
  b[1] = EncodeComponent(v.y);
  b[2] = EncodeComponent(v.z);
}

MimeTarget::~MimeTarget() {
  delete buffer;
  delete description;
}

// ---- ModelInstanceNode ----

ModelInstanceNode::~ModelInstanceNode() {
  ReleaseVertexCopies();
  FreeMimeTargets();
  if (meshInfos_ != nullptr) {
    for (std::int32_t i = 0; i < meshInfoCount_; ++i) meshInfos_[i].~MeshInfo();
    if ((flags & kInfosFromHeap) != 0) DwFree(meshInfos_);
    meshInfos_ = nullptr;
  }
  ReleaseDrawTags();
  if (resource_ != nullptr) resource_->Release();
  resource_ = nullptr;
}

bool ModelInstanceNode::SetFloat(const char* channel, float value) {
  if (channel == nullptr || std::strcmp(channel, kMimePercent) != 0) return false;
  SetMimePercent(value);
  return true;
}

void ModelInstanceNode::Initialize(MeshContainer* container, DrawableObject* owner) {
  drawable_ = owner;
  model_ = container;
  if (container == nullptr) return;
  std::snprintf(modelName_, sizeof(modelName_), "%s", container->name.c_str());
  const std::size_t n = container->meshes.size();
  bool fromHeap = true;
  void* block = n > 0 ? PoolAwareAllocate(n * sizeof(MeshInfo), kCategoryRenderer, &fromHeap) : nullptr;
  flags = static_cast<std::uint8_t>(fromHeap ? (flags | kInfosFromHeap) : (flags & ~kInfosFromHeap));
  if (block != nullptr) {
    meshInfos_ = static_cast<MeshInfo*>(block);
    for (std::size_t i = 0; i < n; ++i) {
      ::new (&meshInfos_[i]) MeshInfo;
      meshInfos_[i].collector.Initialize(*container->meshes[i], SkeletonOf(owner));
    }
    meshInfoCount_ = static_cast<std::int32_t>(n);
  }
  auto setBit = [this](std::uint8_t bit, bool on) {
    flags = static_cast<std::uint8_t>(on ? (flags | bit) : (flags & ~bit));
  };
  setBit(kSkinned, container->version9OrLater);
  setBit(kMeshBounds, container->version10);
  setBit(kModelBox, container->modelFlag);
  modelVersion_ = static_cast<std::uint16_t>(container->version);
  modelVersion2_ = static_cast<std::uint16_t>(container->version2);
  CreateDrawTags();
}

void ModelInstanceNode::CreateDrawTags() {
  ReleaseDrawTags();
  if (model_ == nullptr) return;
  const std::size_t n = model_->meshes.size();
  if (n == 0) return;
  bool pointersFromHeap = true, storageFromHeap = true;
  void* pointers = PoolAwareAllocate(n * sizeof(MeshDrawTag*), kCategoryTags, &pointersFromHeap);
  void* storage = PoolAwareAllocate(n * sizeof(MeshDrawTag), kCategoryTags, &storageFromHeap);
  if (pointers == nullptr || storage == nullptr) {
    if (pointersFromHeap) DwFree(pointers);
    if (storageFromHeap) DwFree(storage);
    return;
  }
  // Both blocks are freed together: one heap block makes both count as heap.
  if (pointersFromHeap != storageFromHeap) {
    if (!pointersFromHeap) {
      void* heap = DwAllocate(n * sizeof(MeshDrawTag*), kCategoryTags);
      pointers = heap;
    } else {
      void* heap = DwAllocate(n * sizeof(MeshDrawTag), kCategoryTags);
      storage = heap;
    }
    if (pointers == nullptr || storage == nullptr) {
      DwFree(pointers);
      DwFree(storage);
      return;
    }
    pointersFromHeap = storageFromHeap = true;
  }
  flags = static_cast<std::uint8_t>(storageFromHeap ? (flags | kTagsFromHeap) : (flags & ~kTagsFromHeap));
  drawTags_ = static_cast<MeshDrawTag**>(pointers);
  tagStorage_ = static_cast<MeshDrawTag*>(storage);
  const Math::Matrix world = joint_ != nullptr ? joint_->GetMatrixBlock()->world : Identity();
  for (std::size_t i = 0; i < n; ++i) {
    MeshDrawTag* tag = ::new (&tagStorage_[i]) MeshDrawTag(model_->meshes[i]);
    tag->owner = drawable_;
    tag->SetupVertexScaleOffset(this, static_cast<std::int32_t>(i));
    float mn[4], mx[4];
    TransformBox(model_->meshes[i]->box.minimum, model_->meshes[i]->box.maximum, world, mn, mx);
    tag->SetBounds(mn, mx);
    drawTags_[i] = tag;
  }
  drawTagCount_ = static_cast<std::int32_t>(n);
}

void ModelInstanceNode::ReleaseDrawTags() {
  if (drawTags_ == nullptr) return;
  for (std::int32_t i = 0; i < drawTagCount_; ++i) drawTags_[i]->~MeshDrawTag();
  if ((flags & kTagsFromHeap) != 0) {
    DwFree(tagStorage_);
    DwFree(drawTags_);
  }
  drawTags_ = nullptr;
  tagStorage_ = nullptr;
  drawTagCount_ = 0;
}

void ModelInstanceNode::SetJoint(SceneGraph::Detail::Joint* value) {
  joint_ = value;
  if (value != nullptr) value->SetAttributeSource(this);
}

void ModelInstanceNode::AddLight(LightNode* light) {
  if (static_cast<int>(lightList_.size()) >= kMaxLights) return;
  lightList_.push_back(light);
}

void ModelInstanceNode::BindMaterials(DrawableObject& owner) {
  for (std::int32_t t = 0; t < drawTagCount_; ++t) {
    MeshDrawTag* tag = drawTags_[t];
    const Mesh* mesh = tag->mesh;
    if (mesh == nullptr) continue;
    MaterialInstanceNode* found = nullptr;
    const std::int32_t count = owner.GetMaterialInstanceCount();
    if (!mesh->materialId.IsNull()) {
      for (std::int32_t i = 0; i < count && found == nullptr; ++i) {
        MaterialInstanceNode* candidate = owner.GetMaterialInstance(i);
        const MaterialResourceNode* node = candidate->GetResourceNode();
        if (node != nullptr && node->GetResourceId() == mesh->materialId &&
            node->GetType() == mesh->materialType)
          found = candidate;
      }
    } else {
      for (std::int32_t i = 0; i < count && found == nullptr; ++i) {
        MaterialInstanceNode* candidate = owner.GetMaterialInstance(i);
        const char* name = candidate->GetName();
        if (name != nullptr && strcasecmp(name, mesh->name.c_str()) == 0) found = candidate;
      }
    }
    if (found != nullptr) tag->SetMaterialInstance(found);
  }
}

const MatrixCollector* ModelInstanceNode::GetSkinRecord(std::int32_t meshIndex) const {
  if ((flags & kFollowJoint) == 0) return nullptr;
  return HasSkinRecord(meshIndex);
}

const MatrixCollector* ModelInstanceNode::HasSkinRecord(std::int32_t meshIndex) const {
  if (meshIndex < 0 || meshIndex >= meshInfoCount_ || model_ == nullptr) return nullptr;
  if (model_->meshes[static_cast<std::size_t>(meshIndex)]->envelopes.empty()) return nullptr;
  return &meshInfos_[meshIndex].collector;
}

MeshDrawTag* ModelInstanceNode::GetDrawTag(std::int32_t index) const {
  return index >= 0 && index < drawTagCount_ ? drawTags_[index] : nullptr;
}

Math::Matrix ModelInstanceNode::GetWorldMatrix() const {
  if ((flags & kFollowJoint) == 0 || joint_ == nullptr) return Identity();
  return joint_->GetMatrixBlock()->world;
}

void ModelInstanceNode::GetWorldBounds(Math::Vector& minimum, Math::Vector& maximum) const {
  if (model_ == nullptr) {
    minimum = Math::Vector{0, 0, 0, 1};
    maximum = Math::Vector{0, 0, 0, 1};
    return;
  }
  const Math::Matrix m = joint_ != nullptr ? joint_->GetMatrixBlock()->world : Identity();
  float mn[4], mx[4];
  TransformBox(model_->box.minimum, model_->box.maximum, m, mn, mx);
  minimum = Math::Vector{mn[0], mn[1], mn[2], 1.0f};
  maximum = Math::Vector{mx[0], mx[1], mx[2], 1.0f};
}

Math::Matrix ModelInstanceNode::GetTranslationMatrix() const {
  Math::Matrix out = Identity();
  if (drawable_ == nullptr) return out;
  const Math::Matrix& w = drawable_->GetMatrix();
  out.m[3][0] = w.m[3][0];
  out.m[3][1] = w.m[3][1];
  out.m[3][2] = w.m[3][2];
  return out;
}

Math::Matrix ModelInstanceNode::GetRotationMatrix() const {
  if (drawable_ == nullptr) return Identity();
  return drawable_->GetMatrix();
}

VertexCopy* ModelInstanceNode::GetVertexCopy(std::int32_t index) const {
  return vertexCopies_ != nullptr && index >= 0 && index < vertexCopyCount_ ? &vertexCopies_[index] : nullptr;
}

std::int32_t ModelInstanceNode::GetVertexCopyCount() const {
  return vertexCopies_ != nullptr ? vertexCopyCount_ : 0;
}

std::uint32_t ModelInstanceNode::GetMaxMimeKeyCount() const {
  if (model_ == nullptr) return 0;
  std::size_t most = 0;
  for (const Mesh* m : model_->meshes) most = std::max(most, m->instanceBuffers.size());
  return static_cast<std::uint32_t>(most);
}

template <class F>
void ModelInstanceNode::ForTags(std::uint32_t mask, F&& f) {
  for (std::int32_t i = 0; i < drawTagCount_; ++i) {
    MeshDrawTag* tag = drawTags_[i];
    if (tag->materialSlot < 32 && (mask & (1u << tag->materialSlot)) != 0) f(*tag);
  }
}

template <class F>
void ModelInstanceNode::ForSecondSlotTags(std::uint32_t mask, F&& f) {
  for (std::int32_t i = 0; i < drawTagCount_; ++i) {
    MeshDrawTag* tag = drawTags_[i];
    if (tag->secondSlot < 32 && (mask & (1u << tag->secondSlot)) != 0) f(*tag);
  }
}

std::uint32_t ModelInstanceNode::GetVisibleMask() const {
  std::uint32_t mask = 0;
  for (std::int32_t i = 0; i < drawTagCount_; ++i) {
    const MeshDrawTag* tag = drawTags_[i];
    if (tag->visible && tag->materialSlot < 32) mask |= 1u << tag->materialSlot;
  }
  return mask;
}

void ModelInstanceNode::SetVisibleMask(std::uint32_t mask) {
  for (std::int32_t i = 0; i < drawTagCount_; ++i) {
    MeshDrawTag* tag = drawTags_[i];
    tag->visible = tag->materialSlot < 32 && (mask & (1u << tag->materialSlot)) != 0;
  }
}

void ModelInstanceNode::SetColorByMask(std::uint32_t mask, const float color[4]) {
  ForTags(mask, [color](MeshDrawTag& t) { t.SetColor(color); });
}

void ModelInstanceNode::SetAlphaByMask(std::uint32_t mask, float alpha) {
  ForTags(mask, [alpha](MeshDrawTag& t) {
    const float* c = t.GetColor();
    const float value[4] = {c != nullptr ? c[0] : 1.0f, c != nullptr ? c[1] : 1.0f,
                            c != nullptr ? c[2] : 1.0f, alpha};
    t.SetColor(value);
  });
}

float ModelInstanceNode::GetAlphaOfSlot(std::uint32_t slot) const {
  for (std::int32_t i = 0; i < drawTagCount_; ++i) {
    const MeshDrawTag* tag = drawTags_[i];
    if (tag->materialSlot != slot) continue;
    const float* c = tag->GetColor();
    return c != nullptr ? c[3] : 1.0f;
  }
  return 1.0f;
}

void ModelInstanceNode::SetGroupVisible(std::uint32_t mask) {
  const bool on = groupBit < 32 && (mask & (1u << groupBit)) != 0;
  for (std::int32_t i = 0; i < drawTagCount_; ++i) drawTags_[i]->groupVisible = on;
}

bool ModelInstanceNode::IsGroupVisible() const {
  for (std::int32_t i = 0; i < drawTagCount_; ++i) {
    if (!drawTags_[i]->groupVisible) return false;
  }
  return true;
}

void ModelInstanceNode::SetTagEnabled(std::int32_t index, bool on) {
  MeshDrawTag* tag = GetDrawTag(index);
  if (tag == nullptr) return;
  tag->flags =
      static_cast<std::uint8_t>(on ? (tag->flags | DrawTag::kEnabled) : (tag->flags & ~DrawTag::kEnabled));
}

bool ModelInstanceNode::IsTagEnabled(std::int32_t index) const {
  const MeshDrawTag* tag = GetDrawTag(index);
  return tag != nullptr && (tag->flags & DrawTag::kEnabled) != 0;
}

void ModelInstanceNode::SetDepthBiasOverride(std::uint32_t mask, float value) {
  ForSecondSlotTags(mask, [value](MeshDrawTag& t) { t.depthBiasOverride = value; });
}
void ModelInstanceNode::SetSlopeScaleOverride(std::uint32_t mask, float value) {
  ForSecondSlotTags(mask, [value](MeshDrawTag& t) { t.slopeScaleOverride = value; });
}
void ModelInstanceNode::SetBaseAlphaOverride(std::uint32_t mask, float value) {
  ForSecondSlotTags(mask, [value](MeshDrawTag& t) { t.baseAlphaOverride = value; });
}
void ModelInstanceNode::SetDepthBiasScale(std::uint32_t mask, float value) {
  ForSecondSlotTags(mask, [value](MeshDrawTag& t) { t.depthBiasScale = value; });
}
void ModelInstanceNode::SetSlopeScaleScale(std::uint32_t mask, float value) {
  ForSecondSlotTags(mask, [value](MeshDrawTag& t) { t.slopeScaleScale = value; });
}
void ModelInstanceNode::SetBaseAlphaScale(std::uint32_t mask, float value) {
  ForSecondSlotTags(mask, [value](MeshDrawTag& t) { t.baseAlphaScale = value; });
}
void ModelInstanceNode::SetColorFactor(std::int32_t index, std::uint32_t mask, float value) {
  if (index < 0 || index >= kColorFactorCount) return;
  ForSecondSlotTags(
      mask, [index, value](MeshDrawTag& t) { t.colorFactors[static_cast<std::size_t>(index)] = value; });
}

// ---- Mime ----

void ModelInstanceNode::SetMimePercent(float percent) {
  if (model_ == nullptr) return;
  // A negative percentage would give a negative key index: it counts as 0.
  const double p = std::isnan(percent) || percent < 0.0f ? 0.0 : static_cast<double>(percent);
  const double q = p / kPercentPerKey;
  const double whole = std::trunc(q);
  const std::uint64_t k = whole < 1.8e19 ? static_cast<std::uint64_t>(whole) : 0;
  const float f = static_cast<float>(q - whole);
  const float w = 1.0f - f;
  const bool gpu = UseGpuMime();
  for (std::size_t i = 0; i < model_->meshes.size(); ++i) {
    Mesh* mesh = model_->meshes[i];
    const std::size_t n = mesh->instanceBuffers.size();
    if (n < 1) continue;
    const std::uint32_t key = static_cast<std::uint32_t>(k % n);
    if (gpu) {
      if (MeshDrawTag* tag = GetDrawTag(static_cast<std::int32_t>(i))) tag->SetMimeKey(key);
      continue;
    }
    MimeTarget* target = GetMimeTarget(static_cast<std::int32_t>(i));
    if (target == nullptr || target->buffer == nullptr) continue;
    VertexBuffer* current = mesh->instanceBuffers[key];
    VertexBuffer* next = mesh->instanceBuffers[(key + 1) % n];
    if (current == nullptr || next == nullptr) continue;
    const std::uint32_t values =
        std::min({static_cast<std::uint32_t>(mesh->streams.vertexCount) * 4u, target->buffer->GetSize() / 2,
                  current->GetSize() / 2, next->GetSize() / 2});
    auto* dst = static_cast<std::uint8_t*>(target->buffer->Lock(0, target->buffer->GetSize(), kWriteLock));
    const auto* a = static_cast<const std::uint8_t*>(current->Lock(0, current->GetSize(), kReadOnlyLock));
    const auto* b = static_cast<const std::uint8_t*>(next->Lock(0, next->GetSize(), kReadOnlyLock));
    if (dst != nullptr && a != nullptr && b != nullptr) {
      for (std::uint32_t v = 0; v < values; ++v) {
        std::int16_t x, y;
        std::memcpy(&x, a + 2 * v, 2);
        std::memcpy(&y, b + 2 * v, 2);
        const auto blended =
            static_cast<std::int16_t>(std::trunc(static_cast<float>(y) * f + static_cast<float>(x) * w));
        std::memcpy(dst + 2 * v, &blended, 2);
      }
    }
    if (a != nullptr) current->Unlock();
    if (b != nullptr) next->Unlock();
    if (dst != nullptr) target->buffer->Unlock();
  }
  if (gpu) mimeWeight = w;
}

MimeTarget* ModelInstanceNode::GetMimeTarget(std::int32_t meshIndex) const {
  return mimeTargets_ != nullptr && meshIndex >= 0 && meshIndex < mimeTargetCount_ ? &mimeTargets_[meshIndex]
                                                                                   : nullptr;
}

void ModelInstanceNode::FreeMimeTargets() {
  delete[] mimeTargets_;
  mimeTargets_ = nullptr;
  mimeTargetCount_ = 0;
}

void ModelInstanceNode::SetMimeMode(bool gpu) {
  if (model_ == nullptr) return;
  bool anyKeys = false;
  for (const Mesh* m : model_->meshes) anyKeys = anyKeys || !m->instanceBuffers.empty();
  if (!anyKeys) return;
  FreeMimeTargets();
  const std::size_t n = model_->meshes.size();
  if (!gpu) {
    mimeTargets_ = new (std::nothrow) MimeTarget[n];
    mimeTargetCount_ = mimeTargets_ != nullptr ? static_cast<std::int32_t>(n) : 0;
  }
  for (std::size_t i = 0; i < n; ++i) {
    MeshDrawTag* tag = GetDrawTag(static_cast<std::int32_t>(i));
    if (tag == nullptr) continue;
    tag->streams.AddStream(nullptr, nullptr, false);
    Mesh* mesh = model_->meshes[i];
    if (gpu || mimeTargets_ == nullptr || mesh->instanceBuffers.empty()) continue;
    MimeTarget& target = mimeTargets_[i];
    for (StreamDescription* d : mesh->streams.streamInfos) {
      const StreamInfo* position = nullptr;
      for (const StreamInfo& e : d->elements) {
        if (e.usage == 0) position = &e;
      }
      if (position == nullptr || target.buffer != nullptr) {
        tag->streams.AddSharedStream(d);
        continue;
      }
      const std::uint32_t bytes = (position->stride * mesh->streams.vertexCount + (kBufferAlign - 1)) &
                                  ~static_cast<std::uint32_t>(kBufferAlign - 1);
      target.buffer = VertexBuffer::Create(bytes > 0 ? bytes : kBufferAlign, 0, 0, nullptr);
      target.description = new (kCategoryStreamInfo) StreamDescription;
      for (const StreamInfo& e : d->elements) {
        if (e.usage == 11) continue;
        StreamInfo copy = e;
        if (e.usage == 0) copy.buffer = target.buffer;
        target.description->elements.push_back(copy);
      }
      target.description->BuildDeclaration();
      tag->streams.AddSharedStream(target.description);
    }
  }
  if (!gpu) mimeWeight = 1.0f;
  modeFlags = static_cast<std::uint8_t>(gpu ? (modeFlags | kGpuMime) : (modeFlags & ~kGpuMime));
}

std::uint8_t* ModelInstanceNode::LockMimeTarget(std::int32_t meshIndex) {
  MimeTarget* target = GetMimeTarget(meshIndex);
  if (target == nullptr || target->buffer == nullptr) return nullptr;
  return static_cast<std::uint8_t*>(target->buffer->Lock(0, target->buffer->GetSize(), kWriteLock));
}

void ModelInstanceNode::UnlockMimeTarget(std::int32_t meshIndex) {
  MimeTarget* target = GetMimeTarget(meshIndex);
  if (target != nullptr && target->buffer != nullptr) target->buffer->Unlock();
}

// ---- Vertex copies ----

bool ModelInstanceNode::BuildVertexCopy(std::size_t i) {
  Mesh* mesh = model_->meshes[i];
  VertexCopy& copy = vertexCopies_[i];
  const bool skinned = HasSkinRecord(static_cast<std::int32_t>(i)) != nullptr;
  if (!skinned && (modeFlags & kShowNormals) == 0) return false;
  const bool quantised = !model_->meshes.empty() && model_->meshes[0]->quantised;
  for (std::size_t s = 0; s < mesh->streams.streamInfos.size(); ++s) {
    const StreamDescription* d = mesh->streams.streamInfos[s];
    const StreamInfo* position = nullptr;
    for (const StreamInfo& e : d->elements) {
      if (e.usage == 0) position = &e;
    }
    if (position == nullptr) continue;
    VertexBuffer* source = s < mesh->streams.buffers.size() ? mesh->streams.buffers[s] : nullptr;
    if (source == nullptr || position->stride == 0) return false;
    // Only a quantised position grows (to three floats); every other
    // element keeps its bytes, so a copy filled from the source matches it.
    const std::uint32_t packed = ElementByteSize(position->type, position->count, position->usage);
    const std::uint32_t growth = quantised && packed < 4 * kPositionFloats ? 4 * kPositionFloats - packed : 0;
    copy.stride = static_cast<std::uint16_t>(position->stride + growth);
    copy.positionOffset = static_cast<std::uint16_t>(position->offset);
    for (const StreamInfo& e : d->elements) {
      const std::uint32_t shifted = e.offset > position->offset ? e.offset + growth : e.offset;
      if (e.usage == kUsageNormalBytes) copy.normalOffset = static_cast<std::uint16_t>(shifted);
      if (e.usage == kUsageTangentBytes) copy.tangentOffset = static_cast<std::uint16_t>(shifted);
    }
    const std::uint32_t vertices = source->GetSize() / position->stride;
    copy.buffer = VertexBuffer::Create(std::max<std::uint32_t>(copy.stride * vertices, 1), 0, 0, nullptr);
    if (copy.buffer == nullptr) return false;
    const auto* in = static_cast<const std::uint8_t*>(source->Lock(0, source->GetSize(), kReadOnlyLock));
    auto* out = static_cast<std::uint8_t*>(copy.buffer->Lock(0, copy.buffer->GetSize(), kWriteLock));
    if (in != nullptr && out != nullptr) {
      if (!quantised) {
        std::memcpy(out, in, std::min(source->GetSize(), copy.buffer->GetSize()));
      } else {
        Math::Vector mn, mx;
        if (modelVersion2_ == 11) {
          const Box& c = model_->compressionBox;
          float diagonal2 = 0.0f;
          for (int k = 0; k < 3; ++k)
            diagonal2 += (c.maximum[k] - c.minimum[k]) * (c.maximum[k] - c.minimum[k]);
          const float h = 0.5f * std::sqrt(diagonal2);
          const float cx = (c.minimum[0] + c.maximum[0]) * 0.5f, cy = (c.minimum[1] + c.maximum[1]) * 0.5f,
                      cz = (c.minimum[2] + c.maximum[2]) * 0.5f;
          mn = Math::Vector{cx - h, cy - h, cz - h, 1};
          mx = Math::Vector{cx + h, cy + h, cz + h, 1};
        } else if (modelVersion2_ >= 12) {
          const Box& c = model_->compressionBox;
          mn = Math::Vector{c.minimum[0], c.minimum[1], c.minimum[2], 1};
          mx = Math::Vector{c.maximum[0], c.maximum[1], c.maximum[2], 1};
        } else if ((flags & kMeshBounds) != 0 && meshInfos_ == nullptr) {
          mn = Math::Vector{mesh->box.minimum[0], mesh->box.minimum[1], mesh->box.minimum[2], 1};
          mx = Math::Vector{mesh->box.maximum[0], mesh->box.maximum[1], mesh->box.maximum[2], 1};
        } else {
          GetWorldBounds(mn, mx);
        }
        const float half[3] = {(mx.x - mn.x) * 0.5f, (mx.y - mn.y) * 0.5f, (mx.z - mn.z) * 0.5f};
        const float centre[3] = {(mx.x + mn.x) * 0.5f, (mx.y + mn.y) * 0.5f, (mx.z + mn.z) * 0.5f};
        for (std::uint32_t v = 0; v < vertices; ++v) {
          const std::uint8_t* src = in + static_cast<std::size_t>(v) * position->stride;
          std::uint8_t* dst = out + static_cast<std::size_t>(v) * copy.stride;
          // Bytes before the position, the decoded position, then the rest.
          std::memcpy(dst, src, position->offset);
          float p[3];
          for (int k = 0; k < 3; ++k) {
            std::int16_t q;
            std::memcpy(&q, src + position->offset + 2 * k, 2);
            p[k] = static_cast<float>(q) / MeshDrawTag::kQuantisedUnit * half[k] + centre[k];
          }
          std::memcpy(dst + position->offset, p, sizeof(p));
          const std::uint32_t after = position->offset + packed;
          if (after < position->stride)
            std::memcpy(dst + after + growth, src + after, position->stride - after);
        }
      }
    }
    if (in != nullptr) source->Unlock();
    if (out != nullptr) copy.buffer->Unlock();
    copy.description = new (kCategoryStreamInfo) StreamDescription;
    for (const StreamInfo& e : d->elements) {
      StreamInfo c = e;
      if (e.offset > position->offset) c.offset += growth;
      if (&e == position && growth > 0) {
        c.type = kFloatType;
        c.count = kPositionFloats;
      }
      c.stride = copy.stride;
      c.buffer = copy.buffer;
      copy.description->elements.push_back(c);
    }
    copy.description->BuildDeclaration();
    break;
  }
  if (copy.description == nullptr) return false;
  if (MeshDrawTag* tag = GetDrawTag(static_cast<std::int32_t>(i))) {
    tag->streams.AddStream(nullptr, nullptr, false);
    for (StreamDescription* d : mesh->streams.streamInfos) {
      bool hasPosition = false;
      for (const StreamInfo& e : d->elements) hasPosition = hasPosition || e.usage == 0;
      tag->streams.AddStream(hasPosition ? copy.description : d, nullptr, true);
    }
  }
  if (skinned) flags = static_cast<std::uint8_t>(flags & ~kFollowJoint);
  return true;
}

void ModelInstanceNode::BuildVertexCopies() {
  if (vertexCopies_ != nullptr || model_ == nullptr || model_->meshes.empty()) return;
  const std::size_t n = model_->meshes.size();
  vertexCopies_ = new (std::nothrow) VertexCopy[n];
  if (vertexCopies_ == nullptr) return;
  vertexCopyCount_ = static_cast<std::int32_t>(n);
  for (std::size_t i = 0; i < n; ++i) {
    if (meshInfos_ != nullptr && static_cast<std::int32_t>(i) < meshInfoCount_)
      meshInfos_[i].collector.ResizeMatrices();
    BuildVertexCopy(i);
  }
}

void ModelInstanceNode::ReleaseVertexCopies() {
  if (vertexCopies_ == nullptr) return;
  for (std::int32_t i = 0; i < drawTagCount_; ++i) drawTags_[i]->streams.AddStream(nullptr, nullptr, false);
  flags = static_cast<std::uint8_t>(flags | kFollowJoint);
  for (std::int32_t i = 0; i < meshInfoCount_; ++i) meshInfos_[i].collector.ClearMatrices();
  delete[] vertexCopies_;
  vertexCopies_ = nullptr;
  vertexCopyCount_ = 0;
}

void ModelInstanceNode::SetShowNormals(bool on) {
  if (MeshDrawDebugSettings::GetInstance() == nullptr) return;
  modeFlags = static_cast<std::uint8_t>(on ? (modeFlags | kShowNormals) : (modeFlags & ~kShowNormals));
  if (on) BuildVertexCopies();
}

// ---- Drawing ----

void ModelInstanceNode::Apply(DrawContext& context) {
  context.cellShade = cellEdgeId;
  context.mimeWeight = mimeWeight;
  const std::uint32_t cull = GRC::GetImmediateState().states.cull;
  if (cull != 0) {
    const bool reversed = drawable_ != nullptr && (drawable_->GetCullFlags() & CullingObject::kMirrored) != 0;
    GRC::SetCullMode(reversed ? kCullCounterClockwise : kCullClockwise);
  }
  CurrentDrawState& state = GetCurrentDrawState();
  if (state.currentVertexProgram != nullptr) state.currentVertexProgram->RunInstanceDrivers(context);
  if (state.currentPixelProgram != nullptr) state.currentPixelProgram->RunInstanceDrivers(context);
}

void ModelInstanceNode::UpdateTagBounds() {
  if (drawable_ == nullptr || model_ == nullptr) return;
  Math::Matrix m = drawable_->GetMatrix();
  if (joint_ != nullptr) m = MultiplyMatrices(joint_->GetMatrixBlock()->world, drawable_->GetMatrix());
  for (std::int32_t i = 0; i < drawTagCount_; ++i) {
    MeshDrawTag* tag = drawTags_[i];
    if ((tag->flags & DrawTag::kCulledOneByOne) == 0 || tag->mesh == nullptr) continue;
    float mn[4], mx[4];
    TransformBox(tag->mesh->box.minimum, tag->mesh->box.maximum, m, mn, mx);
    tag->SetBounds(mn, mx);
  }
}

void ModelInstanceNode::DrawAll(DrawContext& context) {
  for (std::int32_t i = 0; i < drawTagCount_; ++i) drawTags_[i]->Draw(context);
}

void ModelInstanceNode::DrawDepth(DrawContext& context) {
  if ((flags & kEnabled) == 0) return;
  if (context.perInstanceDepthBias != 0 && (drawMask & kDrawInBiasPass) == 0) return;
  for (std::int32_t i = 0; i < drawTagCount_; ++i) {
    if ((drawTags_[i]->flags & DrawTag::kEnabled) != 0) drawTags_[i]->DrawDepth(context);
  }
}

void ModelInstanceNode::Collect(DrawTagCollector& collector) {
  if ((flags & kEnabled) == 0 || (drawMask & kNeverCollected) != 0 || drawable_ == nullptr) return;
  const Math::AABB box = drawable_->GetWorldBox();
  const Math::Vector c{(box.min.x + box.max.x) * 0.5f, (box.min.y + box.max.y) * 0.5f,
                       (box.min.z + box.max.z) * 0.5f, 1.0f};
  float depth = c.z;
  if (collector.GetContext() != nullptr) {
    const Math::Matrix& v = collector.GetContext()->view;
    depth = c.x * v.m[0][2] + c.y * v.m[1][2] + c.z * v.m[2][2] + v.m[3][2];
  }
  for (int pass = 0; pass < 2; ++pass) {
    for (std::int32_t i = 0; i < drawTagCount_; ++i) {
      MeshDrawTag* tag = drawTags_[i];
      const bool sorted = (tag->flags & DrawTag::kSorted) != 0;
      if (sorted != (pass == 0)) continue;
      tag->sortValue = depth;
      collector.Add(tag);
    }
  }
  if ((modeFlags & kShowNormals) != 0) DrawNormals();
}

const Math::Matrix* ModelInstanceNode::GetDrawableMatrix() const {
  return drawable_ != nullptr ? &drawable_->GetMatrix() : nullptr;
}

std::int8_t ModelInstanceNode::GetDrawableStencil() const {
  if (drawable_ == nullptr) return 0;
  return static_cast<std::int8_t>((drawable_->GetLayerWord() >> 7) & 0xFF);
}

float ModelInstanceNode::GetDrawableFade() const {
  if (drawable_ == nullptr) return 0.0f;
  const DrawableNode& node = *drawable_;
  return node.GetFadeTarget() != node.GetFadeValue() ? node.GetFadeValue() : 0.0f;
}

}  // namespace YORB::Ulka::Engine::Dw::Renderer
