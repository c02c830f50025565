#include "Application/Scene/Actor/Map/LayoutSystem/TalmereTimeLineSchedule.h"

#include "src/Lay/CutScheduler/LaySchedulerManipulator.h"

namespace Application::Scene::Actor::Map::LayoutSystem {

namespace LayCut = YORB::Ulka::Engine::Lay::Default::External::Cut::Scheduler;

LayCut::ILaySchedulerManipulator* TimeLineClipSchedule::Target() const {
  return dynamic_cast<LayCut::ILaySchedulerManipulator*>(property_.GetScheduler());
}

void TimeLineClipSchedule::StartBlock(std::int32_t block, std::int32_t nextBlock) {
  if (LayCut::ILaySchedulerManipulator* target = Target()) target->Play(block, nextBlock);
}

void TimeLineClipSchedule::SetNextBlock(std::int32_t value) {
  if (LayCut::ILaySchedulerManipulator* target = Target()) target->SetEndTime(value);
}

void TimeLineClipSchedule::ClearNextBlock() {
  if (LayCut::ILaySchedulerManipulator* target = Target()) target->ClearEndTime();
}

void TimeLineClipSchedule::SetLoop(bool on) {
  if (LayCut::ILaySchedulerManipulator* target = Target()) target->SetLoop(on);
}

std::int32_t TimeLineClipSchedule::GetState() const {
  const LayCut::ILaySchedulerManipulator* target = Target();
  return target != nullptr ? target->GetState() : 0;
}

Application::Scene::Cut::Clip::ILaySchedulerManipulator*
TalmereTimeLineInstanceObjectProperty::GetScheduleManipulator() {
  return dynamic_cast<LayCut::ILaySchedulerManipulator*>(GetScheduler()) != nullptr ? &schedule_ : nullptr;
}

}  // namespace Application::Scene::Actor::Map::LayoutSystem

// The map part.

#include "Application/Scene/Actor/Map/LayoutSystem/KindMapContext.h"
#include "Application/Scene/Actor/Map/LayoutSystem/LibraryLayoutContent.h"
#include "Application/Scene/Actor/Map/MapLayoutActor.h"
#include "Application/Scene/Actor/Map/TalmereLayoutManager.h"
#include "src/Lay/Interfaces/ILayoutUnitInfo.h"
#include "src/Lay/Library/Kinds/KindCommon.h"

namespace Application::Scene::Actor::Map::LayoutSystem {

namespace EngineLayout = YORB::Ulka::Engine::Lay::Parvel::Layout;

namespace {

constexpr std::int32_t kUnitTreeKind = 18;
// A region layout is searched once it is loaded past this state.
constexpr std::int32_t kLayoutLoadedPast = 4;

// The name of the unit tree whose member the instance is (the first word of
// the tree instance's type data points to it); null outside a unit tree.
const char* UnitTreeNameOf(const EngineLayout::ILayoutInstanceObject* instance) {
  const EngineLayout::ILayoutUnitInfo* root = instance != nullptr ? instance->GetUnitRoot() : nullptr;
  const EngineLayout::ILayoutInstanceObject* tree = root != nullptr ? root->GetOwner() : nullptr;
  if (tree == nullptr) return nullptr;
  return EngineLayout::ResolveText(EngineLayout::Kinds::InstanceImage(tree), tree->GetBaseTypeData(), 0);
}

}  // namespace

Kinds::IKindTimeLineManipulator* MapRegionTimeLines::FindRegionPartner(const char* unitTreeName,
                                                                       std::uint32_t memberId) {
  MapLayoutActor* map = MapLayoutActor::GetMapLayoutActor();
  if (map == nullptr || map->GetRegionManager() == nullptr || unitTreeName == nullptr) return nullptr;
  const Layout::TalmereLayoutManager* current = map->GetCurrentLayout();
  if (current == nullptr || current->GetLoadState() <= kLayoutLoadedPast || current->IsBusy()) return nullptr;
  const auto* content = dynamic_cast<const LibraryLayoutContent*>(current->FindContent());
  const EngineLayout::LayoutManager* library = content != nullptr ? content->GetLayout() : nullptr;
  EngineLayout::ILayoutInstanceObject* tree =
      library != nullptr ? library->FindInstanceObjectOfKindByName(kUnitTreeKind, unitTreeName) : nullptr;
  EngineLayout::ILayoutUnitInfo* unit = tree != nullptr ? tree->GetUnitInfo() : nullptr;
  EngineLayout::ILayoutInstanceObject* member = unit != nullptr ? unit->FindMember(memberId) : nullptr;
  auto* property = EngineLayout::Kinds::PropertyOf<TalmereTimeLineInstanceObjectProperty>(member);
  return property != nullptr ? property->GetKindManipulator() : nullptr;
}

TalmereTimeLineInstanceObjectProperty::~TalmereTimeLineInstanceObjectProperty() {
  kindManipulator_.Unlink();
}

TimeLineMapView TalmereTimeLineInstanceObjectProperty::ReadMap() {
  TimeLineMapView view;
  const KindMapContext context =
      FindKindMapContext(GetOwner() != nullptr ? GetOwner()->GetLayoutManager() : nullptr);
  if (context.weather != nullptr) {
    weather_.emplace(*context.weather);
    view.weather = &*weather_;
  } else {
    weather_.reset();
  }
  if (context.map != nullptr) view.regionTimeLines = &region_;
  return view;
}

Model::TalmereMaterialManager* TalmereTimeLineInstanceObjectProperty::FindMaterialManager() {
  const KindMapContext context =
      FindKindMapContext(GetOwner() != nullptr ? GetOwner()->GetLayoutManager() : nullptr);
  Layout::IMapLayoutContent* content = context.layout != nullptr ? context.layout->FindContent() : nullptr;
  return content != nullptr ? content->GetMaterialManager() : nullptr;
}

Kinds::IKindMaterialTimeLines* TalmereTimeLineInstanceObjectProperty::FindMaterialRegistry() {
  if (materials_.has_value()) return &*materials_;
  LayTimeLineManipulator::Target* target = kindManipulator_.GetTarget();
  if (target == nullptr) return nullptr;
  Model::TalmereMaterialManager* manager = FindMaterialManager();
  if (manager == nullptr) return nullptr;
  materials_.emplace(*manager, *target);
  return &*materials_;
}

bool TalmereTimeLineInstanceObjectProperty::Bind() {
  if (mapPart_.has_value()) return true;
  LayTimeLineManipulator* manipulator = GetKindManipulator();
  if (manipulator == nullptr) return false;
  const auto* definition = dynamic_cast<const TalmereTimeLineBaseObject*>(Base());
  const Kinds::ScheduleTable schedule =
      definition != nullptr ? definition->ReadSchedule() : Kinds::ScheduleTable();
  const EngineLayout::ILayoutInstanceObject* owner = GetOwner();
  const char* treeName = UnitTreeNameOf(owner);
  const EngineLayout::ILayoutUnitInfo* root = owner != nullptr ? owner->GetUnitRoot() : nullptr;
  const std::uint32_t memberId = root != nullptr ? root->GetMemberIdOf(owner) : 0;
  mapPart_.emplace(manipulator, schedule, treeName != nullptr ? treeName : "", memberId);
  // The time line registers with its layout's material manager at its
  // first frame: by then its block has placed it (placing it plays it as
  // its own play mode says, which would undo the manager's loop) and a
  // layout still being set up has its manager.
  return mapPart_->Register(nullptr, ReadMap().regionTimeLines);
}

void TalmereTimeLineInstanceObjectProperty::Unbind() {
  kindManipulator_.Unlink();
  if (!mapPart_.has_value()) return;
  mapPart_->Unregister(materials_ ? &*materials_ : nullptr);
  mapPart_.reset();
  materials_.reset();
}

void TalmereTimeLineInstanceObjectProperty::UpdateGlobalTime(std::uint64_t time) {
  if (!mapPart_.has_value() && (GetKindManipulator() == nullptr || !Bind())) {
    TimeLineInstanceObjectProperty::UpdateGlobalTime(time);
    return;
  }
  if (!materials_.has_value()) {
    if (Kinds::IKindMaterialTimeLines* registry = FindMaterialRegistry())
      registry->RegisterTimeline(GetKindManipulator());
  }
  const TimeLineMapView view = ReadMap();
  mapPart_->UpdateGlobalTime(Kinds::TimeLineFrameContext(view.weather, view.regionTimeLines));
}

void TalmereTimeLineInstanceObjectProperty::Release() {
  Unbind();
  TimeLineInstanceObjectProperty::Release();
}

void TalmereTimeLineBaseObject::OnInstanceBound(EngineLayout::ILayoutInstanceObject* instance,
                                                const YORB::Ulka::Engine::Math::Matrix* parentTransform) {
  if (instance == nullptr || !instance->GetInitTypeSpecOnResBound()) return;
  (void)TimeLineBaseObject::BuildInstance(instance, parentTransform);
  auto* property = EngineLayout::Kinds::PropertyOf<TalmereTimeLineInstanceObjectProperty>(instance);
  // Without a manipulator the instance is no distance-managed time line.
  if (property == nullptr || !property->Bind()) instance->SetSpareFlag(false);
}

void TalmereTimeLineBaseObject::OnInstanceReleased(EngineLayout::ILayoutInstanceObject* instance) {
  if (instance == nullptr || !instance->GetInitTypeSpecOnResBound()) return;
  if (auto* property = EngineLayout::Kinds::PropertyOf<TalmereTimeLineInstanceObjectProperty>(instance))
    property->Unbind();
}

}  // namespace Application::Scene::Actor::Map::LayoutSystem
