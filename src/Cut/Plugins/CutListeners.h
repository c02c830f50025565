#pragma once

// Every cut listener interface and the holder that gives a clip its set.

#include "src/Cut/Plugins/ClipListenerHolder.h"
#include "src/Cut/Plugins/ICutBGListener.h"
#include "src/Cut/Plugins/ICutCameraListener.h"
#include "src/Cut/Plugins/ICutCharacterListener.h"
#include "src/Cut/Plugins/ICutDrawEnvListener.h"
#include "src/Cut/Plugins/ICutEffectListener.h"
#include "src/Cut/Plugins/ICutLightEnvListener.h"
#include "src/Cut/Plugins/ICutLightListener.h"
#include "src/Cut/Plugins/ICutMotionListener.h"
#include "src/Cut/Plugins/ICutPackListener.h"
#include "src/Cut/Plugins/ICutPostEffectListener.h"
#include "src/Cut/Plugins/ICutResourceListener.h"
#include "src/Cut/Plugins/ICutScheduleListener.h"
#include "src/Cut/Plugins/ICutSoundListener.h"
