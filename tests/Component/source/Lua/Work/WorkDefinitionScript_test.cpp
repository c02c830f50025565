#include "Component/source/Lua/Work/WorkDefinitionScript.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Component/source/Lua/LuaState.h"
#include "WorkVariablesFixture.h"

namespace Component::Lua::GameEngine::Work::work_variables_test {

// Stands in for the engine's script modules: composes the text from a
// control's holder, compiles it with the library's loader, and runs the
// dump's __lge_defineWork on another control's work.
class WorkDefinitionDouble : public WorkDefinitionScript {
 public:
  std::map<IndividualIndex, WorkScript*> controls;
  std::vector<InternedString> chain;
  std::string lastText;
  bool firstLoad = true;

  void BuildWorkScript(IndividualIndex control, std::vector<std::uint8_t>& out) override {
    WorkScript& script = *controls.at(control);
    lastText.clear();
    ComposeWorkDefinition(script.Holder(), chain, {0x8010, 5}, lastText);
    LuaState state(script.L);
    state.LoadBuffer(lastText.data(), lastText.size(), Yorb::Misc::Utf8String("work.lua"));
    state.DumpFunction(out);
    lua_pop(script.L, 1);
  }
  void DefineWork(IndividualIndex control, const std::vector<std::uint8_t>& bytes) override {
    WorkScript& script = *controls.at(control);
    LuaState state(script.L);
    state.LoadOwnDump(bytes, Yorb::Misc::Utf8String("work.lua.lua"));
    state.PCall(0, 0);
    lua_getglobal(script.L, kDefineWorkFunction);
    lua_newtable(script.L);
    lua_getglobal(script.L, "work");
    lua_setfield(script.L, -2, "work");
    lua_pushboolean(script.L, firstLoad ? 1 : 0);
    state.PCall(2, 0);
    lua_pushnil(script.L);
    lua_setglobal(script.L, kDefineWorkFunction);
  }
};

TEST(WorkDefinitionScriptText, BuiltOnOneControlDefinesTheSameWorkOnAnother) {
  WorkScript first;
  WorkScript second;
  for (WorkScript* s : {&first, &second}) {
    s->AddWork("work", "Foo", "", 0);
    ASSERT_EQ(s->Run("intervals = nil; function __lge_setLoopInterval(actor, ...) intervals = {...} end"),
              "ok");
  }
  ASSERT_EQ(first.Run(R"(work._save = {{"a","boolean"},{"m","2Darray",2,3,"integer16"},{"_assignForChild",3}}
                         work._temp = {{"s","string",5},{"t","timer",true}}
                         work._tag = {{"pos", {"m", 1}}})"),
            "ok");
  WorkDefinitionDouble modules;
  modules.controls = {{1, &first}, {2, &second}};
  modules.chain = {first.pool.Intern(Yorb::Misc::Utf8String("Foo"))};
  std::vector<std::uint8_t> compiled;
  modules.BuildWorkScript(1, compiled);
  ASSERT_FALSE(compiled.empty());
  EXPECT_EQ(modules.lastText,
            "function __lge_defineWork(actor,firstLoad)\n"
            "if firstLoad then\n__lge_setLoopInterval(actor,16,5)\nend\n"
            "if firstLoad then\n"
            "actor.work._save={\n{\"a\",\"boolean\"},\n{\"m\",\"2Darray\",2,3,\"integer16\"},\n"
            "{\"_assignForChild\",3},\n}\n"
            "actor.work._temp={\n{\"s\",\"string\",5},\n{\"t\",\"timer\",true},\n}\n"
            "end\n"
            "if firstLoad then\nactor.work._tag={\n{\"pos\",\n{\"m\",1,},\n},\n}\n\nend\n"
            "end\n");
  modules.chain = {second.pool.Intern(Yorb::Misc::Utf8String("Foo"))};
  modules.DefineWork(2, compiled);
  EXPECT_EQ(second.Eval("__lge_defineWork"), "nil") << "no global is left behind";
  EXPECT_EQ(second.Eval("#intervals .. ',' .. intervals[1]"), "2,16");
  const char* fill = R"(work.a = true; work.m[2][3] = -2; work.s = "hello!")";
  ASSERT_EQ(first.Run(fill), "ok");
  ASSERT_EQ(second.Run(fill), "ok");
  EXPECT_EQ(second.Area(kSaveArea), first.Area(kSaveArea));
  EXPECT_EQ(second.Area(kTempArea), first.Area(kTempArea));
  EXPECT_EQ(second.Eval("work.s"), "hello");
}

}  // namespace Component::Lua::GameEngine::Work::work_variables_test
