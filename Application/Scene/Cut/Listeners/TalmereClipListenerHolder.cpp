#include "Application/Scene/Cut/Listeners/TalmereClipListenerHolder.h"
