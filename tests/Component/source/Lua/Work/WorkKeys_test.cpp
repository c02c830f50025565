#include "Component/source/Lua/Work/WorkKeys.h"

#include <gtest/gtest.h>
#include <lauxlib.h>
#include <lua.h>

#include <string>
#include <vector>

namespace Component::Lua::GameEngine::Work::work_keys_test {

TEST(WorkKeys, WorkAndClassKeysWhileTheClassExists) {
  lua_State* L = luaL_newstate();
  const std::vector<std::pair<const char*, bool>> withoutClass = {
      {"wor", false}, {"Work", false}, {"WORK", false}, {"xwork", false}, {"work", true}, {"fooWork", false}};
  for (const auto& [key, expected] : withoutClass) EXPECT_EQ(IsWorkKey(L, true, key), expected) << key;
  ASSERT_EQ(luaL_dostring(L, "FooBaseClass = {}"), 0);
  EXPECT_TRUE(IsWorkKey(L, true, "fooWork"));
  EXPECT_FALSE(IsWorkKey(L, false, "fooWork")) << "only actor kinds have work";
  EXPECT_FALSE(IsWorkKey(L, false, "work"));
  EXPECT_EQ(WorkKeyClassName("battleWork"), "BattleBaseClass");
  EXPECT_EQ(WorkKeyClassName("aWorkbWork"), "AWorkbBaseClass") << "the text before the last Work";
  ASSERT_EQ(luaL_dostring(L, "FooBaseClass = nil"), 0);
  EXPECT_FALSE(IsWorkKey(L, true, "fooWork"));
  EXPECT_EQ(lua_gettop(L), 0);
  lua_close(L);
  for (int n = 0; n < kWorkMessageCount; ++n) EXPECT_EQ(WorkMessage(n).GetByteLength(), 0u);
}

}  // namespace Component::Lua::GameEngine::Work::work_keys_test
