#include "src/Cut/Scheduler/ActorContainer.h"

#include "src/Cut/Scheduler/ActorFactory.h"
#include "src/Cut/Scheduler/CutSceneResourceData.h"
#include "src/Cut/Scheduler/Placement.h"

namespace YORB::Ulka::Engine::Cut::Scheduler {

ActorContainer::~ActorContainer() {
  for (std::uint32_t i = 0; i < items_.GetCount(); ++i) {
    IScheduleActor* actor = items_.Get(i);
    if (actor != nullptr) actor->~IScheduleActor();
  }
  items_.Clear();
}

IScheduleActor* ActorContainer::FindByGameId(std::uint32_t id) const {
  for (std::uint32_t i = 0; i < items_.GetCount(); ++i) {
    IScheduleActor* actor = items_.Get(i);
    if (actor != nullptr && actor->HasGameId() && actor->GetGameId() == id) return actor;
  }
  return nullptr;
}

ActorIterator::ActorIterator(std::int32_t kind, const ActorContainer* container)
    : kind_(kind), container_(container) {
  Seek();
}

void ActorIterator::Seek() {
  if (kind_ < 0 || container_ == nullptr) return;
  while (index_ < container_->GetActorCount()) {
    IScheduleActor* actor = container_->GetActor(index_);
    if (actor != nullptr && actor->GetKindIndex() == kind_) return;
    ++index_;
  }
}

bool ActorIterator::IsValid() const {
  return kind_ >= 0 && container_ != nullptr && index_ < container_->GetActorCount();
}

IScheduleActor* ActorIterator::Get() const {
  return IsValid() ? container_->GetActor(index_) : nullptr;
}

void ActorIterator::Next() {
  if (!IsValid()) return;
  ++index_;
  Seek();
}

template <class Visit>
void ActorContainerFactory::Walk(Visit&& visit) const {
  int count = 0;
  const std::uint8_t* record = data_ != nullptr ? data_->GetActorRecords(&count) : nullptr;
  for (int i = 0; i < count && record != nullptr; ++i) {
    visit(record, data_->GetActorType(record[CutData::kActorKindOffset]));
    record += CutData::I16(record);  // sizes were checked when the view was built
  }
}

std::size_t ActorContainerFactory::GetSize() const {
  int count = 0;
  if (data_ != nullptr) data_->GetActorRecords(&count);
  std::size_t size = sizeof(ActorContainer) + static_cast<std::size_t>(count) * sizeof(IScheduleActor*);
  Walk([&](const std::uint8_t* record, const ActorType* kind) { size += factory_->GetSize(kind, record); });
  return size;
}

ActorContainer* ActorContainerFactory::Create(ResourceReference* reference, BumpBlock& block) const {
  int count = 0;
  if (data_ != nullptr) data_->GetActorRecords(&count);
  void* place = block.Take(sizeof(ActorContainer), kPlacementAlignment);
  IScheduleActor** items = block.PlaceArray<IScheduleActor>(static_cast<std::size_t>(count));
  if (place == nullptr || (count > 0 && items == nullptr)) return nullptr;
  auto* container = new (place) ActorContainer(items, static_cast<std::uint32_t>(count));
  Walk([&](const std::uint8_t* record, const ActorType* kind) {
    container->Push(factory_->Create(kind, record, reference, &block));
  });
  return container;
}

void ActorContainerFactory::Repoint(ActorContainer& container) const {
  std::uint32_t i = 0;
  Walk([&](const std::uint8_t* record, const ActorType*) {
    if (auto* actor = dynamic_cast<ActorBase*>(container.GetActor(i))) actor->SetData(record);
    ++i;
  });
}

}  // namespace YORB::Ulka::Engine::Cut::Scheduler
