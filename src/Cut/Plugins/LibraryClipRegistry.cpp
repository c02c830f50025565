#include "src/Cut/Plugins/LibraryClipRegistry.h"

#include "src/Cut/Plugins/LightAddClip.h"
#include "src/Cut/Plugins/MessageValueClips.h"
#include "src/Cut/Plugins/ObjectClips.h"
#include "src/Cut/Plugins/PhysicsClips.h"
#include "src/Cut/Plugins/PlacementClips.h"
#include "src/Cut/Plugins/PostEffectClips.h"
#include "src/Cut/Plugins/ShadowClips.h"
#include "src/Cut/Plugins/SoundControlClips.h"
#include "src/Cut/Plugins/SoundEffectClip.h"
#include "src/Cut/Plugins/WindClips.h"

namespace YORB::Ulka::Engine::Cut::Plugins {

namespace {
template <class... Clips>
void RegisterAll(Scheduler::ClipFactory& registry) {
  (registry.Regist(Clips::kName, &Scheduler::CreateClip<Clips>), ...);
}
}  // namespace

void RegisterLibraryClips(Scheduler::ClipFactory& registry) {
  RegisterAll<LoadClip, UnloadClip, CreateModelClip, DeleteModelClip, ShowHideClip, KillClip, LightAddClip>(registry);
  RegisterAll<SEClip, TextLabelClip, FadeScreenClip, RandomClip, GetNumberClip, GetStringClip, SendMessageClip>(
      registry);
  RegisterAll<DepthOfFieldClip, GlareClip, LatitudeClip, BlurClip, ColorCorrectionClip, VolumetricLightClip,
              LUTColorCorrectionClip, FogClip, CrossFadeClip>(registry);
  RegisterAll<ShadowClip, ShadowDirectionClip, ShadowOnOffClip, IndividualShadowClip, CullingOnOffClip, ClippingClip>(
      registry);
  RegisterAll<PhysicsEnableClip, PhysicsEnableDrawClip, PhysicsCollectEnableClip, PhysicsPauseClip, PhysicsResetClip,
              IKTargetClip, IKTargetLimitClip>(registry);
  RegisterAll<PushPopClip, SetGlobalPosClip, ConstrainClip, UnconstrainClip, RootMoveClip, BGActionClip>(registry);
  RegisterAll<WindClip>(registry);
  RegisterAll<BGMStopClip, BGMVolumeClip, SEVolumeClip, FootSeOnOffClip, SwitchCameraClip, EffectTurnOffClip,
              SelectSkipClip, StopSkipClip, MotionClip_>(registry);
}

}  // namespace YORB::Ulka::Engine::Cut::Plugins
