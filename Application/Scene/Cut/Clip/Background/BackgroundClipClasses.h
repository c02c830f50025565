#pragma once

// The background clip classes for the application's class catalog, each
// registered under its own class name in the cut registry.

#include "Application/Scene/Cut/Clip/Background/CameraQuakeClip.h"
#include "Application/Scene/Cut/Clip/Background/PhysicsLookAtClips.h"
#include "Application/Scene/Cut/Clip/Background/TalmereBgClips.h"

// Entries of the catalog's table (TALMERE_CLIP_CLASS makes one).
#define TALMERE_BACKGROUND_CLIP_CLASSES(TALMERE_CLIP_CLASS)                                             \
  TALMERE_CLIP_CLASS(TalmereBgSetupClip), TALMERE_CLIP_CLASS(TalmereBgShowHideClip),                    \
      TALMERE_CLIP_CLASS(TalmereBgActionClip), TALMERE_CLIP_CLASS(TalmereBgFocusClip),                  \
      TALMERE_CLIP_CLASS(TalmereBgLoadClip), TALMERE_CLIP_CLASS(TalmereBgWeatherClip),                  \
      TALMERE_CLIP_CLASS(TalmereBgLightTargetClip), TALMERE_CLIP_CLASS(TalmereCameraQuakeClip),         \
      TALMERE_CLIP_CLASS(TalmerePhysicsLookAtClip), TALMERE_CLIP_CLASS(TalmerePhysicsIgnoreLookAtClip), \
      TALMERE_CLIP_CLASS(TalmereAttentionLookAtClip)
