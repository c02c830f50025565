#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "Component/source/Lua/Exception.h"
#include "Component/source/Lua/NameHash.h"
#include "Component/source/Lua/Work/ArrayInformation.h"
#include "Component/source/Lua/Work/InformationContainer.h"
#include "WorkVariablesFixture.h"

namespace Component::Lua::GameEngine::Work::work_variables_test {

struct LayoutCase {
  const char* name;
  const char* table;
  std::vector<std::pair<const char*, std::uint32_t>> offsets;
  AreaLayout layout;
  std::uint32_t allocatedBytes;
  std::uint32_t assignedBytes;
};

TEST(WorkDeclarationLayout, OffsetsAndSizesCountBits) {
  const std::vector<LayoutCase> cases = {
      {"booleans pack, a byte type starts on a byte",
       R"({{"a","boolean"},{"b","boolean"},{"c","integer8"}})",
       {{"a", 0}, {"b", 1}, {"c", 8}},
       {16, 0, 0},
       2,
       0},
      {"a boolean after a byte, then aligned",
       R"({{"c","integer8"},{"a","boolean"},{"b","integer16"}})",
       {{"c", 0}, {"a", 8}, {"b", 16}},
       {32, 0, 0},
       4,
       0},
      {"an array of booleans is packed from the exact bit",
       R"({{"f","boolean"},{"flags","array",10,"boolean"},{"n","integer8"}})",
       {{"f", 0}, {"flags", 1}, {"n", 16}},
       {24, 0, 0},
       3,
       0},
      {"the block for children",
       R"({{"x","integer32"},{"_assignForChild",8}})",
       {{"x", 0}, {"_assignForChild", 32}},
       {96, 32, 64},
       4,
       8},
      {"every scalar width",
       R"({{"s","string",3},{"t","timer",true},{"m","member"},{"r","actor"},{"g","float"},{"i","integer24"}})",
       {{"s", 0}, {"t", 24}, {"m", 64}, {"r", 128}, {"g", 160}, {"i", 192}},
       {216, 0, 0},
       27,
       0},
      {"a 2-D array of integer16",
       R"({{"b","boolean"},{"m","2Darray",2,5,"integer16"}})",
       {{"b", 0}, {"m", 8}},
       {168, 0, 0},
       21,
       0},
      {"a duplicate keeps the first and still advances",
       R"({{"x","integer8"},{"x","integer32"},{"y","integer8"}})",
       {{"x", 0}, {"y", 40}},
       {48, 0, 0},
       2,
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WorkScript script;
    InformationContainer container(script.pool);
    ASSERT_EQ(luaL_dostring(script.L, (std::string("return ") + c.table).c_str()), 0);
    const AreaLayout layout = container.Declare(script.L, -1, 0, kUnlimitedBits);
    EXPECT_EQ(lua_gettop(script.L), 1) << "the stack is restored";
    for (const auto& [name, offset] : c.offsets) {
      ASSERT_NE(container.Find(Yorb::Misc::Utf8String(name)), nullptr) << name;
      EXPECT_EQ(container.Find(Yorb::Misc::Utf8String(name))->GetOffset(), offset) << name;
    }
    EXPECT_EQ(layout.usedBits, c.layout.usedBits);
    EXPECT_EQ(layout.assignForChildOffsetBits, c.layout.assignForChildOffsetBits);
    EXPECT_EQ(layout.assignForChildBits, c.layout.assignForChildBits);
    EXPECT_EQ(container.AllocatedBytes(), c.allocatedBytes);
    EXPECT_EQ(container.AssignedBytes(), c.assignedBytes);
  }
}

TEST(WorkDeclarationLayout, RefusedDeclarationsThrowAndKeepTheStack) {
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"unknown type", R"({{"x","integer64"}})"},
      {"array of arrays", R"({{"x","array",2,"array"}})"},
      {"2-D array of 2-D arrays", R"({{"x","2Darray",2,2,"2Darray"}})"},
      {"negative string length", R"({{"s","string",-4}})"},
      {"negative count", R"({{"a","array",-1,"integer8"}})"},
      {"huge 2-D array", R"({{"a","2Darray",65536,65536,"integer32"}})"},
      {"entry that is no table", R"({"x"})"},
  };
  for (const auto& [name, table] : cases) {
    SCOPED_TRACE(name);
    WorkScript script;
    InformationContainer container(script.pool);
    ASSERT_EQ(luaL_dostring(script.L, (std::string("return ") + table).c_str()), 0);
    EXPECT_THROW(container.Declare(script.L, 1, 0, kUnlimitedBits), Exception);
    EXPECT_EQ(lua_gettop(script.L), 1);
  }
  WorkScript script;
  InformationContainer container(script.pool);
  ASSERT_EQ(luaL_dostring(script.L, R"(return {{"x","integer32"},{"y","integer8"}})"), 0);
  EXPECT_THROW(container.Declare(script.L, 1, 0, 39), Exception) << "40 bits do not fit 39";
}

TEST(WorkDeclarationText, LinesFollowTheDeclarations) {
  WorkScript script;
  script.AddWork("work", "Foo", "", 0);
  ASSERT_EQ(script.Run(R"(work._save = {{"a","boolean"},{"s","string",4},{"t","timer",true},
      {"arr","array",3,"string",2},{"m","2Darray",2,5,"integer16"},{"_assignForChild",8}}
      work._temp = {{"u","timer",false}})"),
            "ok");
  std::string text;
  static_cast<WorkObject*>(script.Holder().FindWorkObject(script.pool.Intern(Yorb::Misc::Utf8String("Foo"))))
      ->WriteDeclarations("actor.work", text);
  EXPECT_EQ(text,
            "actor.work._save={\n"
            "{\"a\",\"boolean\"},\n"
            "{\"s\",\"string\",4},\n"
            "{\"t\",\"timer\",true},\n"
            "{\"arr\",\"array\",3,\"string\",2},\n"
            "{\"m\",\"2Darray\",2,5,\"integer16\"},\n"
            "{\"_assignForChild\",8},\n"
            "}\n"
            "actor.work._temp={\n"
            "{\"u\",\"timer\",false},\n"
            "}\n");
}

TEST(WorkPathHash, PathsAreHashedWithTheNameHash) {
  WorkScript script;
  WorkAccessContext context;
  context.workName = script.pool.Intern(Yorb::Misc::Utf8String("W"));
  const std::vector<std::tuple<const char*, std::int32_t, std::int32_t, const char*>> cases = {
      {"x", kNoIndex, kNoIndex, "W.x"}, {"arr", 0, kNoIndex, "W.arr[0]"}, {"m", 1, 2, "W.m[1][2]"}};
  for (const auto& [name, i, j, path] : cases) {
    EXPECT_EQ(InitializeInformation::PathText(context, Yorb::Misc::Utf8String(name), i, j), path);
    EXPECT_EQ(InitializeInformation::GetPathHash(context, Yorb::Misc::Utf8String(name), i, j),
              NameHash(path, static_cast<std::uint32_t>(std::strlen(path)), 0));
  }
  context.ownerName = script.pool.Intern(Yorb::Misc::Utf8String("blk"));
  context.ownerElementIndex = 1;
  EXPECT_EQ(InitializeInformation::PathText(context, Yorb::Misc::Utf8String("x"), kNoIndex, kNoIndex),
            "W.blk[1].x");
}

}  // namespace Component::Lua::GameEngine::Work::work_variables_test
