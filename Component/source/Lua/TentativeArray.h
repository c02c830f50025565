#pragma once

#include "Component/source/Lua/LuaControl.h"

namespace Component::Lua::GameEngine {

class ControlInstance;
class LuaState;

// A control that stands for an array of tentative controls made one at a
// time: scripts index the array, and only the element read last is alive.
class LuaManyTentativeControlCreator : public LuaControlBase {
 public:
  virtual int GetCount() = 0;
  // Makes the tentative control of element i (0-based); answers its record.
  virtual ControlInstance* CreateElement(int i) = 0;
};

// What the array's userdata points to.
struct TentativeArrayCursor {
  LuaManyTentativeControlCreator* creator;
  int index;  // element made last, 1-based; 0: none
  ControlInstance* element;
};

// Pushes the lazy array over the creator (owned from here on): an empty
// table for no elements (the creator is deleted), else a userdata whose
// metatable makes the elements on demand.
void PushTentativeArray(LuaState& state, LuaManyTentativeControlCreator* creator);

}  // namespace Component::Lua::GameEngine
