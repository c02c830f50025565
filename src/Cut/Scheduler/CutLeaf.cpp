#include "src/Cut/Scheduler/CutLeaf.h"

#include "src/Cut/Scheduler/ActorContainer.h"
#include "src/Cut/Scheduler/ClipListenerHolderContainer.h"
#include "src/Cut/Scheduler/CutDataFormat.h"
#include "src/Cut/Scheduler/Scheduler.h"

namespace YORB::Ulka::Engine::Cut::Scheduler {

IScheduleActor* CutLeaf::ResolveActor(const std::uint8_t* reference) const {
  if (scheduler_ == nullptr || reference == nullptr) return nullptr;
  const std::uint32_t r = CutData::U32(reference);
  if ((r & kByGameId) != 0 && scheduler_->GetKind() == Scheduler::kPlainKind) {
    IScheduleActor* first = scheduler_->GetActor(0);
    const ActorContainer* actors = scheduler_->GetActorContainer();
    if (first != nullptr && first->HasGameId() && actors != nullptr)
      return actors->FindByGameId((r >> kGameIdShift) & kGameIdMask);
  }
  return scheduler_->GetActor(static_cast<std::int64_t>(r & kIndexMask));
}

std::uint32_t CutLeaf::ResolveAttachment(const std::uint8_t* reference, std::int32_t) {
  IScheduleActor* actor = ResolveActor(reference);
  if (actor == nullptr) return 0;
  ClipListenerHolderContainer* holders = scheduler_->GetListenerHolders();
  ListenerHolderObject* holder = holders != nullptr ? holders->GetObject(kHolderName) : nullptr;
  if (holder == nullptr) return 0;
  return holder->GetEffectOwnerId(scheduler_, actor, reinterpret_cast<std::intptr_t>(reference));
}

}  // namespace YORB::Ulka::Engine::Cut::Scheduler
