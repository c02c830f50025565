#pragma once

// The class names of the character clips, in the order the clip catalog
// lists them: what the cut files name and the registry finds.

#include <cstddef>
#include <iterator>

namespace Application::Scene::Cut::Clip {

inline constexpr const char* kCharacterClipClassNames[] = {
    "TalmereSetPosClip",
    "TalmereShowHideClip",
    "TalmereIKTargetLimitClip",
    "TalmerePhysicsEnableDrawClip",
    "TalmereScaleClip",
    "TalmereCharaShapeAnimeClip",
    "TalmereCharaNodeGroupMaskClip",
    "TalmereCharaVisualClip",
    "TalmereCharaActorClassIdClip",
    "TalmereCharaColorFadeClip",
    "TalmereCharaAttrShowHideClip",
    "TalmereCharaShadowOnOffClip",
    "TalmereLightActorClip",
    "TalmereFacialBlinkClip",
    "TalmereFacialLipSyncClip",
    "TalmereFacialIgnoreBlinkClip",
    "TalmereFacialIgnoreLipSyncClip",
    "TalmereFacialPoseForSchClip",
    "TalmereFacialPoseForMccClip",
    "TalmereAutoWaveStartClip",
    "TalmereAutoWaveEndClip",
    "TalmereMccStopAndAutoWaveClip",
    "TalmereNqActionStartClip",
    "TalmereNqActionEndClip",
    "TalmereActionSelectClip",
    "TalmereActionSelectAttackClip",
    "TalmereActionSelectDamageMccClip",
    "TalmereActionSubStatusSchKickClip",
    "TalmereActionMainStatusDummyClip",
    "TalmereClientMoveStopClip",
    "TalmereServerMoveStopClip",
    "TalmereCharaActionSoundClip",
    "TalmereWeaponAutoConstClip",
    "TalmereWeaponAutoScaleClip",
    "TalmereWeaponAnimationClip",
    "TalmereGetActorNumberClip",
    "TalmereGetActorCategoryClip",
    "TalmereReturnRegisterClip",
    "TalmerePendingStopClip",
    "TalmereCastResultClip",
    "TalmereChantSyncClip",
    "TalmereCancelChantSyncClip",
    "TalmereTargetSchClip",
    "TalmereCasterSchClip",
    "TalmereCasterManagedSchClip",
    "TalmereActionClip",
    "TalmereEffectClip",
    "TalmereEffectEndClip",
    "TalmereEffectAtoBClip",
    "TalmerePutActionLogClip",
};
inline constexpr std::size_t kCharacterClipClassCount = std::size(kCharacterClipClassNames);

}  // namespace Application::Scene::Cut::Clip
