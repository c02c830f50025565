#include "Application/Scene/Cut/Clip/Base/BaseTalmereParameter.h"

namespace Application::Scene::Cut::Register {

void StoreScheduleParameter(YORB::Ulka::Engine::Cut::Scheduler::ScheduleRegister& registers,
                            BaseTalmereParameter* record) {
  registers.SetParameter(record);
}

BaseTalmereParameter* LoadScheduleParameter(
    const YORB::Ulka::Engine::Cut::Scheduler::ScheduleRegister& registers) {
  // A record of another kind (not the application's) reads as none.
  return dynamic_cast<BaseTalmereParameter*>(registers.GetParameter());
}

}  // namespace Application::Scene::Cut::Register
