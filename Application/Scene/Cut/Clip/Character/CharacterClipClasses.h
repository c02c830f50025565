#pragma once

// The character clip classes for the application's class catalog; the
// registration plan puts each under its name in the registries it names
// (the set-position, show/hide, IK limit, physics draw, shadow and action
// clips in the place of the engine's classes of those names). The
// application's effect clip is not listed yet: it makes no effect for a
// cut actor without a scene actor, which is where the sample cuts put
// their effects.

#include "Application/Scene/Cut/Clip/Character/ActionClips.h"
#include "Application/Scene/Cut/Clip/Character/ActionEffectClips.h"
#include "Application/Scene/Cut/Clip/Character/AppearanceClips.h"
#include "Application/Scene/Cut/Clip/Character/CharacterPlacementClips.h"
#include "Application/Scene/Cut/Clip/Character/FacialClips.h"
#include "Application/Scene/Cut/Clip/Character/QueryClips.h"
#include "Application/Scene/Cut/Clip/Character/ScheduleClips.h"

// Entries of the catalog's table (TALMERE_CLIP_CLASS makes one).
#define TALMERE_CHARACTER_CLIP_CLASSES(TALMERE_CLIP_CLASS)                                                 \
  TALMERE_CLIP_CLASS(TalmereSetPosClip), TALMERE_CLIP_CLASS(TalmereShowHideClip),                          \
      TALMERE_CLIP_CLASS(TalmereIKTargetLimitClip), TALMERE_CLIP_CLASS(TalmerePhysicsEnableDrawClip),      \
      TALMERE_CLIP_CLASS(TalmereScaleClip), TALMERE_CLIP_CLASS(TalmereCharaShapeAnimeClip),                \
      TALMERE_CLIP_CLASS(TalmereCharaNodeGroupMaskClip), TALMERE_CLIP_CLASS(TalmereCharaVisualClip),       \
      TALMERE_CLIP_CLASS(TalmereCharaActorClassIdClip), TALMERE_CLIP_CLASS(TalmereCharaColorFadeClip),     \
      TALMERE_CLIP_CLASS(TalmereCharaAttrShowHideClip), TALMERE_CLIP_CLASS(TalmereCharaShadowOnOffClip),   \
      TALMERE_CLIP_CLASS(TalmereLightActorClip), TALMERE_CLIP_CLASS(TalmereFacialBlinkClip),               \
      TALMERE_CLIP_CLASS(TalmereFacialLipSyncClip), TALMERE_CLIP_CLASS(TalmereFacialIgnoreBlinkClip),      \
      TALMERE_CLIP_CLASS(TalmereFacialIgnoreLipSyncClip), TALMERE_CLIP_CLASS(TalmereFacialPoseForSchClip), \
      TALMERE_CLIP_CLASS(TalmereFacialPoseForMccClip), TALMERE_CLIP_CLASS(TalmereAutoWaveStartClip),       \
      TALMERE_CLIP_CLASS(TalmereAutoWaveEndClip), TALMERE_CLIP_CLASS(TalmereMccStopAndAutoWaveClip),       \
      TALMERE_CLIP_CLASS(TalmereNqActionStartClip), TALMERE_CLIP_CLASS(TalmereNqActionEndClip),            \
      TALMERE_CLIP_CLASS(TalmereActionSelectClip), TALMERE_CLIP_CLASS(TalmereActionSelectAttackClip),      \
      TALMERE_CLIP_CLASS(TalmereActionSelectDamageMccClip),                                                \
      TALMERE_CLIP_CLASS(TalmereActionSubStatusSchKickClip),                                               \
      TALMERE_CLIP_CLASS(TalmereActionMainStatusDummyClip), TALMERE_CLIP_CLASS(TalmereClientMoveStopClip), \
      TALMERE_CLIP_CLASS(TalmereServerMoveStopClip), TALMERE_CLIP_CLASS(TalmereCharaActionSoundClip),      \
      TALMERE_CLIP_CLASS(TalmereWeaponAutoConstClip), TALMERE_CLIP_CLASS(TalmereWeaponAutoScaleClip),      \
      TALMERE_CLIP_CLASS(TalmereWeaponAnimationClip), TALMERE_CLIP_CLASS(TalmereGetActorNumberClip),       \
      TALMERE_CLIP_CLASS(TalmereGetActorCategoryClip), TALMERE_CLIP_CLASS(TalmereReturnRegisterClip),      \
      TALMERE_CLIP_CLASS(TalmerePendingStopClip), TALMERE_CLIP_CLASS(TalmereCastResultClip),               \
      TALMERE_CLIP_CLASS(TalmereChantSyncClip), TALMERE_CLIP_CLASS(TalmereCancelChantSyncClip),            \
      TALMERE_CLIP_CLASS(TalmereTargetSchClip), TALMERE_CLIP_CLASS(TalmereCasterSchClip),                  \
      TALMERE_CLIP_CLASS(TalmereCasterManagedSchClip), TALMERE_CLIP_CLASS(TalmereActionClip),              \
      TALMERE_CLIP_CLASS(TalmereEffectClip), TALMERE_CLIP_CLASS(TalmereEffectEndClip),                     \
      TALMERE_CLIP_CLASS(TalmereEffectAtoBClip), TALMERE_CLIP_CLASS(TalmerePutActionLogClip)
