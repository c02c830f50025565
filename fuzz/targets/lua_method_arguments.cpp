// Script calls of bound methods with argument lists built from bytes: a
// class whose methods take and give back each of the fourteen parameter
// types is called through the engine's dispatch under an error handler that
// only counts, so every outcome (wrong kinds, missing or extra values, bad
// casts, array views over odd tables) is reached without a script.

#include <cstdint>
#include <string>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "Component/source/Lua/ArrayView.h"
#include "Component/source/Lua/ErrorHandler.h"
#include "Component/source/Lua/LuaGameEngine.h"
#include "Component/source/Lua/LuaGameEngineImpl.h"
#include "Component/source/Lua/MethodDispatch.h"

namespace {

namespace GE = Component::Lua::GameEngine;
using Yorb::Misc::Utf8String;

constexpr std::size_t kMaxInput = 4096;
constexpr int kMaxValues = 24;
constexpr int kMaxCalls = 16;
constexpr std::size_t kTypes = GE::kBuiltInParameterTypes;

class CountingErrors : public GE::ErrorHandler {
 public:
  void OnArgumentTypeError(const Utf8String&, const Utf8String&, int, const Utf8String&) override {
    ++reports;
  }
  void OnTooManyArguments(const Utf8String&, const Utf8String&, int) override { ++reports; }
  void OnTooManyResults(const Utf8String&, const Utf8String&, int) override { ++reports; }
  void OnMissingValue(const Utf8String&, const Utf8String&, const Utf8String&, int) override { ++reports; }
  int reports = 0;
};

// Each method m<i> takes two values of type i, reads them back through the
// argument list and the array views, and gives the first back as type i.
class AllTypes : public GE::LuaControlBase {
 public:
  void RegisterMethods(const GE::RegistrationContext& context) override {
    for (std::size_t i = 0; i < kTypes; ++i) {
      const GE::ParameterType* type = &GE::Parameter::Get(static_cast<GE::ParameterIndex>(i));
      const std::string name = "m" + std::to_string(i);
      const bool pushable = i != static_cast<std::size_t>(GE::ParameterIndex::IndividualIndex) &&
                            i != static_cast<std::size_t>(GE::ParameterIndex::VariantVectorArray);
      GE::AddMethod<AllTypes>(context, name.c_str(), &AllTypes::Echo, {type, type},
                              pushable ? GE::ParameterTypeList{type} : GE::ParameterTypeList{});
    }
    GE::AddMethod<AllTypes>(context, "views", &AllTypes::Views,
                            {&GE::Parameter::Get(GE::ParameterIndex::Variable)}, {});
  }
  GE::LuaObject* CreateInstance() override { return new AllTypes; }
  void OnRegistered(GE::LuaGameEngine, const GE::IndividualIndex&) override {}

  void Echo(const GE::ExecuteParameters& p) {
    const std::size_t count = p.arguments.GetCount();
    for (std::size_t i = 0; i < count; ++i) {
      const GE::Variant& value = p.arguments.Get(i);
      if (value.GetKind() == GE::VariantKind::Integer) p.arguments.GetInteger(i);
    }
    if (count > 0) p.results.GetValues().push_back(p.arguments.Get(0));
    if (count > 0 && p.arguments.Get(0).GetKind() == GE::VariantKind::String) p.arguments.GetString(1);
  }
  void Views(const GE::ExecuteParameters& p) {
    const int count = static_cast<int>(p.arguments.GetCount());
    for (int a = 0; a < count && a < 4; ++a) {
      GE::IntegerArrayView integers = p.stack.GetIntegerArray(a);
      for (std::size_t i = 0; i < integers.GetCount() && i < 8; ++i) integers.Get(i);
      GE::RowArrayView rows = p.stack.GetRowArray(a);
      for (std::size_t i = 0; i < rows.GetCount() && i < 8; ++i) rows.Get(i);
      GE::ControlArrayView controls = p.stack.GetControlArray(a);
      for (std::size_t i = 0; i < controls.GetCount() && i < 8; ++i) controls.Get(i);
    }
  }
};

struct Reader {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t at = 0;
  bool Done() const { return at >= size; }
  std::uint8_t Next() { return at < size ? data[at++] : 0; }
};

// Pushes one value chosen by the next byte; tables nest at most twice.
void PushValue(lua_State* L, Reader& in, int depth) {
  const std::uint8_t kind = in.Next();
  switch (kind % 9) {
    case 0:
      lua_pushnil(L);
      break;
    case 1:
      lua_pushnumber(L, static_cast<double>(static_cast<std::int8_t>(in.Next())));
      break;
    case 2:
      lua_pushnumber(L, static_cast<double>(static_cast<std::int8_t>(in.Next())) / 4.0);
      break;
    case 3: {
      const char text[] = {static_cast<char>(in.Next()), static_cast<char>(in.Next())};
      lua_pushlstring(L, text, sizeof text);
      break;
    }
    case 4:
      lua_pushboolean(L, in.Next() & 1);
      break;
    case 5:
      lua_getglobal(L, "fz");  // a control table
      break;
    case 6:
      lua_pushnumber(L, 1e300 * static_cast<double>(in.Next()));
      break;
    default: {
      const int n = in.Next() % 4;
      lua_createtable(L, n, 0);
      for (int i = 1; i <= n; ++i) {
        if (depth < 2) {
          PushValue(L, in, depth + 1);
        } else {
          lua_pushnumber(L, i);
        }
        lua_rawseti(L, -2, i);
      }
      break;
    }
  }
}

GE::LuaGameEngine& Engine() {
  static GE::LuaGameEngine* engine = [] {
    auto* made = new GE::LuaGameEngine;
    made->Create(false);
    made->Load(Utf8String("fuzz"));
    made->SetErrorHandler(new CountingErrors);
    made->DefineClass(new AllTypes, Utf8String("AllTypes"), Utf8String());
    made->SetControlActive(made->CreateGlobalControl(Utf8String("fz"), Utf8String("AllTypes")), true);
    return made;
  }();
  return *engine;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kMaxInput) return 0;
  lua_State* L = Engine().GetImpl()->GetMainThread().Get();
  const int top = lua_gettop(L);
  Reader in{data, size};
  for (int call = 0; call < kMaxCalls && !in.Done(); ++call) {
    const std::uint8_t method = in.Next();
    lua_getglobal(L, "fz");
    const std::string name =
        method % (kTypes + 1) == kTypes ? "views" : "m" + std::to_string(method % (kTypes + 1));
    lua_getfield(L, -1, name.c_str());
    lua_insert(L, -2);  // [method, self]
    const int values = in.Next() % kMaxValues;
    for (int v = 0; v < values; ++v) PushValue(L, in, 0);
    lua_pcall(L, values + 1, LUA_MULTRET, 0);
    lua_settop(L, top);
  }
  lua_gc(L, LUA_GCCOLLECT, 0);
  return 0;
}
