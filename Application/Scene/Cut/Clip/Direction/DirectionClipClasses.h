#pragma once

// The direction clip classes for the application's class catalog; a class
// listed here becomes registered under its class name.

#include "Application/Scene/Cut/Clip/Direction/CharacterClips.h"
#include "Application/Scene/Cut/Clip/Direction/ContentClips.h"
#include "Application/Scene/Cut/Clip/Direction/CurveClips.h"
#include "Application/Scene/Cut/Clip/Direction/MotionClip.h"
#include "Application/Scene/Cut/Clip/Direction/ScreenClips.h"
#include "Application/Scene/Cut/Clip/Direction/SoundClips.h"

// Entries of the catalog's table (TALMERE_CLIP_CLASS makes one).
#define TALMERE_DIRECTION_CLIP_CLASSES(TALMERE_CLIP_CLASS)                                            \
  TALMERE_CLIP_CLASS(TalmereTurnClip), TALMERE_CLIP_CLASS(TalmereLoadPackClip),                       \
      TALMERE_CLIP_CLASS(TalmerePreviewSetupClip), TALMERE_CLIP_CLASS(TalmereMesClip),                \
      TALMERE_CLIP_CLASS(TalmereCaptionClip), TALMERE_CLIP_CLASS(TalmereAskClip),                     \
      TALMERE_CLIP_CLASS(Talmere2DMapClip), TALMERE_CLIP_CLASS(TalmereQuestInfoClip),                 \
      TALMERE_CLIP_CLASS(TalmereEquipConstrainClip), TALMERE_CLIP_CLASS(TalmereEquipUnconstrainClip), \
      TALMERE_CLIP_CLASS(TalmereEquipShowHideClip), TALMERE_CLIP_CLASS(TalmereEquipScaleClip),        \
      TALMERE_CLIP_CLASS(TalmereBlackFadeClip), TALMERE_CLIP_CLASS(TalmereMapCollisionOnOffClip),     \
      TALMERE_CLIP_CLASS(TalmereModelScaleClip), TALMERE_CLIP_CLASS(TalmereCameraClipOnOffClip),      \
      TALMERE_CLIP_CLASS(TalmereCameraNearFarClip), TALMERE_CLIP_CLASS(TalmereSoundClip),             \
      TALMERE_CLIP_CLASS(TalmereSoundVolumeClip), TALMERE_CLIP_CLASS(TalmereSoundPauseClip),          \
      TALMERE_CLIP_CLASS(TalmereBgmClip), TALMERE_CLIP_CLASS(TalmereActorSoundClip),                  \
      TALMERE_CLIP_CLASS(TalmereFootstepOnOffClip), TALMERE_CLIP_CLASS(TalmereFootstepTriggerClip),   \
      TALMERE_CLIP_CLASS(TalmereFootstepLoopTriggerClip), TALMERE_CLIP_CLASS(TalmereNqIdleSetClip),   \
      TALMERE_CLIP_CLASS(TalmereNqMotionBlendOnOffClip), TALMERE_CLIP_CLASS(TalmereActionCallClip),   \
      TALMERE_CLIP_CLASS(TalmereStatusCallClip), TALMERE_CLIP_CLASS(TalmereShadowLocalAABBClip),      \
      TALMERE_CLIP_CLASS(TalmereAutoMoveClip), TALMERE_CLIP_CLASS(TalmereCameraOffsetClip),           \
      TALMERE_CLIP_CLASS(TalmereMotionClip)
