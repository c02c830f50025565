// The actor base's model operations: the part component, the joint chain,
// the skeleton flags, the resource look-ups and the model bindings.

#include <vector>

#include "Application/Scene/Actor/TalmereActor.h"
#include "Application/Scene/Actor/TalmereReferenceResource.h"
#include "src/Dw/Renderer/Drawing/DrawableObject.h"
#include "src/Dw/SceneGraph/Joint.h"
#include "src/Dw/SceneGraph/ResourceNode.h"
#include "src/Dw/SceneGraph/Skeleton.h"
#include "src/Fw/Base/IPhysicsController.h"
#include "src/Fw/SceneObject/ModelObject.h"
#include "src/Fw/SceneObject/PhysicsController.h"
#include "src/Fw/SceneObject/ReferenceResource.h"

namespace Application::Scene::Actor {

namespace {

namespace SG = YORB::Ulka::Engine::Dw::SceneGraph;
using YORB::Ulka::Engine::Common::ISceneObject::IPhysicsController;
using YORB::Ulka::Engine::Dw::SceneGraph::Resource::kTypeAny;

// Every draw layer: the layer the model is filed in decides where it draws.
constexpr std::uint32_t kAllDrawLayers = 0xFFFFFFFFu;

SG::Skeleton* SkeletonOf(const TalmereActor& actor) {
  const TalmereActor::ModelObject* model = actor.GetModelObject();
  if (model == nullptr || model->GetModelNode() == nullptr) return nullptr;
  SG::Skeleton* skeleton = model->GetModelNode()->GetJointSkeleton();
  return skeleton != nullptr && skeleton->IsBuilt() ? skeleton : nullptr;
}

IPhysicsController* PartComponentOf(const TalmereActor& actor) {
  const TalmereActor::ModelObject* model = actor.GetModelObject();
  return model != nullptr ? model->GetPhysicsController() : nullptr;
}

}  // namespace

bool TalmereActor::StopModelComponentParts() {
  IPhysicsController* parts = PartComponentOf(*this);
  if (parts == nullptr) return false;
  for (std::int32_t i = 0; i < parts->GetEntryCount(); ++i) parts->DisableEntry(i);
  return true;
}

bool TalmereActor::StartModelComponentParts() {
  IPhysicsController* parts = PartComponentOf(*this);
  if (parts == nullptr) return false;
  for (std::int32_t i = 0; i < parts->GetEntryCount(); ++i) parts->EnableEntry(i);
  return true;
}

bool TalmereActor::ResetModelComponent() {
  if (!StopModelComponentParts()) return false;
  return StartModelComponentParts();
}

void TalmereActor::UpdateJointChain(std::int32_t joint) {
  SG::Skeleton* skeleton = SkeletonOf(*this);
  if (skeleton == nullptr) return;
  const std::int32_t count = skeleton->GetJointCount();
  std::int32_t index = joint & ~kAttachPointBit;
  std::int32_t chain[kMaxJointChain];
  std::int32_t depth = 0;
  while (index >= 0 && index < count && depth < kMaxJointChain) {
    chain[depth++] = index;
    const SG::JointTransformBlock* block = skeleton->GetTransformBlock(index);
    if (block == nullptr) break;
    index = block->parent;
  }
  // Root first, so each joint is computed from its parent's new transform.
  while (depth > 0) skeleton->UpdateJoint(chain[--depth]);
}

bool TalmereActor::HasSkeleton() const {
  return SkeletonOf(*this) != nullptr;
}

bool TalmereActor::SetSkeletonFlag(std::uint32_t bit, bool on) {
  if (!HasSkeleton()) return false;
  skeletonFlags_ = on ? (skeletonFlags_ | bit) : (skeletonFlags_ & ~bit);
  return true;
}

bool TalmereActor::GetSkeletonFlag(std::uint32_t bit) const {
  return HasSkeleton() && (skeletonFlags_ & bit) != 0;
}

TalmereActor::ResourceNode* TalmereActor::FindReference(const ResourceUid& id) const {
  return FindReferenceOfType(id, kTypeAny);
}

TalmereActor::ResourceNode* TalmereActor::FindReferenceOfType(const ResourceUid& id,
                                                              std::uint32_t type) const {
  ReferenceResource* references = GetReferenceResource();
  if (references == nullptr) return nullptr;
  if (const auto* own = dynamic_cast<const TalmereReferenceResource*>(references))
    return own->FindHeldResource(id, type);
  // The engine's reference has one look-up, which searches both.
  return references->Find(type, id);
}

TalmereActor::ResourceNode* TalmereActor::FindReferenceAny(const ResourceUid& id) const {
  return FindReferenceAnyOfType(id, kTypeAny);
}

TalmereActor::ResourceNode* TalmereActor::FindReferenceAnyOfType(const ResourceUid& id,
                                                                 std::uint32_t type) const {
  if (ResourceNode* held = FindReferenceOfType(id, type)) return held;
  const auto* own = dynamic_cast<const TalmereReferenceResource*>(GetReferenceResource());
  return own != nullptr ? own->FindSceneResource(id, type) : nullptr;
}

void TalmereActor::CollectReferences(std::vector<ResourceNode*>& out, std::uint32_t type) const {
  out.clear();
  ReferenceResource* references = GetReferenceResource();
  if (references == nullptr) return;
  if (const auto* own = dynamic_cast<const TalmereReferenceResource*>(references)) {
    out = own->CollectResourcesByType(type);
    return;
  }
  for (std::int32_t i = 0; i < references->GetCount(); ++i) {
    if (ResourceNode* node = references->GetAt(i)) node->CollectByType(out, type, false);
  }
}

void TalmereActor::FileInDrawLayer(bool built) {
  ModelObject* model = GetModelObject();
  if (!built || model == nullptr || model->GetModelNode() == nullptr) return;
  if (YORB::Ulka::Engine::Dw::Renderer::DrawableObject* drawable = model->GetModelNode()->GetDrawable())
    drawable->SetLayerIndex(GetDrawLayer());
}

void TalmereActor::BindModel(ResourceNode* source) {
  BindModelWith(source, true);
}

void TalmereActor::BindModelWith(ResourceNode* source, bool showAtOnce) {
  if (source == nullptr) return;
  FileInDrawLayer(CreateModelFromResource(source, kAllDrawLayers, showAtOnce));
}

void TalmereActor::RebindModel() {
  FileInDrawLayer(CreateModelFromReferences(kAllDrawLayers));
}

void TalmereActor::BindModelAndSkeleton(ResourceNode* source, bool showAtOnce) {
  if (source == nullptr) return;
  FileInDrawLayer(CreateModel(&source, 1, kAllDrawLayers, showAtOnce));
}

void TalmereActor::RebindModelAndSkeleton() {
  ReferenceResource* references = GetReferenceResource();
  if (references == nullptr) return;
  std::vector<ResourceNode*> nodes;
  for (std::int32_t i = 0; i < references->GetCount(); ++i) {
    if (ResourceNode* node = references->GetAt(i)) nodes.push_back(node);
  }
  if (nodes.empty()) return;
  FileInDrawLayer(CreateModel(nodes.data(), static_cast<std::int32_t>(nodes.size()), kAllDrawLayers, false));
}

}  // namespace Application::Scene::Actor
