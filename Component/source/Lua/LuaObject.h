#pragma once

#include "Component/source/Lua/LgeBase.h"

namespace Component::Lua::GameEngine {

class ControlInstance;

// A native object that scripts address by name: knows the record the
// engine keeps for it (null until the engine binds it).
class LuaObject : public LgeBase {
 public:
  virtual ~LuaObject() = default;
  ControlInstance* GetInstance() const { return instance_; }
  void SetInstance(ControlInstance* instance) { instance_ = instance; }

 private:
  ControlInstance* instance_ = nullptr;
};

}  // namespace Component::Lua::GameEngine
