#include "src/Cut/Plugins/Listeners/ClipListenerHolder.h"

#include "src/Cut/Plugins/Listeners/ICutEffectListener.h"

namespace YORB::Ulka::Engine::Cut::Plugins {

std::uint32_t ClipListenerHolder::GetEffectOwnerId(Scheduler::Scheduler* scheduler,
                                                   Scheduler::IScheduleActor* actor, std::intptr_t value) {
  return effect != nullptr ? effect->GetEffectOwnerId(scheduler, actor, value) : 0;
}

}  // namespace YORB::Ulka::Engine::Cut::Plugins
