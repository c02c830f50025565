#pragma once

#include <cstddef>
#include <cstdint>

#include "src/Dramo/Controller/PhysicsInstance.h"

// Attaches every entry of a physics data image to a physics instance.

namespace YORB::Ulka::Engine::Dramo::Controller {

// Checks the image (converting a foreign-order one in place), then gives each
// entry a slot (a free one among the slots that existed before the call, the
// search never going back, else a new one at the end), creates its
// sub-instance (in placement when it serves and has room) and fades it in
// and blends it in when the entry is active at start, out otherwise. store
// null: the default compaction memory. False for a refused image.
bool AddDrfToInstance(PhysicsInstance* instance, std::uint8_t* image, std::size_t size,
                      CompactionMemory* store, PhysicsArena* placement);

}  // namespace YORB::Ulka::Engine::Dramo::Controller
