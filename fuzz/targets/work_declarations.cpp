// Work declaration tables built from bytes: names, types (and unknown ones),
// counts, sizes and "_assignForChild" blocks are declared on a parent class
// and a derived class laid out in the parent's block, with or without
// capacities; every declared name is then read, written and read again from
// a script, blocks and arrays of blocks get inner layouts from bytes, tag
// tables built from bytes (with paths into blocks) are bound, and the path
// texts of tags are hashed.

#include <cstdint>
#include <string>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include "Component/source/Lua/StringPool.h"
#include "Component/source/Lua/Work/InitializeInformation.h"
#include "Component/source/Lua/Work/Memory/Operator.h"
#include "Component/source/Lua/Work/WorkHolder.h"
#include "Component/source/Lua/Work/WorkObject.h"
#include "Component/source/Lua/Work/WorkTimerSchedule.h"

namespace {

namespace GE = Component::Lua::GameEngine;
namespace W = Component::Lua::GameEngine::Work;
using Yorb::Misc::Utf8String;

constexpr std::size_t kMaxInput = 2048;
constexpr int kMaxEntries = 24;
constexpr const char* kNames[] = {"a", "b", "c", "arr", "m", "s", "t", "_assignForChild"};
constexpr const char* kTypes[] = {"boolean", "integer8", "integer16", "integer24", "integer32",
                                  "float",   "string",   "actor",     "timer",     "member",
                                  "array",   "2Darray",  "reserve",   "nesting",   "integer64"};

class FixedClock : public GE::EngineClock {
 public:
  std::uint32_t Milliseconds() override { return 0; }
  std::uint64_t Microseconds() override { return 5000000; }
  std::int64_t Seconds() override { return 5; }
};

class Bytes {
 public:
  Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::uint8_t Next() { return at_ < size_ ? data_[at_++] : 0; }
  bool Done() const { return at_ >= size_; }
  // A small count, now and then negative or large.
  int Count() {
    const std::uint8_t b = Next();
    if (b == 0xFF) return -static_cast<int>(Next());
    if (b == 0xFE) return 100000 + Next();
    return b % 12;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

std::string Quote(const char* s) {
  return std::string("\"") + s + "\"";
}

std::string BuildTable(Bytes& in) {
  std::string table = "{";
  const int entries = in.Next() % kMaxEntries;
  for (int i = 0; i < entries && !in.Done(); ++i) {
    const char* name = kNames[in.Next() % std::size(kNames)];
    const char* type = kTypes[in.Next() % std::size(kTypes)];
    table += "{" + Quote(name) + ",";
    if (std::string(name) == "_assignForChild") {
      table += std::to_string(in.Count());
    } else {
      table += Quote(type);
      if (std::string(type) == "array" || std::string(type) == "2Darray") {
        table += "," + std::to_string(in.Count());
        if (std::string(type) == "2Darray") table += "," + std::to_string(in.Count());
        table += "," + Quote(kTypes[in.Next() % std::size(kTypes)]);
      }
      table += "," + std::to_string(in.Count());
    }
    table += "},";
  }
  return table + "}";
}

// A tag table: entries with an optional number and paths of names, numbers,
// "[*]" and "." in any order.
std::string BuildTags(Bytes& in) {
  // Strings other than "[*]" and "." name variables inside blocks.
  constexpr const char* kPathParts[] = {"\"[*]\"", "\".\"", "1", "3", "-1", "\"x\"", "\"a\"", "\"arr\""};
  std::string table = "{";
  const int entries = in.Next() % 6;
  for (int i = 0; i < entries && !in.Done(); ++i) {
    table += "{\"tag\",";
    if ((in.Next() & 1) != 0) table += std::to_string(in.Count()) + ",";
    const int paths = in.Next() % 5;
    for (int p = 0; p < paths; ++p) {
      table += "{" + Quote(kNames[in.Next() % std::size(kNames)]);
      const int parts = in.Next() % 4;
      for (int k = 0; k < parts; ++k)
        table += std::string(",") + kPathParts[in.Next() % std::size(kPathParts)];
      table += "},";
    }
    table += "},";
  }
  return table + "}";
}

void Exercise(lua_State* L, const char* global, Bytes& in) {
  for (const char* name : kNames) {
    const std::string n = std::string(global) + "." + name;
    // Blocks (and blocks as array elements) get inner layouts from bytes,
    // which are then written, cleared or declared again.
    const std::string inner = BuildTable(in);
    const std::string text =
        "local v = " + n + "; pcall(function() " + n + " = 300 end); " +
        "local function fill(b) if type(b) ~= 'userdata' then return end " +
        "pcall(function() b._reserve = " + inner + " end); pcall(function() b._nesting = " + inner +
        " end); " + "pcall(function() b.a = 1; b.b = 2; b.arr[1] = 3 end) end; " +
        "fill(v); if type(v) == 'userdata' then for i = 0, 4 do pcall(function() v[i] = i; " +
        "local r = v[i]; fill(r); if type(r) == 'userdata' then r[1] = 1; r[7] = 2 end end) end end";
    if (luaL_dostring(L, text.c_str()) != 0) lua_pop(L, 1);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kMaxInput) return 0;
  Bytes in(data, size);
  GE::StringPool pool;
  FixedClock clock;
  W::WorkTimerSchedule timers(clock, 0, nullptr);
  GE::WorkHolder holder(W::Memory::CreateWorkOperator());
  lua_State* L = luaL_newstate();
  luaL_openlibs(L);
  const bool capacities = (in.Next() & 1) != 0;
  const W::WorkCapacities given{in.Next() * 8, in.Next() * 8, 0};
  auto parent = std::make_unique<W::WorkObject>(
      pool, holder, pool.Intern(Utf8String("work")), pool.Intern(Utf8String("FooBaseClass")),
      GE::InternedString(), 0, capacities ? given : W::WorkCapacities{W::kUnsetCapacity, 0, 0}, &timers);
  auto child = std::make_unique<W::WorkObject>(
      pool, holder, pool.Intern(Utf8String("work")), pool.Intern(Utf8String("Foo")),
      pool.Intern(Utf8String("FooBaseClass")), 1, W::WorkCapacities{W::kUnsetCapacity, 0, 0}, &timers);
  W::WorkObject::PushScriptObject(L, *parent);
  lua_setglobal(L, "base");
  W::WorkObject::PushScriptObject(L, *child);
  lua_setglobal(L, "child");
  holder.AddWorkObject(pool.Intern(Utf8String("FooBaseClass")), std::move(parent));
  holder.AddWorkObject(pool.Intern(Utf8String("Foo")), std::move(child));
  const char* areas[] = {"_save", "_temp"};
  for (const char* owner : {"base", "child"}) {
    for (const char* area : areas) {
      const std::string text = std::string(owner) + "." + area + " = " + BuildTable(in);
      if (luaL_dostring(L, text.c_str()) != 0) lua_pop(L, 1);
    }
    Exercise(L, owner, in);
    const std::string tags = std::string(owner) + "._tag = " + BuildTags(in);
    if (luaL_dostring(L, tags.c_str()) != 0) lua_pop(L, 1);
  }
  W::WorkAccessContext context;
  context.workName = pool.Intern(Utf8String("work"));
  for (const char* name : kNames) {
    (void)W::InitializeInformation::GetPathHash(context, Utf8String(name), in.Count(), in.Count());
  }
  lua_close(L);
  holder.Destroy(GE::LuaGameEngine());
  return 0;
}
