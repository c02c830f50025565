#pragma once

#include <cstdint>

#include "Component/source/Lua/IndividualIndex.h"
#include "Component/source/Lua/StringPool.h"
#include "Component/source/Lua/TentativeHandle.h"
#include "Component/source/Lua/Work/Memory/WorkArea.h"

struct lua_State;

namespace Component::Lua::GameEngine {
class WorkHandle;
}

namespace Component::Lua::GameEngine::Work {

namespace Memory {
class SyncActorEngine;
}

// Where a reference variable's release happens: names for the notices the
// engine reports about tentative controls.
struct ReferencePlace {
  InternedString workName;
  InternedString ownerName;
  WorkArea area = kSaveArea;
  InternedString variableName;
};

// How actor and member variables turn controls into the indexes and ids
// they store and back: the engine's control lookups. Without one (tools,
// fuzzing) the variables keep their bytes and read nil.
class WorkReferences {
 public:
  virtual ~WorkReferences() = default;

  // The control at valueIndex, accepted for an actor variable of the
  // handle's holder: its index (the holder or the index table takes its
  // reference). False when the value is no control or the control may not
  // be stored (reported); nothing is taken then.
  virtual bool TakeActor(const WorkHandle& handle, lua_State* L, int valueIndex, IndividualIndex stored,
                         IndividualIndex& out) = 0;
  // Lets go of what TakeActor took for index. With a place (a release of
  // the whole variable, not a reassignment) tentative releases are reported.
  virtual void ReleaseActor(const WorkHandle& handle, IndividualIndex index, const ReferencePlace* place) = 0;
  // Pushes the control of the index (the engine's nil control when it is
  // gone or inactive).
  virtual void PushActor(const WorkHandle& handle, lua_State* L, IndividualIndex index) = 0;
  // Makes sure the control of a stored client index exists or is loading.
  virtual void RestoreActor(IndividualIndex index) = 0;

  // The id a member variable of the control self stores for the value at
  // valueIndex (a tentative handle or a control); false for anything else.
  virtual bool MemberIdOf(IndividualIndex self, lua_State* L, int valueIndex, TentativeId& out) = 0;
  // Pushes what the id stands for to the control self: its control, or a
  // tentative handle.
  virtual void PushMember(IndividualIndex self, lua_State* L, const TentativeId& id) = 0;

  // What synchronised actor variables' writers ask of the engine (null:
  // they get no writers).
  virtual Memory::SyncActorEngine* SyncActors() { return nullptr; }
};

}  // namespace Component::Lua::GameEngine::Work
