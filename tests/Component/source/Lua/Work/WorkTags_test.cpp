#include "Component/source/Lua/Work/WorkTags.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Component/source/Lua/NameHash.h"
#include "WorkVariablesFixture.h"

namespace Component::Lua::GameEngine::Work::work_variables_test {

std::uint32_t HashOf(const char* path) {
  return NameHash(path, static_cast<std::uint32_t>(std::strlen(path)), 0);
}

TEST(WorkTags, SyncVariablesPostWritersKeyedByTheirPaths) {
  struct Case {
    const char* name;
    const char* tags;
    std::vector<std::pair<std::string, std::uint32_t>> posted;  // kind, key
  };
  const std::vector<Case> cases = {
      {"two scalars",
       R"({{"pos", {"x"}, {"y"}}})",
       {{"integer16", HashOf("W.x")}, {"integer16", HashOf("W.y")}}},
      {"every element of a numbered tag",
       R"({{"hp", 3, {"arr", "[*]"}}})",
       {{"integer8", HashOf("W.arr[0]")},
        {"integer8", HashOf("W.arr[1]")},
        {"integer8", HashOf("W.arr[2]")},
        {"integer8", HashOf("W.arr[3]")}}},
      {"a whole array", R"({{"t", {"arr"}}})", {{"array", HashOf("W.arr")}}},
      {"one element", R"({{"t", {"arr", 2}}})", {{"integer8", HashOf("W.arr[1]")}}},
      {"the partial form", R"({{"t", {"arr", "."}}})", {{"partial", HashOf("W.arr")}}},
      {"a 2-D row",
       R"({{"t", {"m", 2}}})",
       {{"boolean", HashOf("W.m[1][0]")}, {"boolean", HashOf("W.m[1][1]")}}},
      {"timers and unknown names bind nothing", R"({{"t", {"clock"}, {"nothing"}, {"x", "[*]"}}})", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WorkScript script(true);
    script.AddWork("W", "Foo", "", 0);
    ASSERT_EQ(script.Run(R"(W._sync = {{"x","integer16"},{"y","integer16"},{"arr","array",4,"integer8"},
                                     {"m","2Darray",2,2,"boolean"},{"clock","timer",false}})"),
              "ok");
    ASSERT_EQ(script.Run(std::string("W._tag = ") + c.tags), "ok");
    std::vector<std::pair<std::string, std::uint32_t>> posted;
    for (const auto& p : script.posted) posted.emplace_back(p.kind, p.key);
    EXPECT_EQ(posted, c.posted);
  }
}

TEST(WorkTags, AWholeArrayWriterHasTheArraysBytes) {
  WorkScript script(true);
  script.AddWork("W", "Foo", "", 0);
  ASSERT_EQ(script.Run(R"(W._sync = {{"arr","array",4,"integer8"}}; W._tag = {{"t", {"arr"}}})"), "ok");
  ASSERT_EQ(script.posted.size(), 1u);
  EXPECT_EQ(script.posted[0].expectedSize, 4u);
}

TEST(WorkTags, TagTextIsWrittenLineByLine) {
  WorkScript script;
  ASSERT_EQ(luaL_dostring(script.L, R"(actor = setmetatable({}, {}) return {{"a", 5, actor, {"x"}}})"), 0);
  std::string text;
  WriteWorkTagText(script.L, -1, text);
  EXPECT_EQ(text, "{\n{\"a\",5,actor,\n{\"x\",},\n},\n}\n");
  lua_settop(script.L, 0);
  ASSERT_EQ(luaL_dostring(script.L, R"(return {{"pos", {"arr", "[*]"}, {"m", 1, 2}}})"), 0);
  text.clear();
  WriteWorkTagText(script.L, -1, text);
  EXPECT_EQ(text, "{\n{\"pos\",\n{\"arr\",\"[*]\",},\n{\"m\",1,2,},\n},\n}\n");
}

}  // namespace Component::Lua::GameEngine::Work::work_variables_test
