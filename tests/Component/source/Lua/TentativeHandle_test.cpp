#include "Component/source/Lua/TentativeHandle.h"

#include <gtest/gtest.h>

#include <string>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

namespace Component::Lua::GameEngine::tentative_handle_test {

class AliveOwner : public TentativeHandleOwner {
 public:
  bool IsHandleAlive(const TentativeId& id) override { return id.low == aliveLow; }
  std::uint32_t aliveLow = 0;
};

class TentativeHandleTest : public ::testing::Test {
 protected:
  TentativeHandleTest() {
    L = luaL_newstate();
    luaL_openlibs(L);
  }
  ~TentativeHandleTest() override { lua_close(L); }

  void SetHandle(const char* global, TentativeId id) {
    pool.PushHandle(L, &owner, id);
    lua_setglobal(L, global);
  }
  std::string Run(const char* text) {
    if (luaL_dostring(L, text) != 0) return std::string("error: ") + lua_tostring(L, -1);
    std::string result = luaL_checkstring(L, -1);
    lua_settop(L, 0);
    return result;
  }

  TentativeHandlePool pool;  // outlives the state
  AliveOwner owner;
  lua_State* L = nullptr;
};

TEST_F(TentativeHandleTest, HandlesCompareByBothWordsOfTheirId) {
  SetHandle("a", {1, 2});
  SetHandle("b", {1, 2});
  SetHandle("c", {1, 3});
  SetHandle("d", {9, 2});
  EXPECT_EQ(Run("return tostring(a == b) .. tostring(a == c) .. tostring(a == d)"), "truefalsefalse");
}

TEST_F(TentativeHandleTest, EveryUseButIsAliveYieldsNil) {
  SetHandle("h", {5, 0});
  const struct {
    const char* text;
    const char* result;
  } cases[] = {
      {"return tostring(h.name)", "nil"},      {"return tostring(h + 1)", "nil"},
      {"return tostring(-h)", "nil"},          {"return tostring(#h)", "nil"},
      {"return tostring(h .. 'x')", "nil"},    {"h.field = 3 return tostring(h.field)", "nil"},
      {"return type(h._isAlive)", "function"}, {"return tostring(h:_isAlive())", "false"},
  };
  for (const auto& c : cases) EXPECT_EQ(Run(c.text), c.result) << c.text;
  owner.aliveLow = 5;
  EXPECT_EQ(Run("return tostring(h:_isAlive())"), "true");
  EXPECT_TRUE(pool.IsHandle(L, (lua_getglobal(L, "h"), -1)));
  lua_pushnumber(L, 1);
  EXPECT_FALSE(pool.IsHandle(L, -1));
  lua_newuserdata(L, 16);
  EXPECT_FALSE(pool.IsHandle(L, -1));
  lua_settop(L, 0);
}

TEST_F(TentativeHandleTest, CollectedBlocksArePooledUpToTheLimit) {
  lua_createtable(L, 600, 0);
  for (int i = 1; i <= 600; ++i) {
    pool.PushHandle(L, &owner, {static_cast<std::uint32_t>(i), 0});
    lua_rawseti(L, -2, i);
  }
  EXPECT_EQ(pool.GetLiveBlockCount(), 600u);
  lua_settop(L, 0);
  lua_gc(L, LUA_GCCOLLECT, 0);
  EXPECT_EQ(pool.GetLiveBlockCount(), 0u);
  EXPECT_EQ(pool.GetFreeBlockCount(), TentativeHandlePool::kKeptBlocks);
  const TentativeId* last = pool.GetLastFreeBlock();
  pool.PushHandle(L, &owner, {77, 0});
  EXPECT_TRUE(pool.IsHandleBlock(last));
  EXPECT_EQ(static_cast<TentativeHandle*>(lua_touserdata(L, -1))->id, last);
  EXPECT_EQ(sizeof(TentativeHandle), 2 * sizeof(void*));
}

}  // namespace Component::Lua::GameEngine::tentative_handle_test
