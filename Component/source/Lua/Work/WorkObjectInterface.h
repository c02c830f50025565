#pragma once

#include <cstdint>
#include <utility>

#include "Component/source/Lua/LgeBase.h"
#include "Component/source/Lua/LuaControl.h"
#include "Component/source/Lua/Work/Memory/WorkArea.h"

namespace Component::Lua::GameEngine {

// The block of a class level's "_assignForChild" declaration in one area.
using AssignBlock = std::pair<std::uint32_t, std::uint32_t>;

// What a work holder asks of the work object of one class level of its
// control (the object that declares that level's variables).
class WorkObjectInterface : public LgeBase {
 public:
  virtual ~WorkObjectInterface() = default;
  // Every variable of the area lets go of the controls and timers it refers to.
  virtual void ReleaseReferences(LuaGameEngine engine, Work::WorkArea area) = 0;
  // Every synchronised variable swaps the byte order of its stored value.
  virtual void SwapByteOrder(LuaGameEngine engine) = 0;
  virtual AssignBlock GetAssignBlock(Work::WorkArea area) const = 0;
};

}  // namespace Component::Lua::GameEngine
