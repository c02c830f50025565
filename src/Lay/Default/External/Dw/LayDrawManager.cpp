#include "src/Lay/Default/External/Dw/LayDrawManager.h"

#include <cstring>

#include "src/Dw/Renderer/Culling/CullingOcclusion.h"
#include "src/Lay/Default/External/Dw/LayDrawEnvWindManipulator.h"
#include "src/Lay/Parvel/LayoutDrawEnvContainer.h"
#include "src/Lay/Parvel/LayoutDrawEnvObject.h"
#include "src/Lay/Parvel/LayoutManager.h"

namespace YORB::Ulka::Engine::Lay::Default::External::Dw {

namespace R = Engine::Dw::Renderer;

namespace {
// Shared by every draw manager, as the occlusion objects of all layouts draw
// from one id space; scene thread only.
std::int32_t occluderCounter = 0;
}  // namespace

LayDrawManager::LayDrawManager(CullerGetter culler) : culler_(culler) {}

LayDrawManager::~LayDrawManager() {
  // Without occluders the culler is not asked for: at tear-down the world
  // that held it may be gone.
  if (!occluders_.empty()) ClearOccluders();
}

std::int32_t LayDrawManager::PeekOccluderCounter() {
  return occluderCounter;
}

std::int32_t LayDrawManager::CreateOccluder(std::int32_t kind) {
  if (kind != static_cast<std::int32_t>(R::Occluder::kQuad) &&
      kind != static_cast<std::int32_t>(R::Occluder::kBox))
    return kNoOccluder;
  R::OcclusionCuller* culler = Culler();
  if (culler == nullptr) return kNoOccluder;
  R::Occluder* occluder = kind == static_cast<std::int32_t>(R::Occluder::kQuad) ? culler->AddQuadOccluder()
                                                                                : culler->AddBoxOccluder();
  if (occluder == nullptr) return kNoOccluder;
  const std::int32_t id = occluderCounter++;
  occluders_[id] = occluder;
  return id;
}

std::int32_t LayDrawManager::CreateOccluder(bool firstMode) {
  return CreateOccluder(static_cast<std::int32_t>(firstMode ? R::Occluder::kQuad : R::Occluder::kBox));
}

void LayDrawManager::CollectDrawEnvObjects(Parvel::Layout::ILayoutManager* layout,
                                           std::vector<Parvel::Layout::Kinds::IKindDrawEnvObject*>& out) {
  const auto* manager = dynamic_cast<const Parvel::Layout::LayoutManager*>(layout);
  const Parvel::LayoutDrawEnvContainer* container =
      manager != nullptr ? manager->GetDrawEnvContainer() : nullptr;
  if (container == nullptr) return;
  for (auto at = container->Begin(); container->IsValid(at); container->Next(at))
    if (auto* object = dynamic_cast<Parvel::Layout::Kinds::IKindDrawEnvObject*>(container->GetValue(at)))
      out.push_back(object);
}

bool LayDrawManager::DestroyOccluder(std::int32_t id) {
  auto found = occluders_.find(id);
  if (id == kNoOccluder || found == occluders_.end()) return false;
  if (R::OcclusionCuller* culler = Culler()) culler->RemoveOccluder(found->second);
  occluders_.erase(found);
  return true;
}

void LayDrawManager::ClearOccluders() {
  R::OcclusionCuller* culler = Culler();
  if (culler == nullptr) return;
  for (const auto& [id, occluder] : occluders_) culler->RemoveOccluder(occluder);
  occluders_.clear();
  occluderCounter = 0;
}

void LayDrawManager::SetOccluderMatrix(std::int32_t id, const Math::Matrix& matrix) {
  auto found = occluders_.find(id);
  if (found != occluders_.end()) found->second->SetMatrix(matrix);
}

Parvel::LayoutDrawEnvContainer* LayDrawManager::CreateDrawEnvContainer() {
  return new (Parvel::LayoutDrawEnvContainer::kCategory) Parvel::LayoutDrawEnvContainer();
}

DrawEnv::LayDrawEnvWindManipulator* LayDrawManager::CreateWindManipulator() {
  return new (DrawEnv::LayDrawEnvWindManipulator::kCategory) DrawEnv::LayDrawEnvWindManipulator();
}

GeometryInstanceGroup* LayDrawManager::FindGeometryInstanceGroup(std::int32_t id) {
  for (GeometryInstanceGroup& group : groups_)
    if (group.id == id) return &group;
  return nullptr;
}

GeometryInstanceGroup* LayDrawManager::FindGeometryInstanceGroupByName(const char* name) {
  if (name == nullptr) return nullptr;
  for (GeometryInstanceGroup& group : groups_)
    if (std::strcmp(group.name, name) == 0) return &group;
  return nullptr;
}

GeometryInstanceGroup* LayDrawManager::CreateGeometryInstanceGroup(std::uint32_t valueB, const char* name,
                                                                   std::uint32_t valueA) {
  if (name == nullptr) return nullptr;
  GeometryInstanceGroup group;
  std::strncpy(group.name, name, GeometryInstanceGroup::kNameSize - 1);
  group.valueA = valueA;
  group.valueB = valueB;
  const auto next = [](std::int32_t id) { return id < 0 || id == INT32_MAX ? 0 : id + 1; };
  std::int32_t id = next(lastGroupId_);
  while (FindGeometryInstanceGroup(id) != nullptr) id = next(id);
  lastGroupId_ = id;
  group.id = id;
  groups_.push_back(group);
  return FindGeometryInstanceGroup(id);
}

GeometryInstanceGroup* LayDrawManager::ReleaseGeometryInstanceGroup(std::int32_t id) {
  for (std::size_t i = 0; i < groups_.size(); ++i) {
    if (groups_[i].id != id) continue;
    if (--groups_[i].referenceCount > 0) return &groups_[i];
    // Gone: the last record moves into the hole. Nothing to answer, as the
    // slot that held it is no longer the group's.
    groups_[i] = groups_.back();
    groups_.pop_back();
    if (groups_.empty()) groups_.shrink_to_fit();
    return nullptr;
  }
  return nullptr;
}

Parvel::External::ILayDrawManager* CreateDefaultLayDrawManager(LayDrawManager::CullerGetter culler) {
  return new (LayDrawManager::kCategory) LayDrawManager(culler);
}

}  // namespace YORB::Ulka::Engine::Lay::Default::External::Dw
