#pragma once

#include <cstddef>
#include <cstdint>

#include "src/Dramo/Controller/BaseInstance.h"
#include "src/Dramo/Controller/PhysicsInstance.h"
#include "src/Dramo/Controller/WorldPhysics.h"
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

// The same in the form the world's physics system takes as its IK factory
// (owner by reference, the record with its byte size, the ray caster last). The
// system's step switch is not reachable through it: set it on the instance.
Misc::BaseInstance* CreateIKSubInstance(PhysicsInstance& owner, const std::uint8_t* record,
                                        std::size_t recordBytes, CompactionMemory* memory,
                                        PhysicsArena* arena, IIKRaycast* raycast);

// Makes the world's physics system create IK sub-instances for kind-7 entries
// through CreateIKSubInstance.
void RegisterIKInstances(WorldPhysics& world);

// The first form as a plain function pointer, for a factory table in the caller.
using IKInstanceFactory = Misc::BaseInstance* (*)(PhysicsInstance*, JointProxy*, IKDynamics::IIKRaycast*,
                                                  const void*, CompactionMemory*, PhysicsArena*,
                                                  const std::uint32_t*);

}  // namespace YORB::Ulka::Engine::Dramo::Controller::IK
