#pragma once

#include <vector>

#include "Component/source/Lua/Work/WorkTimerSchedule.h"

namespace Component::Lua::GameEngine {
class LuaGameEngineImpl;
}

namespace Component::Lua::GameEngine::Work {

// Calls a control's timer function ("_onTimer" unless the engine names
// another) on the engine's main thread with the timer's names and 1-based
// indices after self. A control that is gone drops the entry; a dormant or
// uncallable one keeps it for a later tick.
class EngineTimerTarget : public TimerTarget {
 public:
  explicit EngineTimerTarget(LuaGameEngineImpl& engine) : engine_(&engine) {}
  Answer CallTimerFunction(IndividualIndex control, const std::vector<TimerArgument>& arguments) override;

 private:
  LuaGameEngineImpl* engine_;
};

}  // namespace Component::Lua::GameEngine::Work
