#pragma once

// The physics library's base interfaces that the engine implements: its
// message handler, its debug renderer and the base of the objects it
// allocates through its allocator. They are the library's own declarations.

#include "src/Dramo/Base/Allocatable.h"
#include "src/Dramo/Base/DebugRenderable.h"
#include "src/Dramo/Base/Messages.h"
#include "src/Memory/PhysicsMemoryAllocator.h"
