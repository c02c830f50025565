#include "src/Cut/Plugins/Light/CutLightCounters.h"

namespace YORB::Ulka::Engine::Cut::Plugins {

namespace {
std::int32_t g_counters[CutLightCounters::kCount] = {};
LightSetSwitchHandler g_switch = nullptr;
}  // namespace

void CutLightCounters::RaiseAll() {
  for (std::int32_t& counter : g_counters) ++counter;
}

void CutLightCounters::LowerAll() {
  for (std::int32_t& counter : g_counters)
    if (counter > 0) --counter;
}

std::int32_t CutLightCounters::Get(int index) {
  return index >= 0 && index < kCount ? g_counters[index] : 0;
}

void CutLightCounters::Reset() {
  for (std::int32_t& counter : g_counters) counter = 0;
}

void SetLightSetSwitchHandler(LightSetSwitchHandler handler) {
  g_switch = handler;
}

void SwitchEnvironmentLightSet(LightSetSwitch value) {
  if (g_switch != nullptr) g_switch(value);
}

}  // namespace YORB::Ulka::Engine::Cut::Plugins
