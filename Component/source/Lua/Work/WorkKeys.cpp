#include "Component/source/Lua/Work/WorkKeys.h"

#include <lua.h>

#include <cctype>

namespace Component::Lua::GameEngine::Work {
namespace {
constexpr const char* kWorkKey = "work";
constexpr const char* kWorkWord = "Work";
constexpr const char* kBaseClassSuffix = "BaseClass";
constexpr std::size_t kShortestWorkKey = 4;
}  // namespace

Yorb::Misc::Utf8String WorkMessage(int) {
  return Yorb::Misc::Utf8String("");
}

std::string WorkKeyClassName(const std::string& key) {
  if (key == kWorkKey) return std::string();
  const std::size_t at = key.rfind(kWorkWord);
  if (at == std::string::npos) return std::string();
  std::string prefix = key.substr(0, at);
  if (!prefix.empty()) prefix[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(prefix[0])));
  return prefix + kBaseClassSuffix;
}

bool IsWorkKey(lua_State* L, bool actorKind, const std::string& key) {
  if (!actorKind || key.size() < kShortestWorkKey) return false;
  if (key.size() == kShortestWorkKey) return key == kWorkKey;
  if (key.find(kWorkWord) == std::string::npos) return false;
  const std::string className = WorkKeyClassName(key);
  lua_getglobal(L, className.c_str());
  const bool exists = !lua_isnil(L, -1);
  lua_pop(L, 1);
  return exists;
}

}  // namespace Component::Lua::GameEngine::Work
