#pragma once

// The class names of every clip kind the cut fuzz harness registers, in a
// fixed order: the clip-records target and its seeds pick a kind by its
// position here.

#include <cstddef>
#include <string_view>

namespace FuzzCut {

inline constexpr const char* kClipKinds[] = {
    // Built-in and register clips.
    "IfClip", "NumberClip", "StringClip", "CalculateRegisterClip", "GetNumberRegisterClip",
    "SetNumberRegisterClip", "GetStringRegisterClip", "SetStringRegisterClip",
    // Sub-schedule clips.
    "ActionClip", "ScheduleClip", "StartSubScheduleClip", "EndSubScheduleClip", "ScheduleActorClip", "MotionClip",
    "MotionCommandClip", "MotionEndBlendClip", "MotionLabelClip",
    // Library clips.
    "LoadClip", "UnloadClip", "CreateModelClip", "DeleteModelClip", "ShowHideClip", "KillClip", "LightAddClip",
    "SEClip", "TextLabelClip", "FadeScreenClip", "RandomClip", "GetNumberClip", "GetStringClip", "SendMessageClip",
    "DepthOfFieldClip", "GlareClip", "LatitudeClip", "BlurClip", "ColorCorrectionClip", "VolumetricLightClip",
    "LUTColorCorrectionClip", "FogClip", "CrossFadeClip", "ShadowClip", "ShadowDirectionClip", "ShadowOnOffClip",
    "IndividualShadowClip", "CullingOnOffClip", "ClippingClip", "PhysicsEnableClip", "PhysicsEnableDrawClip",
    "PhysicsCollectEnableClip", "PhysicsPauseClip", "PhysicsResetClip", "IKTargetClip", "IKTargetLimitClip",
    "PushPopClip", "SetGlobalPosClip", "ConstrainClip", "UnconstrainClip", "RootMoveClip", "BGActionClip",
    "WindClip", "BGMStopClip", "BGMVolumeClip", "SEVolumeClip", "FootSeOnOffClip", "SwitchCameraClip",
    "EffectTurnOffClip", "SelectSkipClip", "StopSkipClip", "MotionClip_",
    // Scene clips.
    "CameraClip", "LocalCameraClip", "ClipSyncClip", "FrameSyncClip", "BindActorClip", "UnbindActorClip",
    "EffectClip", "TransformClip", "FogParamClip", "LightClip", "SetPosClip", "MovePosClip", "AutoMoveClip",
    // Layout variants.
    "SpotLightClip", "PointLightClip", "DirectionalLightClip", "AmbientLightClip", "WindParamClip", "EnvMapClip"};
inline constexpr std::size_t kClipKindCount = sizeof(kClipKinds) / sizeof(kClipKinds[0]);

// Position of a kind, or kClipKindCount.
inline std::size_t ClipKindIndex(std::string_view name) {
  for (std::size_t i = 0; i < kClipKindCount; ++i)
    if (name == kClipKinds[i]) return i;
  return kClipKindCount;
}

}  // namespace FuzzCut
