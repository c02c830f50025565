#include "src/Dw/RenderInterfaceState.h"

#include "src/Dw/Display.h"
#include "src/Dw/FrameServices.h"
#include "src/Dw/ImmediateLayer.h"
#include "src/Dw/RenderScene.h"
#include "src/Dw/RenderStateSetters.h"
#include "src/Dw/Stereo.h"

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
