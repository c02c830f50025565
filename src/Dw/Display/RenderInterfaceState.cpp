#include "src/Dw/Display/RenderInterfaceState.h"

#include "src/Dw/Display/Display.h"
#include "src/Dw/Display/ImmediateLayer.h"
#include "src/Dw/Display/RenderScene.h"
#include "src/Dw/Display/RenderStateSetters.h"
#include "src/Dw/Display/Stereo.h"
#include "src/Dw/Threading/FrameServices.h"

namespace YORB::Ulka::Engine::Dw::RenderInterface {

void RenderInterfaceState::Reset() {
  GRC::SetStereoEnabled(false);
  GRC::SetPerfHudSearch(false);
  GRC::SetFrameSync(true);
  GRC::SetSystemFlag(false);
  GRC::SetDeviceUnready(false);
  SetNvApi(nullptr);
  GRC::GetImmediateState() = ImmediateState{};
  RenderTargetSet::Current() = RenderTargetSet{};
  GRC::ResetLayerTag();
  GRC::GetExtraStateRecords() = ExtraStateRecords{};
}

}  // namespace YORB::Ulka::Engine::Dw::RenderInterface
