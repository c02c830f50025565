#include "src/Cut/Plugins/Listeners/HolderAccess.h"

namespace YORB::Ulka::Engine::Cut::Plugins {

std::int32_t TicksPerFrame(const Scheduler::ClipParameter& parameter) {
  const std::int32_t ticks = parameter.GetTicksPerFrame();
  return ticks > 0 ? ticks : 1;
}

}  // namespace YORB::Ulka::Engine::Cut::Plugins
