#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "Component/source/Lua/Work/InitializeInformation.h"

namespace Component::Lua::GameEngine::Work {

// Builds a variable from its declaration entry (the table at entryIndex):
// argument is the position of the type's own value (a string's length, a
// timer's flag), offsetBits the offset offered.
using InformationFactory = std::unique_ptr<InitializeInformation> (*)(lua_State* L, int entryIndex,
                                                                      int argument, std::uint32_t offsetBits);

// Type name -> factory. Three registries exist for the whole process, each
// built once on first use: variables, array elements and 2-D elements.
class InformationTypeRegistry {
 public:
  static const InformationTypeRegistry& Variables();
  static const InformationTypeRegistry& ArrayElements();
  static const InformationTypeRegistry& TwoDimensionalElements();

  // Null for a name the registry does not know.
  InformationFactory Find(const std::string& typeName) const;

 private:
  std::map<std::string, InformationFactory> factories_;
  static void BuildVariables(InformationTypeRegistry& registry);
  static void BuildElements(InformationTypeRegistry& arrays, InformationTypeRegistry& twoDimensional);
};

// The block derived classes lay their variables out in; it holds no value.
class AssignForChildInformation : public InitializeInformation {
 public:
  AssignForChildInformation(std::uint32_t offsetBits, std::uint32_t bytes)
      : InitializeInformation(AlignToByte(offsetBits)), bits_(bytes * 8u) {}
  std::uint32_t GetBitSize() const override { return bits_; }
  const char* GetTypeName() const override { return "_assignForChild"; }
  void PushValue(const WorkAccessContext&, const WorkHandle&, lua_State* L, std::int32_t,
                 std::int32_t) override;
  bool AssignFromLua(const WorkAccessContext&, const WorkHandle&, const InternedString&, lua_State*, int,
                     std::int32_t, std::int32_t) override {
    return false;
  }
  void WriteDeclarationText(const Yorb::Misc::Utf8String& name, std::string& out) const override;

 private:
  std::uint32_t bits_;
};

// Entry element n as a number truncated toward zero into 32 bits.
std::int32_t EntryInteger(lua_State* L, int entryIndex, int n);
// Entry element n as text (empty when it is neither string nor number).
std::string EntryText(lua_State* L, int entryIndex, int n);

// The most bits one variable may take: sizes stay far from 32-bit wrap.
inline constexpr std::uint32_t kMaxVariableBits = 1u << 28;

}  // namespace Component::Lua::GameEngine::Work
