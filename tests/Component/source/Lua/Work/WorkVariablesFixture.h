#pragma once

#include <gtest/gtest.h>
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Component/source/Lua/EngineClock.h"
#include "Component/source/Lua/StringPool.h"
#include "Component/source/Lua/Work/Memory/Operator.h"
#include "Component/source/Lua/Work/Memory/SyncWriterActor.h"
#include "Component/source/Lua/Work/Memory/SyncWriterArray.h"
#include "Component/source/Lua/Work/Memory/SyncWriterInterface.h"
#include "Component/source/Lua/Work/Memory/SyncWriterScalars.h"
#include "Component/source/Lua/Work/WorkHolder.h"
#include "Component/source/Lua/Work/WorkObject.h"
#include "Component/source/Lua/Work/WorkTimerSchedule.h"

namespace Component::Lua::GameEngine::Work::work_variables_test {

using Bytes = std::vector<std::uint8_t>;

// A clock the test moves by hand.
class ManualClock : public EngineClock {
 public:
  std::uint32_t Milliseconds() override { return static_cast<std::uint32_t>(micros / 1000u); }
  std::uint64_t Microseconds() override { return micros; }
  std::int64_t Seconds() override { return static_cast<std::int64_t>(micros / 1000000u); }
  std::uint64_t micros = 0;
};

// Records the timer calls; answers what the test sets.
class RecordingTarget : public TimerTarget {
 public:
  Answer CallTimerFunction(IndividualIndex control, const std::vector<TimerArgument>& arguments) override {
    std::string call = std::to_string(control) + ":";
    for (const auto& a : arguments) {
      call += " ";
      call += a.text != nullptr ? std::string(a.text->GetString().GetBuffer()) : std::to_string(a.number);
    }
    calls.push_back(call);
    if (onCall) onCall();
    return answer;
  }
  std::vector<std::string> calls;
  Answer answer = Answer::Called;
  std::function<void()> onCall;
};

// One posted writer: its kind and key.
struct PostedWriter {
  std::string kind;
  std::uint32_t key = 0;
  std::uint32_t expectedSize = 0;
};

class RecordingListener : public SyncWriterSetListenerInterface {
 public:
  explicit RecordingListener(std::vector<PostedWriter>* posted) : posted_(posted) {}
  void AddWriter(std::unique_ptr<SyncWriterInterface> writer, const std::uint8_t* key) override {
    PostedWriter p;
    p.key = static_cast<std::uint32_t>(key[0]) | static_cast<std::uint32_t>(key[1]) << 8 |
            static_cast<std::uint32_t>(key[2]) << 16 | static_cast<std::uint32_t>(key[3]) << 24;
    SyncWriterInterface* w = writer.get();
    if (dynamic_cast<Memory::SyncWriterInteger16*>(w)) p.kind = "integer16";
    if (dynamic_cast<Memory::SyncWriterInteger8*>(w)) p.kind = "integer8";
    if (dynamic_cast<Memory::SyncWriterBoolean*>(w)) p.kind = "boolean";
    if (auto* a = dynamic_cast<Memory::SyncWriterArray*>(w)) {
      p.kind = "array";
      p.expectedSize = a->GetExpectedSize();
    }
    if (dynamic_cast<Memory::SyncWriterArrayPartial*>(w)) p.kind = "partial";
    if (dynamic_cast<Memory::SyncWriterActor*>(w)) p.kind = "actor";
    if (dynamic_cast<Memory::SyncWriterActorArray*>(w)) p.kind = "actors";
    posted_->push_back(p);
  }
  bool GetMode() const override { return true; }

 private:
  std::vector<PostedWriter>* posted_;
};

// One control's work holder with work objects reachable from Lua as globals.
class WorkScript {
 public:
  static constexpr IndividualIndex kControl = 0xA0100001u;

  // With sync, the synchronised area's writers go to a recording listener.
  explicit WorkScript(bool sync = false)
      : holder_(sync ? Memory::CreateSyncWorkOperator(std::make_unique<RecordingListener>(&posted))
                     : Memory::CreateWorkOperator()),
        timers_(clock, 0, &target) {
    holder_.SetOwnerIndex(kControl);
    L = luaL_newstate();
    luaL_openlibs(L);
  }
  ~WorkScript() {
    lua_close(L);
    holder_.Destroy(LuaGameEngine());
  }
  WorkScript(const WorkScript&) = delete;
  WorkScript& operator=(const WorkScript&) = delete;

  // A work object for the class, published as the global of that name.
  WorkObject& AddWork(const std::string& global, const std::string& className, const std::string& parent,
                      std::uint32_t slot, WorkCapacities capacities = {kUnsetCapacity, 0, 0}) {
    auto object =
        std::make_unique<WorkObject>(pool, holder_, pool.Intern(Yorb::Misc::Utf8String(global)),
                                     pool.Intern(Yorb::Misc::Utf8String(className)),
                                     pool.Intern(Yorb::Misc::Utf8String(parent)), slot, capacities, &timers_);
    WorkObject& added = *object;
    holder_.AddWorkObject(pool.Intern(Yorb::Misc::Utf8String(className)), std::move(object));
    WorkObject::PushScriptObject(L, added);
    lua_setglobal(L, global.c_str());
    return added;
  }

  // The script's error text, or "ok".
  std::string Run(const std::string& text) {
    if (luaL_dostring(L, text.c_str()) == 0) return "ok";
    std::string error = lua_tostring(L, -1) != nullptr ? lua_tostring(L, -1) : "?";
    lua_pop(L, 1);
    return error;
  }
  std::string Eval(const std::string& expression) {
    const std::string text = "return tostring(" + expression + ")";
    if (luaL_dostring(L, text.c_str()) != 0) {
      std::string error = lua_tostring(L, -1);
      lua_pop(L, 1);
      return "error: " + error;
    }
    std::string value = lua_tostring(L, -1);
    lua_pop(L, 1);
    return value;
  }
  Bytes Area(WorkArea area) {
    Bytes out;
    holder_.GetOperator()->CopyOut(&area, out);
    return out;
  }
  WorkHolder& Holder() { return holder_; }
  WorkTimerSchedule& Timers() { return timers_; }

  std::vector<PostedWriter> posted;
  StringPool pool;
  ManualClock clock;
  RecordingTarget target;
  lua_State* L = nullptr;

 private:
  WorkHolder holder_;
  WorkTimerSchedule timers_;
};

}  // namespace Component::Lua::GameEngine::Work::work_variables_test
