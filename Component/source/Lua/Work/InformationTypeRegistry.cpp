#include "Component/source/Lua/Work/InformationTypeRegistry.h"

#include <lua.h>

#include <mutex>

#include "Component/source/Lua/Exception.h"
#include "Component/source/Lua/Work/ArrayInformation.h"
#include "Component/source/Lua/Work/BlockInformation.h"
#include "Component/source/Lua/Work/ScalarInformation.h"

namespace Component::Lua::GameEngine::Work {
namespace {

[[noreturn]] void RefuseDeclaration() {
  // Work error texts are empty; the exception's kind is the message.
  throw Exception(Yorb::Misc::Utf8String(""));
}

// A size or count from a declaration: negative or oversized ones would wrap
// the layout, so they are refused.
std::uint32_t CheckedCount(std::int32_t n, std::uint32_t unitBits) {
  if (n < 0 || unitBits == 0) RefuseDeclaration();
  if (static_cast<std::uint64_t>(n) * unitBits > kMaxVariableBits) RefuseDeclaration();
  return static_cast<std::uint32_t>(n);
}

template <std::uint32_t Bits>
std::unique_ptr<InitializeInformation> MakeInteger(lua_State*, int, int, std::uint32_t offset) {
  return std::make_unique<IntegerInformation>(offset, Bits);
}
std::unique_ptr<InitializeInformation> MakeBoolean(lua_State*, int, int, std::uint32_t offset) {
  return std::make_unique<BooleanInformation>(offset);
}
std::unique_ptr<InitializeInformation> MakeFloat(lua_State*, int, int, std::uint32_t offset) {
  return std::make_unique<FloatInformation>(offset);
}
std::unique_ptr<InitializeInformation> MakeString(lua_State* L, int entry, int argument,
                                                  std::uint32_t offset) {
  return std::make_unique<StringInformation>(offset, CheckedCount(EntryInteger(L, entry, argument), 8));
}
std::unique_ptr<InitializeInformation> MakeTimer(lua_State* L, int entry, int argument,
                                                 std::uint32_t offset) {
  lua_rawgeti(L, entry, argument);
  const bool notify = lua_toboolean(L, -1) != 0;
  lua_pop(L, 1);
  return std::make_unique<TimerInformation>(offset, notify);
}
std::unique_ptr<InitializeInformation> MakeActor(lua_State*, int, int, std::uint32_t offset) {
  return std::make_unique<ActorInformation>(offset);
}
std::unique_ptr<InitializeInformation> MakeMember(lua_State*, int, int, std::uint32_t offset) {
  return std::make_unique<IndividualIndexInformation>(offset);
}
template <bool Nesting>
std::unique_ptr<InitializeInformation> MakeBlock(lua_State* L, int entry, int argument,
                                                 std::uint32_t offset) {
  return std::make_unique<BlockInformation>(offset, CheckedCount(EntryInteger(L, entry, argument), 8),
                                            Nesting);
}
std::unique_ptr<InitializeInformation> MakeAssignForChild(lua_State* L, int entry, int,
                                                          std::uint32_t offset) {
  return std::make_unique<AssignForChildInformation>(offset, CheckedCount(EntryInteger(L, entry, 2), 8));
}

std::unique_ptr<InitializeInformation> MakeElement(const InformationTypeRegistry& registry, lua_State* L,
                                                   int entry, int typePosition, std::uint32_t offset) {
  const InformationFactory factory = registry.Find(EntryText(L, entry, typePosition));
  if (factory == nullptr) RefuseDeclaration();
  return factory(L, entry, typePosition + 1, offset);
}

std::unique_ptr<InitializeInformation> MakeArray(lua_State* L, int entry, int, std::uint32_t offset) {
  const std::int32_t count = EntryInteger(L, entry, 3);
  auto element = MakeElement(InformationTypeRegistry::ArrayElements(), L, entry, 4, offset);
  const std::uint32_t n = CheckedCount(count, element->GetBitSize());
  return std::make_unique<ArrayInformation>(std::move(element), n);
}

std::unique_ptr<InitializeInformation> MakeTwoDimensional(lua_State* L, int entry, int,
                                                          std::uint32_t offset) {
  const std::int32_t rows = EntryInteger(L, entry, 3);
  const std::int32_t columns = EntryInteger(L, entry, 4);
  auto element = MakeElement(InformationTypeRegistry::TwoDimensionalElements(), L, entry, 5, offset);
  const std::uint32_t r = CheckedCount(rows, element->GetBitSize());
  const std::uint32_t c = CheckedCount(columns, element->GetBitSize());
  if (static_cast<std::uint64_t>(r) * c * element->GetBitSize() > kMaxVariableBits) RefuseDeclaration();
  return std::make_unique<ArrayInformation>(std::move(element), r, c);
}

void AddScalars(InformationTypeRegistry&, std::map<std::string, InformationFactory>& f) {
  f["boolean"] = MakeBoolean;
  f["integer8"] = MakeInteger<8>;
  f["integer16"] = MakeInteger<16>;
  f["integer24"] = MakeInteger<24>;
  f["integer32"] = MakeInteger<32>;
  f["float"] = MakeFloat;
  f["string"] = MakeString;
  f["actor"] = MakeActor;
  f["timer"] = MakeTimer;
  f["member"] = MakeMember;
}

}  // namespace

std::int32_t EntryInteger(lua_State* L, int entryIndex, int n) {
  lua_rawgeti(L, entryIndex, n);
  const double value = lua_isnumber(L, -1) ? lua_tonumber(L, -1) : 0.0;
  lua_pop(L, 1);
  const std::int64_t whole = TruncateNumber(value);
  if (whole > INT32_MAX) return INT32_MAX;
  if (whole < INT32_MIN) return INT32_MIN;
  return static_cast<std::int32_t>(whole);
}

std::string EntryText(lua_State* L, int entryIndex, int n) {
  lua_rawgeti(L, entryIndex, n);
  std::size_t size = 0;
  const char* text = lua_isstring(L, -1) ? lua_tolstring(L, -1, &size) : nullptr;
  std::string out = text == nullptr ? std::string() : std::string(text, size);
  lua_pop(L, 1);
  return out;
}

void AssignForChildInformation::PushValue(const WorkAccessContext&, const WorkHandle&, lua_State* L,
                                          std::int32_t, std::int32_t) {
  lua_pushnil(L);
}

void AssignForChildInformation::WriteDeclarationText(const Yorb::Misc::Utf8String&, std::string& out) const {
  out += "{\"_assignForChild\"," + std::to_string(bits_ / 8u) + "},\n";
}

InformationFactory InformationTypeRegistry::Find(const std::string& typeName) const {
  auto it = factories_.find(typeName);
  return it == factories_.end() ? nullptr : it->second;
}

void InformationTypeRegistry::BuildVariables(InformationTypeRegistry& registry) {
  AddScalars(registry, registry.factories_);
  registry.factories_["array"] = MakeArray;
  registry.factories_["2Darray"] = MakeTwoDimensional;
  registry.factories_["_assignForChild"] = MakeAssignForChild;
  registry.factories_["reserve"] = MakeBlock<false>;
  registry.factories_["nesting"] = MakeBlock<true>;
}

void InformationTypeRegistry::BuildElements(InformationTypeRegistry& arrays,
                                            InformationTypeRegistry& twoDimensional) {
  AddScalars(arrays, arrays.factories_);
  arrays.factories_["reserve"] = MakeBlock<false>;
  arrays.factories_["nesting"] = MakeBlock<true>;
  AddScalars(twoDimensional, twoDimensional.factories_);
}

const InformationTypeRegistry& InformationTypeRegistry::Variables() {
  static std::once_flag once;
  static InformationTypeRegistry registry;
  std::call_once(once, [] { BuildVariables(registry); });
  return registry;
}

namespace {
struct ElementRegistries {
  InformationTypeRegistry arrays;
  InformationTypeRegistry twoDimensional;
};
}  // namespace

// Both element registries come from one build under one flag.
static ElementRegistries& BuiltElementRegistries(void (*build)(InformationTypeRegistry&,
                                                               InformationTypeRegistry&)) {
  static std::once_flag once;
  static ElementRegistries registries;
  std::call_once(once, [build] { build(registries.arrays, registries.twoDimensional); });
  return registries;
}

const InformationTypeRegistry& InformationTypeRegistry::ArrayElements() {
  return BuiltElementRegistries(BuildElements).arrays;
}

const InformationTypeRegistry& InformationTypeRegistry::TwoDimensionalElements() {
  return BuiltElementRegistries(BuildElements).twoDimensional;
}

}  // namespace Component::Lua::GameEngine::Work
