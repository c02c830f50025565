#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "Component/source/Lua/EngineClock.h"
#include "Component/source/Lua/ErrorHandler.h"
#include "Component/source/Lua/LuaGameEngine.h"
#include "Component/source/Lua/LuaGameEngineImpl.h"
#include "Component/source/Lua/LuaState.h"
#include "Component/source/Lua/LuaThreadManager.h"

namespace Component::Lua::GameEngine::engine_fixture {

// Clocks a test moves by hand.
class FakeClock : public EngineClock {
 public:
  std::uint32_t Milliseconds() override { return milliseconds; }
  std::uint64_t Microseconds() override { return microseconds; }
  std::int64_t Seconds() override { return seconds; }
  void Advance(std::uint32_t ms) {
    milliseconds += ms;
    microseconds += std::uint64_t{ms} * 1000u;
  }

  std::uint32_t milliseconds = 1000;
  std::uint64_t microseconds = 5000000;
  std::int64_t seconds = 100;
};

// Keeps what the engine reports.
class RecordingErrors : public ErrorHandler {
 public:
  void OnRuntimeError(const Yorb::Misc::Utf8String& text) override { runtime.emplace_back(text.GetBuffer()); }
  void OnSyntaxError(const Yorb::Misc::Utf8String& text) override { syntax.emplace_back(text.GetBuffer()); }
  void OnTooManyResults(const Yorb::Misc::Utf8String&, const Yorb::Misc::Utf8String& function,
                        int value) override {
    tooManyResults.emplace_back(std::string(function.GetBuffer()) + "/" + std::to_string(value));
  }
  void OnDormantAccess(const Yorb::Misc::Utf8String&, const Yorb::Misc::Utf8String& name) override {
    dormant.emplace_back(name.GetBuffer());
  }
  void OnFunctionNotFound(const Yorb::Misc::Utf8String&, const Yorb::Misc::Utf8String& name) override {
    notFound.emplace_back(name.GetBuffer());
  }
  void OnKickWhileSuspended(const Yorb::Misc::Utf8String&, const Yorb::Misc::Utf8String& name) override {
    kickWhileSuspended.emplace_back(name.GetBuffer());
  }
  void OnValueOutOfRange(const Yorb::Misc::Utf8String&, int low, int high) override {
    outOfRange.emplace_back(std::to_string(low) + ".." + std::to_string(high));
  }
  void OnYieldModeViolation(const Yorb::Misc::Utf8String&) override { ++yieldViolations; }
  void OnTooManyThreads(const Yorb::Misc::Utf8String&, std::uint16_t id, int limit) override {
    tooManyThreads.emplace_back(std::to_string(id) + "/" + std::to_string(limit));
  }

  // The binding's reports as "Kind:function/value" lines, in order.
  void OnMissingSelf(const Yorb::Misc::Utf8String&, const Yorb::Misc::Utf8String& function) override {
    Event("MissingSelf", function, "");
  }
  void OnClassAsSelf(const Yorb::Misc::Utf8String&, const Yorb::Misc::Utf8String& function) override {
    Event("ClassAsSelf", function, "");
  }
  void OnArgumentTypeError(const Yorb::Misc::Utf8String&, const Yorb::Misc::Utf8String& function, int value,
                           const Yorb::Misc::Utf8String&) override {
    Event("ArgumentType", function, std::to_string(value));
  }
  void OnMissingValue(const Yorb::Misc::Utf8String&, const Yorb::Misc::Utf8String& function,
                      const Yorb::Misc::Utf8String& name, int value) override {
    Event("MissingValue", function, std::string(name.GetBuffer()) + "@" + std::to_string(value));
  }
  void OnTooManyArguments(const Yorb::Misc::Utf8String&, const Yorb::Misc::Utf8String& function,
                          int value) override {
    Event("TooManyArguments", function, std::to_string(value));
  }
  void OnWrongSelfClass(const Yorb::Misc::Utf8String&, const Yorb::Misc::Utf8String& function) override {
    Event("WrongSelfClass", function, "");
  }
  void OnUnknownMember(const Yorb::Misc::Utf8String&, const Yorb::Misc::Utf8String& name) override {
    Event("UnknownMember", name, "");
  }
  void OnWarning(const Yorb::Misc::Utf8String& text) override { Event("Warning", text, ""); }
  void OnClassNotFound(const Yorb::Misc::Utf8String&, const Yorb::Misc::Utf8String& name) override {
    Event("ClassNotFound", name, "");
  }
  void OnActorNameInUse(const Yorb::Misc::Utf8String&, const Yorb::Misc::Utf8String& name) override {
    Event("ActorNameInUse", name, "");
  }
  void OnNameInUse(const Yorb::Misc::Utf8String&, const Yorb::Misc::Utf8String& name) override {
    Event("NameInUse", name, "");
  }
  void OnBadInstanceName(const Yorb::Misc::Utf8String&, const Yorb::Misc::Utf8String& name) override {
    Event("BadInstanceName", name, "");
  }
  void OnClassNotInstantiable(const Yorb::Misc::Utf8String&, const Yorb::Misc::Utf8String& name) override {
    Event("ClassNotInstantiable", name, "");
  }
  void OnClassNotDerivable(const Yorb::Misc::Utf8String&, const Yorb::Misc::Utf8String& name) override {
    Event("ClassNotDerivable", name, "");
  }
  void OnDeriveFromInstance(const Yorb::Misc::Utf8String&, const Yorb::Misc::Utf8String& name) override {
    Event("DeriveFromInstance", name, "");
  }
  void OnInstantiateInstance(const Yorb::Misc::Utf8String&, const Yorb::Misc::Utf8String& name) override {
    Event("InstantiateInstance", name, "");
  }
  void OnTooManyInstances(const Yorb::Misc::Utf8String&, const Yorb::Misc::Utf8String& name,
                          int limit) override {
    Event("TooManyInstances", name, std::to_string(limit));
  }
  void OnDeleteTentative(const Yorb::Misc::Utf8String&, const Yorb::Misc::Utf8String& name) override {
    Event("DeleteTentative", name, "");
  }
  void OnIndexInUse(const Yorb::Misc::Utf8String&, IndividualIndex index) override {
    Event("IndexInUse", Yorb::Misc::Utf8String(std::to_string(index).c_str()), "");
  }
  void Event(const char* kind, const Yorb::Misc::Utf8String& what, const std::string& value) {
    events.push_back(std::string(kind) + ":" + what.GetBuffer() + (value.empty() ? "" : "/" + value));
  }

  std::vector<std::string> events;
  std::vector<std::string> runtime, syntax, tooManyResults, dormant, notFound, kickWhileSuspended, outOfRange,
      tooManyThreads;
  int yieldViolations = 0;
};

// A control that counts what the engine tells it.
class TestControl : public LuaControlBase {
 public:
  void RegisterMethods(const RegistrationContext&) override {}
  LuaObject* CreateInstance() override { return nullptr; }
  void OnRegistered(LuaGameEngine, const IndividualIndex&) override { ++registered; }
  void Update(LuaGameEngine, const IndividualIndex&) override { ++updates; }
  void OnFinalize(LuaGameEngine, const IndividualIndex&) override { ++finalized; }
  void OnThreadCallsEnded(LuaGameEngine, LuaThread*) override { ++callsEnded; }
  void OnThreadTerminated(LuaGameEngine, LuaThread*) override { ++terminated; }
  bool UsesDefaultLoop() override { return defaultLoop; }
  int GetMaxThreads() override { return maxThreads; }

  int registered = 0, updates = 0, finalized = 0, callsEnded = 0, terminated = 0;
  bool defaultLoop = false;
  int maxThreads = -1;
};

// An engine on a fake clock, loaded, with a recording error handler.
class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.Create(false);
    engine.SetClock(&clock);
    engine.Load(Yorb::Misc::Utf8String("scripts"));
    errors = new RecordingErrors;
    engine.SetErrorHandler(errors);
  }
  void TearDown() override { engine.Destroy(); }

  LuaGameEngineImpl& Impl() { return *engine.GetImpl(); }
  lua_State* L() { return Impl().GetMainThread().Get(); }
  LuaThreadManager& Threads() { return *Impl().GetThreadManager(); }

  bool Run(const std::string& text) {
    return engine.RunChunk(text.data(), text.size(), Yorb::Misc::Utf8String("test.lua"));
  }
  void Register(const char* name, lua_CFunction function) {
    lua_pushstring(L(), name);
    lua_pushcfunction(L(), function);
    lua_rawset(L(), LUA_GLOBALSINDEX);
  }
  double Number(const char* global) {
    lua_getglobal(L(), global);
    const double value = lua_tonumber(L(), -1);
    lua_pop(L(), 1);
    return value;
  }
  std::string Text(const char* global) {
    lua_getglobal(L(), global);
    const char* value = lua_tostring(L(), -1);
    std::string text = value ? value : "<nil>";
    lua_pop(L(), 1);
    return text;
  }
  TestControl* AddControl(const char* name) {
    auto* control = new TestControl;
    engine.AddGlobalControl(Yorb::Misc::Utf8String(name), control);
    return control;
  }

  FakeClock clock;
  LuaGameEngine engine;
  RecordingErrors* errors = nullptr;
};

}  // namespace Component::Lua::GameEngine::engine_fixture
