#pragma once

// The owner of the render interface's process-wide state: the switches set
// before or between starts (stereo, frame sync, the system flag, the PerfHUD
// adapter search, the NvAPI source, the device-unready flag) and the records
// that outlive one start and finalisation (the immediate layer's state, the
// current render-target set, the layer tag, the extra render-state records).
// Each record keeps its accessor next to the code that uses it; this is the
// one place that knows them all and puts them back to a fresh process's values.

namespace YORB::Ulka::Engine::Dw::RenderInterface {

class RenderInterfaceState {
 public:
  // Back to the values of a fresh process. Only while the render interface
  // is finalised (tests call it between cases; the program starts fresh).
  static void Reset();
};

}  // namespace YORB::Ulka::Engine::Dw::RenderInterface
