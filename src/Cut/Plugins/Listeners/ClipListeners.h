#pragma once

// A clip's way to the listeners of its set: null when the clip has no set
// or the set has no such listener. One definition of each accessor lives in
// HolderAccess.h; this header stays for the clips that include it by name.

#include "src/Cut/Plugins/Listeners/HolderAccess.h"
