#pragma once

#include <cstdint>

#include "Component/source/Lua/IndividualIndex.h"
#include "Component/source/Lua/LuaGameEngine.h"
#include "Component/source/Lua/LuaObject.h"
#include "Component/source/Lua/TentativeHandle.h"

namespace Component::Lua::GameEngine {

class ControlInstance;
class LuaGameEngineImpl;
class LuaThread;

// What a control's method registration works in.
struct RegistrationContext {
  LuaGameEngine engine;
  ControlInstance* instance;
};

// The engine's view of a control: the operations it calls on the client's
// control classes, with the defaults the client overrides.
class LuaControlBase : public LuaObject {
 public:
  virtual void RegisterMethods(const RegistrationContext& context) = 0;
  // A limit of script threads (-1: none); reported when passed, not enforced.
  virtual int GetMaxThreads() { return -1; }
  virtual bool IsLoopReady(LuaGameEngine) { return true; }
  virtual void OnThreadCallStarting(LuaGameEngine, LuaThread*) {}
  virtual void OnThreadCallsEnded(LuaGameEngine, LuaThread*) {}
  virtual void OnThreadTerminated(LuaGameEngine, LuaThread*) {}
  virtual void OnThreadReleased(LuaGameEngine, LuaThread*) {}
  virtual void OnThreadReleasedAtClose(LuaGameEngine, LuaThread*) {}
  // A new object of the same class, owned by the caller.
  virtual LuaObject* CreateInstance() = 0;
  virtual void OnRegistered(LuaGameEngine engine, const IndividualIndex& index) = 0;
  virtual void Update(LuaGameEngine, const IndividualIndex&) {}
  virtual void OnFinalize(LuaGameEngine, const IndividualIndex&) {}
  // A limit of instances of this class (-1: none); reported, not enforced.
  virtual int GetMaxInstances() { return -1; }
  virtual bool UsesDefaultLoop() { return true; }
  virtual void OnWorkReferenced(LuaGameEngine) {}
  virtual void OnActivated(LuaGameEngine) {}
};

// The mix-in of controls whose instances stand for things known by an
// 8-byte id (groups, items), made on demand.
class LuaTentativeControlBase : public LgeBase {
 public:
  virtual ~LuaTentativeControlBase() = default;
  virtual void OnIndexReleased(LuaGameEngine) {}
  virtual void OnIndexFreed(LuaGameEngine engine) = 0;
  // True keeps the instance when the engine would release it.
  virtual bool IsInUse(LuaGameEngine) { return true; }
  virtual bool IsHandleAlive(LuaGameEngine, const TentativeId&) { return true; }
  virtual void ToHandle(LuaGameEngine, const IndividualIndex&, TentativeId&) {}
  // The live object of an id; null gives the script a tentative handle.
  virtual LuaObject* ResolveHandle(LuaGameEngine, const TentativeId&) { return nullptr; }
};

// The marker of process-wide controls.
class LuaGlobalTentativeControlBase : public LgeBase {
 public:
  virtual ~LuaGlobalTentativeControlBase() = default;
};

}  // namespace Component::Lua::GameEngine
