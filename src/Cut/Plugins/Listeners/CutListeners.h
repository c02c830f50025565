#pragma once

// Every cut listener interface and the holder that gives a clip its set.

#include "src/Cut/Plugins/Listeners/ClipListenerHolder.h"
#include "src/Cut/Plugins/Listeners/ICutBGListener.h"
#include "src/Cut/Plugins/Listeners/ICutCameraListener.h"
#include "src/Cut/Plugins/Listeners/ICutCharacterListener.h"
#include "src/Cut/Plugins/Listeners/ICutDrawEnvListener.h"
#include "src/Cut/Plugins/Listeners/ICutEffectListener.h"
#include "src/Cut/Plugins/Listeners/ICutLightEnvListener.h"
#include "src/Cut/Plugins/Listeners/ICutLightListener.h"
#include "src/Cut/Plugins/Listeners/ICutMotionListener.h"
#include "src/Cut/Plugins/Listeners/ICutPackListener.h"
#include "src/Cut/Plugins/Listeners/ICutPostEffectListener.h"
#include "src/Cut/Plugins/Listeners/ICutResourceListener.h"
#include "src/Cut/Plugins/Listeners/ICutScheduleListener.h"
#include "src/Cut/Plugins/Listeners/ICutSoundListener.h"
