#pragma once

#include <cstdint>

#include "src/Dramo/Controller/BaseInstance.h"
#include "src/Dramo/Controller/PhysicsInstance.h"
#include "src/Dramo/IK/IKRaycast.h"

// How a physics instance makes the sub-instance of an IK entry (kind 7)
// without knowing the IK module: placed in the arena when one is given and
// serving (then marked arena-allocated), else from the physics allocator;
// null when there is no memory. The caller destroys it as any sub-instance
// (delete, or only the destructor for an arena-allocated one).

namespace YORB::Ulka::Engine::Dramo::Controller::IK {

Misc::BaseInstance* CreateIKInstance(PhysicsInstance* owner, JointProxy* joints,
                                     IKDynamics::IIKRaycast* raycaster, const void* record,
                                     CompactionMemory* memory, PhysicsArena* arena,
                                     const std::uint32_t* systemFlags);

// The same as a plain function pointer, for a factory table in the caller.
using IKInstanceFactory = Misc::BaseInstance* (*)(PhysicsInstance*, JointProxy*, IKDynamics::IIKRaycast*,
                                                  const void*, CompactionMemory*, PhysicsArena*,
                                                  const std::uint32_t*);

}  // namespace YORB::Ulka::Engine::Dramo::Controller::IK
