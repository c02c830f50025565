#pragma once

// The layout clip classes for the application's class catalog, in the
// registration plan's order; a class listed here becomes registered under
// its layout name (the four default-replacing clips erase the layout
// system's entry first).

#include "Application/Scene/Cut/Clip/Layout/LayEffectSoundClips.h"
#include "Application/Scene/Cut/Clip/Layout/TalmereEnvironmentClips.h"
#include "Application/Scene/Cut/Clip/Layout/TalmereFlowControlClips.h"
#include "Application/Scene/Cut/Clip/Layout/TalmereLightNodeClips.h"
#include "Application/Scene/Cut/Clip/Layout/TalmereLookAtClips.h"
#include "Application/Scene/Cut/Clip/Layout/TalmereMaterialClips.h"
#include "Application/Scene/Cut/Clip/Layout/TalmereSunMoonClips.h"

// Entries of the catalog's table (TALMERE_CLIP_CLASS makes one).
#define TALMERE_LAYOUT_CLIP_CLASSES(TALMERE_CLIP_CLASS)                                                    \
  TALMERE_CLIP_CLASS(LayTalmereMaterialClip), TALMERE_CLIP_CLASS(LayTalmereMaterial2Clip),                 \
      TALMERE_CLIP_CLASS(LayTalmereSunMoonClip), TALMERE_CLIP_CLASS(LayTalmereSunMoonChildClip),           \
      TALMERE_CLIP_CLASS(LayTalmereCallSchedulerClip), TALMERE_CLIP_CLASS(LayTalmereLoopOnOffClip),        \
      TALMERE_CLIP_CLASS(LayTalmereEffectLoopOnOffClip), TALMERE_CLIP_CLASS(LayTalmereEffectFadeOutClip),  \
      TALMERE_CLIP_CLASS(LayTalmereWaitEndClip), TALMERE_CLIP_CLASS(LayTalmereFogParamClip),               \
      TALMERE_CLIP_CLASS(LayTalmereScreenEnvGlareClip), TALMERE_CLIP_CLASS(LayTalmereCelestialSphereClip), \
      TALMERE_CLIP_CLASS(LayTalmereCelestialSphereExClip), TALMERE_CLIP_CLASS(LayTalmereExAlphaClip),      \
      TALMERE_CLIP_CLASS(LayTalmereVerticalFogClip), TALMERE_CLIP_CLASS(LayTalmereAmbientLightClip),       \
      TALMERE_CLIP_CLASS(LayTalmereDirectionalLightClip), TALMERE_CLIP_CLASS(LayTalmerePointLightClip),    \
      TALMERE_CLIP_CLASS(LayTalmereSpotLightClip), TALMERE_CLIP_CLASS(LayTalmereEnvSoundClip),             \
      TALMERE_CLIP_CLASS(LaySEClip), TALMERE_CLIP_CLASS(LaySEFadeOutClip), TALMERE_CLIP_CLASS(LayVFXClip), \
      TALMERE_CLIP_CLASS(TalmereLookAtClip), TALMERE_CLIP_CLASS(LayTalmereLookAtClip)
