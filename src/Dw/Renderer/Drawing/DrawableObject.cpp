#include "src/Dw/Renderer/Drawing/DrawableObject.h"

#include <algorithm>
#include <cfloat>
#include <cstring>
#include <new>

#include "src/Dw/Device/DwMemory.h"
#include "src/Dw/Renderer/Context/DrawContext.h"
#include "src/Dw/Renderer/Context/DrawEnv.h"
#include "src/Dw/Renderer/Context/WindParameter.h"
#include "src/Dw/Renderer/Core/FixedPool.h"
#include "src/Dw/Renderer/Drawables/DrawTagCollector.h"
#include "src/Dw/Renderer/Drawing/Instancing.h"
#include "src/Dw/Renderer/Drawing/MeshDrawTag.h"
#include "src/Dw/Renderer/Drawing/ModelInstanceNode.h"
#include "src/Dw/Renderer/Lighting/LightNode.h"
#include "src/Dw/Renderer/Lighting/LightSet.h"
#include "src/Dw/Renderer/Materials/MaterialInstanceNode.h"
#include "src/Dw/SceneGraph/CharacterSkeletonNode.h"
#include "src/Dw/SceneGraph/Skeleton.h"
#include "src/Math/Aabb.h"

namespace YORB::Ulka::Engine::Dw::Renderer {

namespace {

constexpr std::uint8_t kFadeStateDefault = 2;

void* PoolOrHeap(std::size_t bytes, bool* fromPool) {
  if (void* p = FixedPool::Allocate(bytes)) {
    *fromPool = true;
    return p;
  }
  *fromPool = false;
  return DwAllocate(bytes, DrawableObject::kCategory);
}

bool ValidBox(const Math::Vector& mn, const Math::Vector& mx) {
  return mn.x <= mx.x && mn.y <= mx.y && mn.z <= mx.z;
}

void Grow(Math::Vector& mn, Math::Vector& mx, const Math::Vector& a, const Math::Vector& b) {
  mn.x = std::min(mn.x, a.x);
  mn.y = std::min(mn.y, a.y);
  mn.z = std::min(mn.z, a.z);
  mx.x = std::max(mx.x, b.x);
  mx.y = std::max(mx.y, b.y);
  mx.z = std::max(mx.z, b.z);
}

}  // namespace

DrawableObject::DrawableObject() {
  SetCullFlagBits(kPerTagCulling);
  flagByte_ = static_cast<std::uint8_t>(kDefaultFlagByte | (FixedPool::IsActive() ? kSkeletonFromPool : 0));
  flagByte_ = static_cast<std::uint8_t>((flagByte_ & 0x0F) | (kFadeStateDefault << kFadeStateShift));
  flagsWord_ &= ~3u;
}

DrawableObject::~DrawableObject() {
  DisableInstancing();
  for (LightNode* light : lights_) {
    if (light != nullptr) light->Release();
  }
  lights_.clear();
  for (LightSet* set : lightSets_) delete set;
  lightSets_.clear();
  while (shapeWeights_ != nullptr) {
    ShapeWeight* next = shapeWeights_->next;
    delete shapeWeights_;
    shapeWeights_ = next;
  }
  if (skeleton_ != nullptr) SceneGraph::SceneGraphManager::DestroyCharacterSkeletonNode(skeleton_);
  skeleton_ = nullptr;
  if (modelInstances_ != nullptr) {
    for (std::int32_t i = 0; i < modelInstanceCount_; ++i) modelInstances_[i].~ModelInstanceNode();
    if ((flagByte_ & kInstancesInPlace) == 0) DwFree(modelInstances_);
    modelInstances_ = nullptr;
  }
  modelInstanceCount_ = 0;
  ReleaseMaterialInstances();
  delete[] shadowAnchors_;
  shadowAnchors_ = nullptr;
}

// ---- Slots ----

void DrawableObject::DrawTagsWithFlag(DrawContext& context, std::uint8_t bit, bool set) {
  for (MeshDrawTag* tag : drawTags_) {
    if ((tag->flags & DrawTag::kEnabled) == 0) continue;
    if (((tag->flags & bit) != 0) != set) continue;
    tag->Draw(context);
  }
}

void DrawableObject::DrawProjectionCaster(DrawContext& context) {
  for (MeshDrawTag* tag : drawTags_) {
    if ((tag->flags & DrawTag::kEnabled) != 0) tag->Draw(context);
  }
}

void DrawableObject::DrawSortedTags(DrawContext& context) {
  DrawTagsWithFlag(context, DrawTag::kSorted, true);
}

void DrawableObject::DrawProjectionReceiver(DrawContext& context) {
  DrawTagsWithFlag(context, DrawTag::kSorted, false);
}

void DrawableObject::DrawDepth(DrawContext& context) {
  if (GetAlpha() <= 0.0f) return;
  // The wind of the object's environment; without one a calm default, so
  // that a wave driver never reads a null wind.
  static WindParameter calm(false);
  DrawEnv* env = GetDrawEnv();
  context.windParameter = env != nullptr ? env->GetWindParameter() : &calm;
  context.lightSlots = &GetLightSlots();
  // The shadow maps' pass (the one with per-instance bias) takes only the
  // instances whose draw mask lets them cast, as a model instance's own
  // depth draw does; the plain depth pass takes every instance.
  const bool castersOnly = context.perInstanceDepthBias != 0;
  for (MeshDrawTag* tag : drawTags_) {
    if ((tag->flags & DrawTag::kEnabled) == 0) continue;
    if (castersOnly && tag->instance != nullptr &&
        (tag->instance->drawMask & ModelInstanceNode::kDrawInBiasPass) == 0)
      continue;
    tag->DrawDepth(context);
  }
}

void DrawableObject::CollectDrawTags(DrawTagCollector& collector) {
  const Math::AABB box = GetWorldBox();
  const Math::Vector c{(box.min.x + box.max.x) * 0.5f, (box.min.y + box.max.y) * 0.5f,
                       (box.min.z + box.max.z) * 0.5f, 1.0f};
  float d = c.z;
  if (collector.GetContext() != nullptr) {
    const Math::Matrix& v = collector.GetContext()->view;
    d = c.x * v.m[0][2] + c.y * v.m[1][2] + c.z * v.m[2][2] + v.m[3][2];
  }
  for (int pass = 0; pass < 2; ++pass) {
    for (std::size_t i = drawTags_.size(); i-- > 0;) {
      MeshDrawTag* tag = drawTags_[i];
      const bool sorted = (tag->flags & DrawTag::kSorted) != 0;
      if (sorted != (pass == 0)) continue;
      tag->sortValue = d;
      tag->bucket = static_cast<std::int8_t>(bucketByte);
      collector.Add(tag);
    }
  }
}

void DrawableObject::UpdateTransform() {
  SceneGraph::Skeleton* skeleton = GetSkeleton();
  if (skeleton == nullptr) return;
  skeleton->GetBaseMatrix() = GetMatrix();
  skeleton->UpdateAll();
}

void DrawableObject::UpdateSkeletonJoints() {
  UpdateTransform();
}

void DrawableObject::Notify() {
  if (geometryInstancing_ != nullptr && (geometryInstancing_->GetFlags() & 2u) != 0)
    geometryInstancing_->Upload();
}

void DrawableObject::SubmitDrawTags(DrawTagCollector& collector) {
  DrawableNode::SubmitDrawTags(collector);
}

void DrawableObject::UpdateFade() {
  if (fade_ == fadeTargetValue_) return;
  fade_ += (fadeTargetValue_ - fade_) * kFadeStep;
  if (std::abs(fadeTargetValue_ - fade_) < kFadeSnap) fade_ = fadeTargetValue_;
}

// ---- Lights ----

LightNode* DrawableObject::GetLight(std::uint32_t index) const {
  return index < GetLightCount() ? lights_[index] : nullptr;
}

LightSet* DrawableObject::GetLightSet(std::uint32_t index) const {
  return index < GetLightSetCount() ? lightSets_[index] : nullptr;
}

// ---- Instances ----

bool DrawableObject::CreateModelInstances(std::int32_t count) {
  if (count <= 0 || modelInstances_ != nullptr) return false;
  bool fromPool = false;
  void* block = PoolOrHeap(static_cast<std::size_t>(count) * sizeof(ModelInstanceNode), &fromPool);
  if (block == nullptr) return false;
  flagByte_ = static_cast<std::uint8_t>(fromPool ? (flagByte_ | kInstancesInPlace)
                                                 : (flagByte_ & ~kInstancesInPlace));
  modelInstances_ = static_cast<ModelInstanceNode*>(block);
  for (std::int32_t i = 0; i < count; ++i) ::new (&modelInstances_[i]) ModelInstanceNode;
  modelInstanceCount_ = count;
  return true;
}

ModelInstanceNode* DrawableObject::GetModelInstance(std::int32_t index) const {
  return index >= 0 && index < modelInstanceCount_ ? &modelInstances_[index] : nullptr;
}

ModelInstanceNode* DrawableObject::FindModelInstance(const char* name) const {
  if (name == nullptr) return nullptr;
  for (std::int32_t i = 0; i < modelInstanceCount_; ++i) {
    if (std::strcmp(modelInstances_[i].GetModelName(), name) == 0) return &modelInstances_[i];
  }
  return nullptr;
}

void DrawableObject::CreateMaterialInstances(std::int32_t count) {
  if (count <= 0) return;
  ReleaseMaterialInstances();
  bool fromPool = false;
  void* block = PoolOrHeap(static_cast<std::size_t>(count) * sizeof(MaterialInstanceNode), &fromPool);
  if (block == nullptr) return;
  flagByte_ = static_cast<std::uint8_t>(fromPool ? (flagByte_ | kMaterialsFromPool)
                                                 : (flagByte_ & ~kMaterialsFromPool));
  materialInstances_ = static_cast<MaterialInstanceNode*>(block);
  for (std::int32_t i = 0; i < count; ++i) ::new (&materialInstances_[i]) MaterialInstanceNode;
  materialInstanceCount_ = count;
}

void DrawableObject::ReleaseMaterialInstances() {
  if (materialInstances_ != nullptr) {
    for (std::int32_t i = 0; i < materialInstanceCount_; ++i) materialInstances_[i].~MaterialInstanceNode();
    if ((flagByte_ & kMaterialsFromPool) == 0) DwFree(materialInstances_);
  }
  materialInstances_ = nullptr;
  materialInstanceCount_ = 0;
}

MaterialInstanceNode* DrawableObject::GetMaterialInstance(std::int32_t index) const {
  return index >= 0 && index < materialInstanceCount_ ? &materialInstances_[index] : nullptr;
}

void DrawableObject::SetSkeleton(SceneGraph::CharacterSkeletonNode* node, bool fromPool) {
  skeleton_ = node;
  flagByte_ = static_cast<std::uint8_t>(fromPool ? (flagByte_ | kSkeletonFromPool)
                                                 : (flagByte_ & ~kSkeletonFromPool));
}

SceneGraph::Skeleton* DrawableObject::GetSkeleton() const {
  return skeleton_ != nullptr ? skeleton_->GetSkeleton() : nullptr;
}

// ---- Geometry instancing ----

std::int32_t DrawableObject::GetGeometryInstanceCount() const {
  return geometryInstancing_ != nullptr ? geometryInstancing_->GetCount() : 0;
}

bool DrawableObject::SetInstanceMatrix(std::int32_t index, const Math::Matrix& matrix) {
  if (geometryInstancing_ == nullptr || index < 0 || index >= geometryInstancing_->GetCount()) return false;
  geometryInstancing_->SetMatrix(index, matrix);
  return true;
}

bool DrawableObject::GetInstanceMatrix(std::int32_t index, Math::Matrix& out) const {
  if (geometryInstancing_ == nullptr || index < 0 || index >= geometryInstancing_->GetCount()) return false;
  out = geometryInstancing_->GetMatrix(index);
  return true;
}

bool DrawableObject::EnableInstancing(std::int32_t count) {
  DisableInstancing();
  if (count < 1 || count > kMaxGeometryInstances) return false;
  geometryInstancing_ = new (std::nothrow) GeometryInstancing(count);
  if (geometryInstancing_ == nullptr) return false;
  for (std::int32_t i = 0; i < modelInstanceCount_; ++i) {
    for (std::int32_t t = 0; t < modelInstances_[i].GetDrawTagCount(); ++t)
      modelInstances_[i].GetDrawTag(t)->CreateInstancing(geometryInstancing_);
  }
  return true;
}

void DrawableObject::DisableInstancing() {
  if (geometryInstancing_ == nullptr) return;
  for (std::int32_t i = 0; i < modelInstanceCount_; ++i) {
    for (std::int32_t t = 0; t < modelInstances_[i].GetDrawTagCount(); ++t)
      modelInstances_[i].GetDrawTag(t)->DestroyInstancing();
  }
  delete geometryInstancing_;
  geometryInstancing_ = nullptr;
  RecomputeLocalBounds();
}

bool DrawableObject::ComputeBounds(Math::Vector& minimum, Math::Vector& maximum) const {
  Math::Vector mn{FLT_MAX, FLT_MAX, FLT_MAX, 1.0f}, mx{-FLT_MAX, -FLT_MAX, -FLT_MAX, 1.0f};
  for (std::int32_t i = 0; i < modelInstanceCount_; ++i) {
    if (modelInstances_[i].GetModel() == nullptr) continue;
    Math::Vector a, b;
    modelInstances_[i].GetWorldBounds(a, b);
    Grow(mn, mx, a, b);
  }
  if (geometryInstancing_ != nullptr && ValidBox(mn, mx)) {
    Math::Vector imn{FLT_MAX, FLT_MAX, FLT_MAX, 1.0f}, imx{-FLT_MAX, -FLT_MAX, -FLT_MAX, 1.0f};
    for (std::int32_t k = 0; k < geometryInstancing_->GetCount(); ++k) {
      Math::AABB out;
      Math::TransformAABB(mn, mx, out, geometryInstancing_->GetMatrix(k));
      Grow(imn, imx, out.min, out.max);
    }
    mn = imn;
    mx = imx;
  }
  if (!ValidBox(mn, mx)) return false;
  minimum = mn;
  maximum = mx;
  return true;
}

void DrawableObject::RecomputeLocalBounds() {
  Math::Vector mn, mx;
  if (ComputeBounds(mn, mx)) SetBounds(mn, mx);
}

void DrawableObject::UpdateBounds() {
  Math::Vector mn, mx;
  if (ComputeBounds(mn, mx)) {
    boundsMin = mn;
    boundsMax = mx;
    SetBounds(mn, mx);
  }
  if (geometryInstancing_ != nullptr && (geometryInstancing_->GetFlags() & 1u) != 0)
    geometryInstancing_->UpdateBounds(*this);
}

// ---- Forwards ----

void DrawableObject::SetVisibleMask(std::uint32_t mask) {
  for (std::int32_t i = 0; i < modelInstanceCount_; ++i) modelInstances_[i].SetVisibleMask(mask);
}

std::uint32_t DrawableObject::GetVisibleMask() const {
  std::uint32_t mask = 0;
  for (std::int32_t i = 0; i < modelInstanceCount_; ++i) mask |= modelInstances_[i].GetVisibleMask();
  return mask;
}

void DrawableObject::SetGroupVisible(std::uint32_t mask) {
  for (std::int32_t i = 0; i < modelInstanceCount_; ++i) modelInstances_[i].SetGroupVisible(mask);
}

std::uint32_t DrawableObject::IsGroupVisible() const {
  std::uint32_t result = 0;
  for (std::int32_t i = 0; i < modelInstanceCount_; ++i) {
    const ModelInstanceNode& m = modelInstances_[i];
    if (m.IsGroupVisible() && m.groupBit < 32) result |= 1u << m.groupBit;
  }
  return result;
}

void DrawableObject::SetColorByMask(std::uint32_t mask, const float color[4]) {
  for (std::int32_t i = 0; i < modelInstanceCount_; ++i) modelInstances_[i].SetColorByMask(mask, color);
}

void DrawableObject::SetAlphaByMask(std::uint32_t mask, float alpha) {
  float smallest = 1.0f;
  for (std::int32_t i = 0; i < modelInstanceCount_; ++i) {
    modelInstances_[i].SetAlphaByMask(mask, alpha);
    for (std::uint32_t slot = 0; slot < 32; ++slot)
      smallest = std::min(smallest, modelInstances_[i].GetAlphaOfSlot(slot));
  }
  SetOpacityFactor(smallest);
}

void DrawableObject::SetDepthBiasScale(std::uint32_t mask, float value) {
  for (std::int32_t i = 0; i < modelInstanceCount_; ++i) modelInstances_[i].SetDepthBiasScale(mask, value);
}
void DrawableObject::SetSlopeScaleScale(std::uint32_t mask, float value) {
  for (std::int32_t i = 0; i < modelInstanceCount_; ++i) modelInstances_[i].SetSlopeScaleScale(mask, value);
}
void DrawableObject::SetBaseAlphaScale(std::uint32_t mask, float value) {
  for (std::int32_t i = 0; i < modelInstanceCount_; ++i) modelInstances_[i].SetBaseAlphaScale(mask, value);
}
void DrawableObject::SetColorFactor(std::int32_t index, std::uint32_t mask, float value) {
  for (std::int32_t i = 0; i < modelInstanceCount_; ++i)
    modelInstances_[i].SetColorFactor(index, mask, value);
}

void DrawableObject::SetBillboardMode(std::uint32_t mode) {
  billboardMode_ = mode & 0x3F;
  for (std::int32_t i = 0; i < modelInstanceCount_; ++i) modelInstances_[i].billboardMode = billboardMode_;
}

void DrawableObject::BuildVertexCopies() {
  for (std::int32_t i = 0; i < modelInstanceCount_; ++i) modelInstances_[i].BuildVertexCopies();
  debugFlag_ = 1;
}

void DrawableObject::ReleaseVertexCopies() {
  for (std::int32_t i = 0; i < modelInstanceCount_; ++i) modelInstances_[i].ReleaseVertexCopies();
  debugFlag_ = 0;
}

void DrawableObject::BuildVertexCopies(std::int32_t instance) {
  if (ModelInstanceNode* m = GetModelInstance(instance)) m->BuildVertexCopies();
  debugFlag_ = 1;
}

void DrawableObject::ReleaseVertexCopies(std::int32_t instance) {
  if (ModelInstanceNode* m = GetModelInstance(instance)) m->ReleaseVertexCopies();
}

void DrawableObject::SetInstanceFlag3() {
  for (std::int32_t i = 0; i < modelInstanceCount_; ++i)
    modelInstances_[i].flags |= ModelInstanceNode::kModelBox;
}

void DrawableObject::SetInstanceFlag4(bool on) {
  for (std::int32_t i = 0; i < modelInstanceCount_; ++i) {
    std::uint8_t& f = modelInstances_[i].flags;
    f = static_cast<std::uint8_t>(on ? (f | ModelInstanceNode::kDrawableFlag)
                                     : (f & ~ModelInstanceNode::kDrawableFlag));
  }
}

void DrawableObject::SetGroupHidden(const char* name, bool hidden) {
  for (std::int32_t i = 0; i < modelInstanceCount_; ++i) {
    for (std::int32_t t = 0; t < modelInstances_[i].GetDrawTagCount(); ++t)
      modelInstances_[i].GetDrawTag(t)->SetGroupHidden(name, hidden);
  }
}

void DrawableObject::RebuildGroupIndexBuffers() {
  for (std::int32_t i = 0; i < modelInstanceCount_; ++i) {
    for (std::int32_t t = 0; t < modelInstances_[i].GetDrawTagCount(); ++t)
      modelInstances_[i].GetDrawTag(t)->RebuildGroupIndexBuffer();
  }
}

void DrawableObject::SetMeshFeatureBits(bool on) {
  constexpr std::uint32_t kVertexBit = 0x20, kPixelBit = 0x4;
  for (std::int32_t i = 0; i < modelInstanceCount_; ++i) {
    MeshContainer* model = modelInstances_[i].GetModel();
    if (model == nullptr) continue;
    for (Mesh* mesh : model->meshes) {
      mesh->vertexFeatures = on ? (mesh->vertexFeatures | kVertexBit) : (mesh->vertexFeatures & ~kVertexBit);
      mesh->pixelFeatures = on ? (mesh->pixelFeatures | kPixelBit) : (mesh->pixelFeatures & ~kPixelBit);
    }
  }
}

// ---- Shape weights ----

void DrawableObject::CreateShapeWeights() {
  for (std::int32_t i = 0; i < modelInstanceCount_; ++i) {
    for (std::int32_t t = 0; t < modelInstances_[i].GetDrawTagCount(); ++t) {
      const MeshDrawTag* tag = modelInstances_[i].GetDrawTag(t);
      if (tag->mesh == nullptr) continue;
      for (std::size_t k = 0; k < tag->mesh->shapes.size(); ++k) {
        const char* name = tag->GetShapeName(k);
        if (name == nullptr) continue;
        auto* entry = new ShapeWeight;
        entry->name = name;
        entry->weight = tag->GetShapeDefaultWeight(k);
        entry->next = shapeWeights_;
        shapeWeights_ = entry;
      }
    }
  }
}

DrawableObject::ShapeWeight* DrawableObject::SetShapeWeight(const char* name, float weight) {
  if (name == nullptr) return nullptr;
  for (ShapeWeight* e = shapeWeights_; e != nullptr; e = e->next) {
    if (e->name == name) {
      e->weight = weight;
      return e;
    }
  }
  auto* entry = new ShapeWeight;
  entry->name = name;
  entry->weight = weight;
  entry->next = shapeWeights_;
  shapeWeights_ = entry;
  return entry;
}

float DrawableObject::GetShapeWeight(const char* name) const {
  if (name == nullptr) return 0.0f;
  for (const ShapeWeight* e = shapeWeights_; e != nullptr; e = e->next) {
    if (e->name == name) return e->weight;
  }
  return 0.0f;
}

void DrawableObject::ApplyShapeWeights() {
  for (std::int32_t i = 0; i < modelInstanceCount_; ++i) {
    for (std::int32_t t = 0; t < modelInstances_[i].GetDrawTagCount(); ++t) {
      MeshDrawTag* tag = modelInstances_[i].GetDrawTag(t);
      tag->ResetShapes();
      if (tag->mesh == nullptr) continue;
      for (std::size_t k = 0; k < tag->mesh->shapes.size(); ++k) {
        const char* name = tag->GetShapeName(k);
        if (name == nullptr) continue;
        const ShapeWeight* found = nullptr;
        for (const ShapeWeight* e = shapeWeights_; e != nullptr && found == nullptr; e = e->next) {
          if (e->name == name) found = e;
        }
        if (found == nullptr || found->weight <= kShapeWeightFloor) continue;
        tag->ApplyShape(k, found->weight);
      }
    }
  }
}

void DrawableObject::GetShapeNames(std::vector<std::string>& out) const {
  for (const ShapeWeight* e = shapeWeights_; e != nullptr; e = e->next) out.push_back(e->name);
}

void DrawableObject::GetMeshNames(std::vector<std::string>& out) const {
  for (std::int32_t i = 0; i < modelInstanceCount_; ++i) {
    const MeshContainer* model = modelInstances_[i].GetModel();
    if (model == nullptr) continue;
    for (const Mesh* mesh : model->meshes) mesh->CollectGroupNames(out);
  }
}

// ---- Shadow anchors ----

std::int32_t DrawableObject::FindJointIndex(const char* name) const {
  const SceneGraph::Skeleton* skeleton = GetSkeleton();
  return skeleton != nullptr && name != nullptr ? skeleton->FindJoint(name) : -1;
}

void DrawableObject::SetupShadowAnchors() {
  if (shadowAnchorKind_ != 0) return;
  const char* name = GetName();
  if (name == nullptr) return;
  if (std::strstr(name, "c201") != nullptr) {
    shadowAnchors_ = new ShadowAnchor[2];
    shadowAnchors_[0].joint = static_cast<std::uint32_t>(FindJointIndex("R_toes"));
    shadowAnchors_[1].joint = static_cast<std::uint32_t>(FindJointIndex("L_toes"));
    shadowAnchorKind_ = 2;
  } else if (std::strstr(name, "m186") != nullptr) {
    shadowAnchors_ = new ShadowAnchor[1];
    shadowAnchors_[0].joint = static_cast<std::uint32_t>(FindJointIndex("sk"));
    shadowAnchorKind_ = 1;
  }
}

std::uint32_t DrawableObject::GetShadowAnchorCount() {
  SetupShadowAnchors();
  return shadowAnchorKind_;
}

const DrawableObject::ShadowAnchor* DrawableObject::GetShadowAnchor(std::uint32_t index) {
  SetupShadowAnchors();
  return index < shadowAnchorKind_ ? &shadowAnchors_[index] : nullptr;
}

}  // namespace YORB::Ulka::Engine::Dw::Renderer
