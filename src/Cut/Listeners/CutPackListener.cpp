#include "src/Cut/Listeners/CutPackListener.h"

#include <cstring>

#include "src/Cut/Scheduler/ResourceReference.h"
#include "src/Cut/Scheduler/SchedulerParameter.h"
#include "src/Dw/SceneGraph/ResourceUid.h"

namespace YORB::Ulka::Engine::Cut::Listeners {

namespace {
Scheduler::IPackHandler* HandlerOf(Scheduler::ResourceReference* reference) {
  Scheduler::SchedulerParameter* parameter =
      reference != nullptr ? reference->GetSchedulerParameter() : nullptr;
  return parameter != nullptr ? parameter->GetPackHandler() : nullptr;
}
}  // namespace

bool CutPackListener::LoadPack(Scheduler::IClip*, Scheduler::IScheduleActor*,
                               Scheduler::ResourceReference* reference, const char* pack, std::uintptr_t) {
  Scheduler::IPackHandler* packs = HandlerOf(reference);
  return packs != nullptr && pack != nullptr && packs->Load(pack, reference->GetResourceNode());
}

bool CutPackListener::IsPackLoaded(Scheduler::IClip*, Scheduler::IScheduleActor*,
                                   Scheduler::ResourceReference* reference, const char* pack,
                                   std::uintptr_t) {
  Scheduler::IPackHandler* packs = HandlerOf(reference);
  return packs != nullptr && pack != nullptr && packs->IsLoaded(pack, reference->GetResourceNode());
}

bool CutPackListener::UnloadPack(Scheduler::IClip*, Scheduler::IScheduleActor*,
                                 Scheduler::ResourceReference* reference, const char* pack, std::uintptr_t) {
  Scheduler::IPackHandler* packs = HandlerOf(reference);
  return packs != nullptr && pack != nullptr && packs->Unload(pack, reference->GetResourceNode());
}

Scheduler::ResourceNode* CutResourceListener::FindResource(Scheduler::IClip*,
                                                           Scheduler::IScheduleActor* actor,
                                                           Scheduler::ResourceReference* reference,
                                                           const std::uint8_t* name,
                                                           const std::uint32_t* type) {
  if (reference == nullptr || name == nullptr || type == nullptr) return nullptr;
  Dw::SceneGraph::Resource::ResourceUid id;
  std::memcpy(id.bytes, name, sizeof(id.bytes));
  if (actor != nullptr && actor->HasSceneObject()) {
    if (Scheduler::ResourceNode* node = actor->GetSceneObject()->Find(*type, id)) return node;
  }
  if (Fw::SceneObject::IReferenceResource* resources = reference->GetReferenceResource())
    return resources->Find(*type, id);
  Scheduler::SchedulerParameter* parameter = reference->GetSchedulerParameter();
  Fw::SceneObject::IResourceSceneGraph* tree =
      parameter != nullptr ? parameter->GetResourceManager() : nullptr;
  return tree != nullptr ? tree->FindResource(id, *type) : nullptr;
}

}  // namespace YORB::Ulka::Engine::Cut::Listeners
