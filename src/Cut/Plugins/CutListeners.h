#pragma once

// Every cut listener interface and the holder that gives a clip its set.

#include "src/Cut/Plugins/ClipListenerHolder.h"
#include "src/Cut/Plugins/CutBGListener.h"
#include "src/Cut/Plugins/CutCameraListener.h"
#include "src/Cut/Plugins/CutCharacterListener.h"
#include "src/Cut/Plugins/CutDrawEnvListener.h"
#include "src/Cut/Plugins/CutEffectListener.h"
#include "src/Cut/Plugins/CutLightEnvListener.h"
#include "src/Cut/Plugins/CutLightListener.h"
#include "src/Cut/Plugins/CutMotionListener.h"
#include "src/Cut/Plugins/CutPackListener.h"
#include "src/Cut/Plugins/CutPostEffectListener.h"
#include "src/Cut/Plugins/CutScheduleListener.h"
#include "src/Cut/Plugins/CutSoundListener.h"
