#include "src/Lay/Library/Kinds/TimeLineKind.h"

#include <cinttypes>
#include <cstdio>

#include "src/Dw/SceneGraph/ResourceNode.h"
#include "src/Lay/Interfaces/ILayoutManager.h"

namespace YORB::Ulka::Engine::Lay::Parvel::Layout {

const std::uint8_t* TimeLineBaseObject::GetSchedulerBin() const {
  // The whole embedded block must lie inside the image.
  return ArrayField(TimeLineRecord::kSchedulerBin, GetSchedulerBinSize());
}

void TimeLineBaseObject::BindResources(const LayoutBindContext& context) {
  layoutId_ = context.manager != nullptr ? context.manager->GetLayoutId() : 0;
}

std::string TimeLineBaseObject::GetSchedulerResourceName() const {
  std::uint32_t offset = 0;
  RecordOffset(GetImage(), GetResourceBin(), offset);
  // Two 8-digit words and the frame: 30 characters, within the cut resource
  // manager's name limit.
  char name[40];
  std::snprintf(name, sizeof name, "TimeLine_%08" PRIX32 "%08" PRIX32 "_Sch", layoutId_, offset);
  return name;
}

ResourceNode* TimeLineBaseObject::AcquireSchedulerResource() {
  const std::uint8_t* data = GetSchedulerBin();
  Kinds::IKindSchedulerManager* scheduler = Kinds::SchedulerManager();
  if (data == nullptr || scheduler == nullptr) return nullptr;
  const std::string name = GetSchedulerResourceName();
  if (ResourceNode* node = scheduler->FindCutResource(name.c_str())) {
    node->AddRef();
    return node;
  }
  return scheduler->CreateCutResource(name.c_str(), data, GetSchedulerBinSize());
}

bool TimeLineBaseObject::ReleaseSchedulerResource(ResourceNode* node) {
  if (node == nullptr) return false;
  const std::uint32_t count = node->GetReferenceCount();
  if (count == 0) return false;
  Kinds::IKindSchedulerManager* scheduler = Kinds::SchedulerManager();
  if (count == 1 && scheduler != nullptr)
    scheduler->UnloadCutResource(node);
  else
    node->Release();
  return true;
}

Kinds::IKindSchedulerManipulator* TimeLineBaseObject::CreateSchedulerManipulator() {
  ResourceNode* node = AcquireSchedulerResource();
  if (node == nullptr) return nullptr;
  Kinds::IKindSchedulerManager* scheduler = Kinds::SchedulerManager();
  Kinds::IKindSchedulerManipulator* manipulator =
      scheduler != nullptr ? scheduler->CreateManipulator(node) : nullptr;
  // The manipulator holds its own reference; ours goes back either way.
  ReleaseSchedulerResource(node);
  return manipulator;
}

void TimeLineBaseObject::DestroySchedulerManipulator(Kinds::IKindSchedulerManipulator* manipulator) {
  if (manipulator == nullptr) return;
  ResourceNode* node = manipulator->GetResourceNode();
  if (node != nullptr) node->AddRef();
  delete manipulator;
  if (node != nullptr) ReleaseSchedulerResource(node);
}

bool TimeLineBaseObject::BuildInstance(ILayoutInstanceObject* instance, const Math::Matrix*) {
  auto* property = Kinds::PropertyOf<TimeLineInstanceObjectProperty>(instance);
  if (property == nullptr) return false;
  if (property->HasTypeObject()) return true;
  Kinds::IKindSchedulerManipulator* manipulator = CreateSchedulerManipulator();
  property->SetScheduler(manipulator);
  return manipulator != nullptr;
}

void TimeLineBaseObject::DumpDebugInfo(Common::DebugLines& lines) {
  LayoutBaseObjectCore::DumpDebugInfo(lines);
  Common::AppendLine(lines, "Scheduler Bin: %s", Common::PointerText(GetSchedulerBin()).c_str());
}

TimeLineInstanceObjectProperty::~TimeLineInstanceObjectProperty() {
  BaseInstanceReleased();
  ReleaseScheduler();
}

void TimeLineInstanceObjectProperty::UpdateGlobalTime(std::uint64_t) {
  if (scheduler_ != nullptr) scheduler_->Update();
}

void TimeLineInstanceObjectProperty::OnOwnerChanged(ILayoutManager* manager, ILayoutBlock* block,
                                                    ILayoutInstanceObject* instance) {
  LayoutInstanceObjectPropertyBase::OnOwnerChanged(manager, block, instance);
  if (scheduler_ != nullptr) scheduler_->OnOwnerChanged(manager, block, instance);
}

void TimeLineInstanceObjectProperty::OnBaseObjectUpdated(ILayoutBaseObject*&) {
  BaseInstanceBound();
}

void TimeLineInstanceObjectProperty::Release() {
  BaseInstanceReleased();
  ReleaseScheduler();
}

bool TimeLineInstanceObjectProperty::BuildIfNeeded() {
  if (scheduler_ != nullptr) return false;
  // A time line is not placed by the layout: it builds with the identity.
  BaseBuild(Kinds::IdentityMatrix());
  return true;
}

void TimeLineInstanceObjectProperty::SetScheduler(Kinds::IKindSchedulerManipulator* manipulator) {
  ReleaseScheduler();
  scheduler_ = manipulator;
  if (manipulator != nullptr) manipulator->SetOwner(this);
}

void TimeLineInstanceObjectProperty::ReleaseScheduler() {
  if (scheduler_ == nullptr) return;
  Kinds::IKindSchedulerManipulator* manipulator = scheduler_;
  scheduler_ = nullptr;
  if (auto* base = dynamic_cast<TimeLineBaseObject*>(Base()))
    base->DestroySchedulerManipulator(manipulator);
  else
    delete manipulator;
}

std::uint8_t TimeLineInstanceObjectProperty::GetInstanceByte() const {
  std::uint8_t value = 0;
  return Kinds::ReadInstanceData(const_cast<TimeLineInstanceObjectProperty*>(this)->GetOwner(), 0, value)
             ? value
             : 0;
}

void TimeLineInstanceObjectProperty::DumpDebugInfo(Common::DebugLines& lines) {
  Common::AppendLine(lines, "Scheduler Manip: %s", Common::PointerText(scheduler_).c_str());
  if (scheduler_ == nullptr) return;
  Common::AppendLine(lines, "Sch CurrentFrame: %d", scheduler_->GetCurrentFrame());
  Common::AppendLine(lines, "Sch PlaySpeed: %.2f", static_cast<double>(scheduler_->GetPlaySpeed()));
}

}  // namespace YORB::Ulka::Engine::Lay::Parvel::Layout
