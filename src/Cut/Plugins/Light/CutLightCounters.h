#pragma once

#include <cstdint>

namespace YORB::Ulka::Engine::Cut::Plugins {

// The four process-wide cut-light counters, shared with the cut tool's
// player control: each is raised while a counted cut light exists. The
// renderer adds the draw environment's own light set only while the fourth
// is 0. Scene thread only.
class CutLightCounters {
 public:
  static constexpr int kCount = 4;
  static void RaiseAll();
  // Lowers each counter that is above 0.
  static void LowerAll();
  static std::int32_t Get(int index);
  static void Reset();
};

// The draw system's environment light-set switch. A cut light passes
// kSuppress when it is added and kRestore when it goes, so whatever the
// renderer counts rises while a cut light exists. The renderer (or the
// application) installs the handler; without one the switch does nothing.
enum class LightSetSwitch : std::int32_t { kSuppress = 0, kRestore = 1 };
using LightSetSwitchHandler = void (*)(LightSetSwitch value);
void SetLightSetSwitchHandler(LightSetSwitchHandler handler);
void SwitchEnvironmentLightSet(LightSetSwitch value);

}  // namespace YORB::Ulka::Engine::Cut::Plugins
