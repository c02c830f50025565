#include "src/Cut/Plugins/CutLeaf.h"

#include "src/Cut/Plugins/ClipListenerHolder.h"
#include "src/Cut/Plugins/CutEffectListener.h"
#include "src/Cut/Scheduler/ActorContainer.h"
#include "src/Cut/Scheduler/ClipListenerHolderContainer.h"
#include "src/Cut/Scheduler/CutDataFormat.h"
#include "src/Cut/Scheduler/Scheduler.h"

namespace YORB::Ulka::Engine::Cut::Plugins {

Scheduler::IScheduleActor* CutLeaf::ResolveActor(const std::uint8_t* reference) const {
  if (scheduler_ == nullptr || reference == nullptr) return nullptr;
  const std::uint32_t r = Scheduler::CutData::U32(reference);
  if ((r & kByGameId) != 0 && scheduler_->GetKind() == Scheduler::Scheduler::kPlainKind) {
    Scheduler::IScheduleActor* first = scheduler_->GetActor(0);
    const Scheduler::ActorContainer* actors = scheduler_->GetActorContainer();
    if (first != nullptr && first->HasGameId() && actors != nullptr)
      return actors->FindByGameId((r >> kGameIdShift) & kGameIdMask);
  }
  return scheduler_->GetActor(static_cast<std::int64_t>(r & kIndexMask));
}

std::uint32_t CutLeaf::ResolveOwnerId(const std::uint8_t* reference) const {
  Scheduler::IScheduleActor* actor = ResolveActor(reference);
  if (actor == nullptr) return 0;
  Scheduler::ClipListenerHolderContainer* holders = scheduler_->GetListenerHolders();
  IClipListenerHolder* holder = holders != nullptr ? holders->Get(kHolderName) : nullptr;
  ICutEffectListener* effects = holder != nullptr ? holder->GetEffectListener() : nullptr;
  if (effects == nullptr) return 0;
  return effects->GetEffectOwnerId(scheduler_, actor, reinterpret_cast<std::intptr_t>(reference));
}

}  // namespace YORB::Ulka::Engine::Cut::Plugins
