#pragma once

// Every base-object kind with behaviour of its own, for the creators.

#include "src/Lay/Library/Kinds/AttributeKind.h"
#include "src/Lay/Library/Kinds/BoxKinds.h"
#include "src/Lay/Library/Kinds/DrawEnvKinds.h"
#include "src/Lay/Library/Kinds/EffectKind.h"
#include "src/Lay/Library/Kinds/EnemyPathKind.h"
#include "src/Lay/Library/Kinds/LightKind.h"
#include "src/Lay/Library/Kinds/MarkerKinds.h"
#include "src/Lay/Library/Kinds/ModelKinds.h"
#include "src/Lay/Library/Kinds/OcclusionKind.h"
#include "src/Lay/Library/Kinds/ScreenEnvKind.h"
#include "src/Lay/Library/Kinds/SoundEmitterKind.h"
#include "src/Lay/Library/Kinds/TimeLineKind.h"
