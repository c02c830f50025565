#include "Component/source/Lua/FunctionNameCache.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

namespace Component::Lua::GameEngine::FunctionNameCache_test {

using Yorb::Misc::Utf8String;

class CacheTest : public ::testing::Test {
 protected:
  void SetUp() override { L = luaL_newstate(); }
  void TearDown() override {
    cache.Forget();
    lua_close(L);
  }
  // Whether the cache pushes the very string the library makes of the text.
  bool PushesTheLibrarysString(const std::string& text) {
    const int top = lua_gettop(L);
    cache.Push(L, Utf8String(text.data(), static_cast<int>(text.size())));
    lua_pushlstring(L, text.data(), text.size());
    const bool same = lua_gettop(L) == top + 2 && lua_rawequal(L, -1, -2) != 0;
    lua_settop(L, top);
    return same;
  }

  lua_State* L = nullptr;
  FunctionNameCache cache;
};

// Names of every length up to forty bytes, names that share their length,
// fourth, middle and last bytes (so they meet in one slot) and differ only
// elsewhere, and the engine's hook names, each pushed several times in
// turn so that held names, replaced ones and names held again all answer
// the library's own string.
TEST_F(CacheTest, EveryNamePushesTheLibrarysStringWhetherHeldReplacedOrHeldAgain) {
  std::vector<std::string> names = {"_onPreCommand",
                                    "_onCommandEvent",
                                    "_onPostCommand",
                                    "_onPreEvent",
                                    "_onPostEvent",
                                    "_onTalkEvent",
                                    "_onPushEvent",
                                    "_onInit",
                                    "",
                                    "a",
                                    "ab"};
  for (std::size_t length = 3; length <= 40; ++length) {
    std::string name(length, 'x');
    names.push_back(name);
    // Same length and same bytes at the fourth, middle and last places:
    // only the second (or second last) byte differs.
    name[1] = 'y';
    names.push_back(name);
    name[1] = 'x';
    name[length - 2] = 'z';
    if (length - 2 != 3 && length - 2 != length / 2) names.push_back(name);
  }
  names.push_back(std::string("nul\0inside", 10));
  for (int round = 0; round < 3; ++round) {
    for (const std::string& name : names) EXPECT_TRUE(PushesTheLibrarysString(name)) << '"' << name << '"';
  }
  EXPECT_LE(cache.CountHeld(), FunctionNameCache::kSlots);
  EXPECT_GT(cache.CountHeld(), 0u);
}

TEST_F(CacheTest, ANewStateAfterForgetIsServedAfresh) {
  EXPECT_TRUE(PushesTheLibrarysString("_onPreCommand"));
  EXPECT_EQ(cache.CountHeld(), 1u);
  cache.Forget();
  lua_close(L);
  L = luaL_newstate();
  EXPECT_EQ(cache.CountHeld(), 0u);
  EXPECT_TRUE(PushesTheLibrarysString("_onPreCommand"));
  EXPECT_TRUE(PushesTheLibrarysString("_onPreCommand"));
  EXPECT_EQ(cache.CountHeld(), 1u);
}

}  // namespace Component::Lua::GameEngine::FunctionNameCache_test
