#include "src/Cut/Scheduler/SchedulerFactory.h"

#include "src/Cut/Scheduler/ActorContainer.h"
#include "src/Cut/Scheduler/ActorFactory.h"
#include "src/Cut/Scheduler/CutSceneResourceData.h"
#include "src/Cut/Scheduler/CutSceneResourceNode.h"
#include "src/Cut/Scheduler/Placement.h"
#include "src/Cut/Scheduler/ResourceReference.h"
#include "src/Cut/Scheduler/Scheduler.h"
#include "src/Cut/Scheduler/TrackContainer.h"

namespace YORB::Ulka::Engine::Cut::Scheduler {

namespace {
// The reference resource a scheduler's cut resource reference asks: for a
// sub-schedule that is its parent's (it owns none of its own).
Fw::SceneObject::IReferenceResource* ReferenceOf(const Scheduler* scheduler) {
  if (scheduler == nullptr) return nullptr;
  if (const ResourceReference* reference = scheduler->GetResourceReference()) {
    if (reference->GetReferenceResource() != nullptr) return reference->GetReferenceResource();
  }
  return scheduler->GetOwnedReferenceResource();
}
}  // namespace

SchedulerFactory::SchedulerFactory(CutDataResourceNode* node, SchedulerParameter* parameter,
                                   const ActorFactory* actors, const ClipFactory* clips,
                                   ClipListenerHolderContainer* holders,
                                   Fw::SceneObject::IReferenceResource* reference, bool ownsReference)
    : parameter_(parameter),
      node_(node),
      actors_(actors),
      clips_(clips),
      holders_(holders),
      reference_(reference),
      ownedReference_(ownsReference ? reference : nullptr) {}

SchedulerFactory::SchedulerFactory(CutDataResourceNode* node, SchedulerParameter* parameter,
                                   const ActorFactory* actors, const ClipFactory* clips, Scheduler* scheduler)
    : parameter_(parameter),
      node_(node),
      actors_(actors),
      clips_(clips),
      holders_(scheduler != nullptr ? scheduler->GetListenerHolders() : nullptr),
      reference_(ReferenceOf(scheduler)),
      ownedReference_(nullptr) {}

SchedulerFactory::~SchedulerFactory() {
  delete ownedReference_;
}

Scheduler* SchedulerFactory::Create() {
  if (node_ == nullptr) return nullptr;
  void* place = Common::CutSceneMemoryObject::Allocate(sizeof(Scheduler), kCategory);
  if (place == nullptr) return nullptr;
  Fw::SceneObject::IReferenceResource* owned = ownedReference_;
  ownedReference_ = nullptr;
  const bool deferred = node_->GetUserFlag();
  auto* scheduler =
      new (place) Scheduler(node_, actors_, clips_, holders_, owned, node_->BuildRuntimeData(), deferred);
  if (deferred && !node_->HasData()) {
    scheduler->LockNodeData();
    scheduler->SetNotBuilt(true);
    return scheduler;
  }
  if (!BuildSteps(scheduler)) {
    delete scheduler;
    return nullptr;
  }
  return scheduler;
}

bool SchedulerFactory::Build(Scheduler* scheduler) {
  if (scheduler == nullptr || node_ == nullptr) return false;
  scheduler->ReleaseBuild();
  scheduler->SetCutData(node_->BuildRuntimeData());
  if (BuildSteps(scheduler)) return true;
  scheduler->ReleaseBuild();
  return false;
}

std::size_t SchedulerFactory::ComputeBlockSize(const Scheduler& scheduler) const {
  const CutSceneResourceData* data = scheduler.GetCutData();
  if (data == nullptr) return 0;
  std::size_t size = sizeof(ResourceReference);
  if (data->GetActorRecords() != nullptr && actors_ != nullptr)
    size += ActorContainerFactory(actors_, data).GetSize();
  std::size_t trackBytes = 0;
  if (const std::uint8_t* tracks = data->GetTrackTable(&trackBytes)) {
    const std::size_t trackSize = TrackContainer::GetSize(tracks, trackBytes);
    if (trackSize == 0) return 0;
    size += trackSize;
  }
  return size + scheduler.ComputeClipMemory();
}

bool SchedulerFactory::BuildSteps(Scheduler* scheduler) {
  CutSceneResourceData* data = scheduler->GetCutData();
  if (data == nullptr || data->GetDataSize() < CutData::kContainerVersionOffset + 4) return false;
  const std::size_t size = ComputeBlockSize(*scheduler);
  if (size == 0) return false;
  void* base = Common::CutSceneMemoryObject::Allocate(size, kCategory);
  if (base == nullptr) return false;
  scheduler->SetBumpBlock(base, size);
  BumpBlock& block = scheduler->GetBumpBlock();
  if (CutData::U32(data->GetData() + CutData::kContainerVersionOffset) < CutData::kMinimumContainerVersion)
    return false;

  ResourceReference* reference = PlaceCreated<ResourceReference>(
      &block, nullptr, reference_, parameter_, data->GetResourceTable(), static_cast<ResourceNode*>(node_));
  if (reference == nullptr) return false;
  scheduler->SetResourceReference(reference);
  scheduler->CreateEffectLeaf();
  if (data->GetActorRecords() != nullptr && actors_ != nullptr) {
    ActorContainer* actors = ActorContainerFactory(actors_, data).Create(reference, block);
    if (actors == nullptr) return false;
    scheduler->SetActorContainer(actors);
  }
  std::size_t trackBytes = 0;
  if (const std::uint8_t* tracks = data->GetTrackTable(&trackBytes)) {
    TrackContainer* states = TrackContainer::Create(tracks, trackBytes, block);
    if (states == nullptr) return false;
    states->SetPropertyTable(data->GetTrackProperties());
    scheduler->SetTrackStates(states);
  }
  if (!scheduler->BuildClips()) return false;
  return block.IsFull();
}

}  // namespace YORB::Ulka::Engine::Cut::Scheduler
