// Packed parameter blocks as the server sends them (event parameters, event
// results, actor initialisation data) through the unpacker into value lists.
// The reader never goes past the block; what it read packs again into a
// block that reads back the same.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Application/Lua/Script/Common/NetworkParameterPacker.h"
#include "Application/Lua/Script/Common/NetworkParameterUnpacker.h"
#include "Component/source/Lua/LuaControl.h"
#include "Component/source/Lua/ParameterType.h"

namespace Common = Application::Lua::Script::Common;
namespace GE = Component::Lua::GameEngine;

namespace {

// Knows no actor: every actor value becomes a null control.
class NoActors : public Common::ActorResolver {
 public:
  GE::LuaControlBase* ResolveActor(GE::LuaGameEngine, GE::IndividualIndex) const override { return nullptr; }
};

// Packs every value it is told into a second block and keeps a trace.
class Repacker : public Common::NetworkParameterUnpacker::FunctorInterface {
 public:
  Repacker(std::uint8_t* buffer, std::uint32_t size) : packer(buffer, size) {}
  void OnBoolean(bool v) override {
    Note("b", v);
    packer.AppendBoolean(v);
  }
  void OnInteger(std::int32_t v) override {
    Note("i", static_cast<std::uint32_t>(v));
    packer.AppendInteger(v);
  }
  void OnFloat(float v) override {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    Note("f", bits);
    packer.AppendFloat(v);
  }
  void OnString(const Yorb::Misc::Utf8String& v) override {
    trace += "s" + std::string(v.GetBuffer(), v.GetByteLength()) + ";";
    packer.AppendString(v);
  }
  void OnActor(GE::IndividualIndex v) override {
    Note("a", v);
    ++unresolvable;
    packer.AppendActor(v);
  }
  void OnItem(GE::IndividualIndex o, std::uint16_t a, std::uint8_t b) override {
    Note("o", o);
    ++unresolvable;
    Note("n", a);
    Note("m", b);
    packer.AppendItem(o, a, b);
  }
  void OnWideValue(std::uint32_t a, std::uint32_t b, std::uint8_t c) override {
    Note("w", a);
    Note("x", b);
    Note("y", c);
    packer.AppendWideValue(a, b, c);
  }
  void OnLongValue(std::uint64_t v) override {
    Note("l", static_cast<std::uint32_t>(v >> 32));
    Note("L", static_cast<std::uint32_t>(v));
    packer.AppendLongValue(v);
  }
  void OnNil() override {
    trace += "z;";
    packer.AppendNil();
  }

  void Note(const char* kind, std::uint32_t value) { trace += kind + std::to_string(value) + ";"; }

  Common::NetworkParameterPacker packer;
  std::string trace;
  int unresolvable = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return 0;
  // An exact copy: a read past the block is a sanitizer error.
  std::vector<std::uint8_t> block(data, data + size);
  const auto length = static_cast<std::uint32_t>(size);
  const std::uint8_t* bytes = block.empty() ? nullptr : block.data();

  const NoActors resolver;
  GE::FunctionKickValueList kick({}, {});
  const bool complete =
      Common::NetworkParameterUnpacker::ToKickList(GE::LuaGameEngine(), bytes, length, kick, resolver);
  if (kick.arguments.size() != kick.argumentTypes.size()) std::abort();

  // Room for everything read: a text cut by the block was not read, so the
  // repacked block is never longer than the input plus its end marker.
  std::vector<std::uint8_t> again(size + 1);
  Repacker first(again.data(), length + 1);
  const auto outcome = Common::NetworkParameterUnpacker::Unpack(bytes, length, first);
  if (outcome.consumed > length || first.packer.GetRefusedCount() != 0 || first.packer.GetCutCount() != 0) {
    std::abort();
  }
  std::vector<std::uint8_t> third(size + 1);
  Repacker second(third.data(), length + 1);
  Common::NetworkParameterUnpacker::Unpack(again.data(), length + 1, second);
  if (second.trace != first.trace) std::abort();
  // Values that resolve to no control and item references fail the list.
  if (complete != (first.unresolvable == 0)) std::abort();
  return 0;
}
