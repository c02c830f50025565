#pragma once

#include <cstdint>

#include "Component/source/Lua/IndividualIndex.h"
#include "Component/source/Lua/LuaThread.h"

namespace Component::Lua::GameEngine {

class LuaControlBase;
class LuaGameEngineImpl;

// The script thread that called a bound method, seen from that method;
// valid during the call only.
class CurrentThread {
 public:
  CurrentThread(LuaThread* thread, LuaGameEngineImpl* engine) : thread_(thread), engine_(engine) {}

  std::uint8_t CallFunction(LuaControlBase* control, const Yorb::Misc::Utf8String& name,
                            FunctionCallValueList& values);
  std::uint8_t CallBaseFunction(LuaControlBase* control, const Yorb::Misc::Utf8String& name,
                                FunctionCallValueList& values);
  // The thread waits on the checker (owned) once the method returns.
  void Wait(ResumeCheckerInterface* checker);
  void AddEndCallback(FunctionEndCallbackInterface* callback);
  FunctionEndCallbackInterface* FindEndCallback(const FunctionEndCallbackFinderInterface& finder) const;
  void AddEndListener(LuaThreadEndListenerInterface* listener);
  std::uint16_t GetThreadId() const;
  IndividualIndex GetControlIndex() const;
  LuaControlBase* GetControl() const;
  bool IsYieldFree() const;
  void RestrictYield();
  void LiftYieldRestriction();
  LuaThread* GetThread() const { return thread_; }
  // Points a kept view at another thread of the same engine.
  void SetThread(LuaThread* thread) { thread_ = thread; }

 private:
  LuaThread* thread_;
  LuaGameEngineImpl* engine_;
};

// The thread a script function was started on, kept by the code that
// started it; valid as long as the thread is.
class LuaThreadHandle {
 public:
  LuaThreadHandle() = default;
  LuaThreadHandle(LuaThread* thread, LuaGameEngineImpl* engine) : thread_(thread), engine_(engine) {}

  // Inline: a thread started per event comes through here.
  void KickFunction(LuaControlBase* control, const Yorb::Misc::Utf8String& name,
                    FunctionKickValueList& values) {
    if (thread_) thread_->KickFunction(control ? control->GetInstance() : nullptr, name, values);
  }
  void CallFunction(LuaControlBase* control, const Yorb::Misc::Utf8String& name,
                    FunctionKickValueList& values, LuaThreadEndListenerInterface* listener);
  bool IsBusy() const;
  void Cancel();
  LuaThread* GetThread() const { return thread_; }
  bool IsValid() const { return thread_ != nullptr; }
  LuaGameEngineImpl* GetEngine() const { return engine_; }

 private:
  LuaThread* thread_ = nullptr;
  LuaGameEngineImpl* engine_ = nullptr;
};

}  // namespace Component::Lua::GameEngine
