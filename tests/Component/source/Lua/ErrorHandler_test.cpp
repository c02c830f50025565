#include "Component/source/Lua/ErrorHandler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "Component/source/Lua/Exception.h"
#include "Component/source/Lua/LuaState.h"

namespace Component::Lua::GameEngine::error_handler_test {

using Yorb::Misc::Utf8String;

// The script threads as the handler sees them, with a real state.
class FakeThreads : public ScriptThreadView {
 public:
  explicit FakeThreads(lua_State* L) : L_(L) {}
  lua_State* GetCurrentState() override { return L_; }
  Utf8String GetCurrentFunctionName() override { return Utf8String("Npc:talk"); }
  Utf8String BuildStackTrace() override { return Utf8String("  at Npc:talk"); }
  bool IsInsideCall() override { return insideCall; }
  bool IsReleasing() override { return false; }
  void* EndCurrentBinding() override {
    ++bindingsEnded;
    return this;
  }
  void StopNotifyingControl(void* thread) override {
    if (thread == this) ++notificationsStopped;
  }
  lua_State* GetRootState() override { return L_; }

  bool insideCall = false;
  int bindingsEnded = 0;
  int notificationsStopped = 0;

 private:
  lua_State* L_;
};

class RecordingHandler : public ErrorHandler {
 public:
  void OnPanic(const Utf8String& text) override { Record("panic", text); }
  void OnSyntaxError(const Utf8String& text) override { Record("syntax", text); }
  void OnRuntimeError(const Utf8String& text) override { Record("runtime", text); }
  void OnMissingSelf(const Utf8String& where, const Utf8String& function) override {
    Utf8String text = where;
    text += "|";
    text += function;
    Record("missing self", text);
  }
  void OnReserved58(const Utf8String&, const Utf8String& function) override { Record("58", function); }
  void OnTooManyThreads(const Utf8String&, std::uint16_t threadId, int limit) override {
    Record("threads", Utf8String(std::to_string(threadId) + "/" + std::to_string(limit)));
  }
  void Record(const char* kind, const Utf8String& text) {
    calls.push_back(std::string(kind) + ":" + text.GetBuffer());
  }
  std::vector<std::string> calls;
};

class ErrorHandlerTest : public ::testing::Test {
 protected:
  ErrorHandlerTest() {
    state.OpenLibs();
    handler.SetThreadView(&threads);
  }
  LuaState state{true};
  FakeThreads threads{state.Get()};
  RecordingHandler handler;
};

TEST_F(ErrorHandlerTest, FatalReportsCarryOneStackTrace) {
  const struct {
    const char* text;
    const char* recorded;
  } cases[] = {
      {"boom", "runtime:boom\nstack trace:\n  at Npc:talk"},
      {"boom\nstack trace:\n  earlier", "runtime:boom\nstack trace:\n  earlier"},
  };
  for (const auto& c : cases) {
    handler.calls.clear();
    handler.ReportRuntimeError(Utf8String(c.text));
    ASSERT_EQ(handler.calls.size(), 1u);
    EXPECT_EQ(handler.calls[0], c.recorded);
  }
  EXPECT_TRUE(handler.IsErrorPending());
  EXPECT_EQ(threads.bindingsEnded, 2);
  EXPECT_EQ(threads.notificationsStopped, 2);
}

TEST_F(ErrorHandlerTest, PanicEndsTheBindingButKeepsNotifying) {
  handler.ReportPanic(Utf8String("lost"));
  EXPECT_EQ(handler.calls, std::vector<std::string>{"panic:lost\nstack trace:\n  at Npc:talk"});
  EXPECT_EQ(threads.bindingsEnded, 1);
  EXPECT_EQ(threads.notificationsStopped, 0);
}

TEST_F(ErrorHandlerTest, BaseHandlerShowsNothingButStillStopsScripts) {
  ErrorHandler base;
  base.SetThreadView(&threads);
  base.ReportSyntaxError(Utf8String("x"));
  EXPECT_TRUE(base.IsErrorPending());
  EXPECT_EQ(threads.bindingsEnded, 1);
  base.ReportMissingSelf(Utf8String());
  EXPECT_EQ(threads.bindingsEnded, 1);
}

int ReportFromNative(lua_State* L) {
  auto* h = static_cast<ErrorHandler*>(lua_touserdata(L, lua_upvalueindex(1)));
  h->ReportMissingSelf(Utf8String(lua_tostring(L, 1)));
  return 0;
}

TEST_F(ErrorHandlerTest, WhereAndFunctionNameOfTheRunningScript) {
  EXPECT_TRUE(handler.Where().IsEmpty());
  lua_pushlightuserdata(state.Get(), &handler);
  lua_pushcclosure(state.Get(), &ReportFromNative, 1);
  lua_setglobal(state.Get(), "report");
  const std::string text = "\n\nreport('')\nreport('Npc:walk')";
  state.LoadBuffer(text.data(), text.size(), "npc.lua");
  state.PCall(0, 0);
  EXPECT_EQ(handler.calls, (std::vector<std::string>{"missing self:npc.lua:3: |Npc:talk",
                                                     "missing self:npc.lua:4: |Npc:walk"}));
  EXPECT_FALSE(handler.IsErrorPending());
}

TEST_F(ErrorHandlerTest, DummyFunctionsAreFilteredAndArgumentsPassUnchanged) {
  handler.ReportReserved58(Utf8String("Npc:__dummy__"));
  handler.ReportReserved58(Utf8String("Npc:walk"));
  handler.ReportTooManyThreads(7, 4);
  EXPECT_EQ(handler.calls, (std::vector<std::string>{"58:Npc:walk", "threads:7/4"}));
}

int ScriptErrorFromNative(lua_State* L) {
  auto* h = static_cast<ErrorHandler*>(lua_touserdata(L, lua_upvalueindex(1)));
  h->ReportScriptError(Utf8String("bad call"));
  return 0;
}

TEST_F(ErrorHandlerTest, ScriptErrorRaisesInsideACallAndReportsOutside) {
  lua_pushlightuserdata(state.Get(), &handler);
  lua_pushcclosure(state.Get(), &ScriptErrorFromNative, 1);
  threads.insideCall = true;
  std::string message;
  try {
    state.PCall(0, 0);
  } catch (const RuntimeErrorException& e) {
    message = e.what();
  }
  EXPECT_EQ(message, "bad call\nstack trace:\n  at Npc:talk");
  EXPECT_TRUE(handler.calls.empty());
  EXPECT_TRUE(handler.IsErrorPending());
  EXPECT_TRUE(state.IsInError());
  handler.ClearPendingError();
  EXPECT_FALSE(handler.IsErrorPending());
  EXPECT_FALSE(state.IsInError());

  threads.insideCall = false;
  handler.ReportScriptError(Utf8String("later"));
  EXPECT_EQ(handler.calls, std::vector<std::string>{"runtime:later\nstack trace:\n  at Npc:talk"});
}

TEST_F(ErrorHandlerTest, InstallingTheInstalledHandlerKeepsIt) {
  ErrorHandlerSlot slot(&threads);
  auto* mine = new RecordingHandler;
  slot.Install(mine);
  slot.Install(mine);
  EXPECT_EQ(&slot.Get(), mine);
  EXPECT_EQ(mine->GetThreadView(), &threads);
  slot.Get().ReportPanic(Utf8String("p"));
  EXPECT_EQ(mine->calls.size(), 1u);
}

}  // namespace Component::Lua::GameEngine::error_handler_test
