#include "Component/source/Lua/Work/WorkTags.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Component/source/Lua/NameHash.h"
#include "Component/source/Lua/Work/WorkReferences.h"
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

TEST(WorkTags, PathsReachVariablesInsideBlocks) {
  struct Case {
    const char* name;
    const char* tags;
    std::vector<std::pair<std::string, std::uint32_t>> posted;  // kind, key
  };
  const std::vector<Case> cases = {
      {"one inner variable", R"({{"t", {"blk", "b"}}})", {{"integer16", HashOf("W.blk.b")}}},
      {"every inner variable of a block",
       R"({{"t", {"blk"}}})",
       {{"integer8", HashOf("W.blk.a")}, {"integer16", HashOf("W.blk.b")}}},
      {"an inner variable of one element", R"({{"t", {"bs", 2, "c"}}})", {{"integer8", HashOf("W.bs[1].c")}}},
      {"an inner variable of every element",
       R"({{"t", {"bs", "c"}}})",
       {{"integer8", HashOf("W.bs[0].c")}, {"integer8", HashOf("W.bs[1].c")}}},
      {"an inner array's element", R"({{"t", {"bs", 2, "d", 2}}})", {{"integer8", HashOf("W.bs[1].d[1]")}}},
      {"an element without that inner variable and unknown inner names bind nothing",
       R"({{"t", {"bs", 1, "d", 1}, {"blk", "nothing"}}})",
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WorkScript script(true);
    script.AddWork("W", "Foo", "", 0);
    ASSERT_EQ(script.Run(R"(W._sync = {{"blk","reserve",4},{"bs","array",2,"nesting",3}}
                            W.blk._reserve = {{"a","integer8"},{"b","integer16"}}
                            W.bs[1]._nesting = {{"c","integer8"}}
                            W.bs[2]._nesting = {{"c","integer8"},{"d","array",2,"integer8"}})"),
              "ok");
    ASSERT_EQ(script.Run(std::string("W._tag = ") + c.tags), "ok");
    std::vector<std::pair<std::string, std::uint32_t>> posted;
    for (const auto& p : script.posted) posted.emplace_back(p.kind, p.key);
    EXPECT_EQ(posted, c.posted);
  }
}

TEST(WorkTags, ABlockTaggedBeforeItsLayoutBindsItWhenDeclared) {
  WorkScript script(true);
  script.AddWork("W", "Foo", "", 0);
  ASSERT_EQ(script.Run(R"(W._sync = {{"late","reserve",2}}; W._tag = {{"t", {"late"}}})"), "ok");
  EXPECT_TRUE(script.posted.empty());
  ASSERT_EQ(script.Run(R"(W.late._reserve = {{"z","integer8"},{"q","integer8"}})"), "ok");
  std::vector<std::pair<std::string, std::uint32_t>> posted;
  for (const auto& p : script.posted) posted.emplace_back(p.kind, p.key);
  EXPECT_EQ(posted, (std::vector<std::pair<std::string, std::uint32_t>>{{"integer8", HashOf("W.late.z")},
                                                                        {"integer8", HashOf("W.late.q")}}));
}

// Control lookups that only say whether a synchronised actor can find its
// control; the tags need nothing more of them.
class SyncOnlyReferences : public WorkReferences, public Memory::SyncActorEngine {
 public:
  bool TakeActor(const WorkHandle&, lua_State*, int, IndividualIndex, IndividualIndex&) override {
    return false;
  }
  void ReleaseActor(const WorkHandle&, IndividualIndex, const ReferencePlace*) override {}
  void PushActor(const WorkHandle&, lua_State* L, IndividualIndex) override { lua_pushnil(L); }
  void RestoreActor(IndividualIndex) override {}
  bool MemberIdOf(IndividualIndex, lua_State*, int, TentativeId&) override { return false; }
  void PushMember(IndividualIndex, lua_State* L, const TentativeId&) override { lua_pushnil(L); }
  Memory::SyncActorEngine* SyncActors() override { return this; }
  bool IsClient(IndividualIndex) override { return true; }
  void Retain(IndividualIndex) override {}
  void ReleaseByIndex(IndividualIndex) override {}
  Memory::ActorLookup FindClientControl(IndividualIndex) override { return Memory::ActorLookup::Active; }
  bool IsStaticControlPending(IndividualIndex) override { return false; }
  Memory::ActorLookup GetStaticControl(IndividualIndex) override { return Memory::ActorLookup::None; }
};

TEST(WorkTags, SynchronisedActorsGetActorWritersWithTheEnginesLookups) {
  const char* const tags = R"(W._tag = {{"t", {"who"}, {"crew"}}})";
  const char* const declaration = R"(W._sync = {{"who","actor"},{"crew","array",2,"actor"}})";
  {
    WorkScript script(true);
    script.AddWork("W", "Foo", "", 0);
    ASSERT_EQ(script.Run(declaration), "ok");
    ASSERT_EQ(script.Run(tags), "ok");
    EXPECT_TRUE(script.posted.empty()) << "without the engine's lookups no actor writer";
  }
  WorkScript script(true);
  SyncOnlyReferences references;
  script.AddWork("W", "Foo", "", 0).SetReferences(&references);
  ASSERT_EQ(script.Run(declaration), "ok");
  ASSERT_EQ(script.Run(tags), "ok");
  std::vector<std::pair<std::string, std::uint32_t>> posted;
  for (const auto& p : script.posted) posted.emplace_back(p.kind, p.key);
  EXPECT_EQ(posted, (std::vector<std::pair<std::string, std::uint32_t>>{{"actor", HashOf("W.who")},
                                                                        {"actors", HashOf("W.crew")}}));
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
