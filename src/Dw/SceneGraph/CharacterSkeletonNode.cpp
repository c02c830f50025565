#include "src/Dw/SceneGraph/CharacterSkeletonNode.h"

#include <new>

#include "src/Dw/ResourceLoader/HierarchyDataContainer.h"
#include "src/Dw/SceneGraph/SkeletonArena.h"
#include "src/Dw/SceneGraph/SkeletonResourceNode.h"

namespace YORB::Ulka::Engine::Dw::SceneGraph {

namespace {
SceneGraphManager* gSceneGraphManager = nullptr;
constexpr const char* kNodeCategory = "Ulka.Engine.Dw.SceneGraph";
}  // namespace

CharacterSkeletonNode::CharacterSkeletonNode(Resource::SkeletonResourceNode* resource,
                                             ElementId::IElementIdContainer* container, bool borrowed)
    : borrowed_(borrowed) {
  SourceList sources;
  ResourceLoader::HierarchyDataContainer* data = resource != nullptr ? resource->GetHierarchyData() : nullptr;
  if (data != nullptr) sources.push_back(data);
  if (data != nullptr) MakeSkeleton(sources);
  SetElements(container);
}

CharacterSkeletonNode::CharacterSkeletonNode(const SourceList& sources,
                                             ElementId::IElementIdContainer* container, bool borrowed)
    : borrowed_(borrowed) {
  MakeSkeleton(sources);
  SetElements(container);
}

CharacterSkeletonNode::~CharacterSkeletonNode() {
  if (skeleton_ != nullptr) {
    skeleton_->~Skeleton();
    FreeSkeletonMemory(skeleton_, !skeletonOwned_);
  }
  if (!borrowed_) delete container_;
  if (ownsRemap_) FreeSkeletonMemory(remap_, remapInArena_);
}

void CharacterSkeletonNode::MakeSkeleton(const SourceList& sources) {
  bool inArena = false;
  void* place = AllocateSkeletonMemory(sizeof(Skeleton), kNodeCategory, &inArena);
  if (place == nullptr) return;
  auto* skeleton = new (place) Skeleton();
  if (!skeleton->Build(sources.size(), sources.data())) {
    skeleton->~Skeleton();
    FreeSkeletonMemory(place, inArena);
    return;
  }
  skeleton_ = skeleton;
  skeletonOwned_ = !inArena;
}

void CharacterSkeletonNode::SetElements(ElementId::IElementIdContainer* container) {
  if (ownsRemap_) FreeSkeletonMemory(remap_, remapInArena_);
  remap_ = nullptr;
  remapCount_ = 0;
  ownsRemap_ = false;
  container_ = container;
  if (container == nullptr) return;
  const std::uint32_t count = container->Count();
  if (count == 0) return;
  bool inArena = false;
  auto* remap = static_cast<std::uint16_t*>(
      AllocateSkeletonMemory(sizeof(std::uint16_t) * count, kNodeCategory, &inArena));
  if (remap == nullptr) return;
  for (std::uint32_t i = 0; i < count; ++i) {
    const int joint = skeleton_ != nullptr ? skeleton_->FindJoint(container->GetJointName(i)) : -1;
    remap[i] = static_cast<std::uint16_t>(joint < 0 ? 0 : joint);
  }
  remap_ = remap;
  remapCount_ = count;
  remapInArena_ = inArena;
  ownsRemap_ = true;
}

int CharacterSkeletonNode::FindElement(const char* name) const {
  if (container_ == nullptr) return -1;
  const std::uint32_t index = container_->Find(name);
  return index == ElementId::IElementIdContainer::kNotFound ? -1 : static_cast<int>(index);
}

int CharacterSkeletonNode::GetElementJoint(std::uint32_t element) const {
  return element < remapCount_ ? remap_[element] : -1;
}

bool CharacterSkeletonNode::ElementLocal(Math::Matrix& out, std::uint32_t element) const {
  out.SetIdentity();
  if (container_ == nullptr || skeleton_ == nullptr || element >= remapCount_ ||
      remap_[element] >= skeleton_->GetJointCount()) {
    return false;
  }
  Math::Vector rotation, position;
  container_->GetRotation(rotation, element);
  container_->GetPosition(position, element);
  out.SetRotation(Math::Vector{rotation.x, rotation.y, rotation.z, 0.0f});
  out.m[3][0] = position.x;
  out.m[3][1] = position.y;
  out.m[3][2] = position.z;
  out.m[3][3] = 1.0f;
  return true;
}

bool CharacterSkeletonNode::GetElementJointMatrix(Math::Matrix& out, std::uint32_t element) const {
  Math::Matrix local;
  if (!ElementLocal(local, element)) {
    out.SetIdentity();
    return false;
  }
  skeleton_->GetMatrixBlock(remap_[element])->world.Multiply(out, local);
  return true;
}

bool CharacterSkeletonNode::GetElementMatrix(Math::Matrix& out, std::uint32_t element) const {
  Math::Matrix onJoint;
  if (!GetElementJointMatrix(onJoint, element)) {
    out.SetIdentity();
    return false;
  }
  skeleton_->GetBaseMatrix().Multiply(out, onJoint);
  return true;
}

std::vector<Detail::Joint*> CharacterSkeletonNode::GetJoints() const {
  std::vector<Detail::Joint*> joints;
  if (skeleton_ == nullptr) return joints;
  joints.reserve(skeleton_->GetJointCount());
  for (int i = 0; i < skeleton_->GetJointCount(); ++i) joints.push_back(skeleton_->GetJoint(i));
  return joints;
}

SceneGraphManager::SceneGraphManager() {
  gSceneGraphManager = this;
}

SceneGraphManager::~SceneGraphManager() {
  if (gSceneGraphManager == this) gSceneGraphManager = nullptr;
}

SceneGraphManager* SceneGraphManager::GetInstance() {
  return gSceneGraphManager;
}

namespace {

template <class... Args>
CharacterSkeletonNode* MakeCharacterNode(Args&&... args) {
  bool inArena = false;
  void* place = AllocateSkeletonMemory(sizeof(CharacterSkeletonNode), kNodeCategory, &inArena);
  if (place == nullptr) return nullptr;
  auto* node = new (place) CharacterSkeletonNode(std::forward<Args>(args)...);
  node->SetInArena(inArena);
  return node;
}

}  // namespace

CharacterSkeletonNode* SceneGraphManager::CreateCharacterSkeletonNode(
    Resource::SkeletonResourceNode* resource, ElementId::IElementIdContainer* container, bool borrowed) {
  return MakeCharacterNode(resource, container, borrowed);
}

CharacterSkeletonNode* SceneGraphManager::CreateCharacterSkeletonNode(
    const CharacterSkeletonNode::SourceList& sources, ElementId::IElementIdContainer* container,
    bool borrowed) {
  return MakeCharacterNode(sources, container, borrowed);
}

CharacterSkeletonNode* SceneGraphManager::CreateCharacterSkeletonNode(
    ResourceLoader::IHierarchyData* source, ElementId::IElementIdContainer* container, bool borrowed) {
  CharacterSkeletonNode::SourceList sources{source};
  return MakeCharacterNode(sources, container, borrowed);
}

void SceneGraphManager::DestroyCharacterSkeletonNode(CharacterSkeletonNode* node) {
  if (node == nullptr) return;
  const bool inArena = node->IsInArena();
  node->~CharacterSkeletonNode();
  FreeSkeletonMemory(node, inArena);
}

}  // namespace YORB::Ulka::Engine::Dw::SceneGraph
