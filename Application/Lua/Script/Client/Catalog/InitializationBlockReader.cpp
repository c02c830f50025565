#include "Application/Lua/Script/Client/Catalog/InitializationBlockReader.h"

#include <optional>

#include "Application/Lua/Script/Common/NetworkParameterUnpacker.h"

namespace Application::Lua::Script::Client::Catalog {

namespace GE = Component::Lua::GameEngine;
using Common::NetworkParameterUnpacker;

namespace {

// Keeps the one value it is handed, by kind.
class OneValue final : public NetworkParameterUnpacker::FunctorInterface {
 public:
  enum class Kind { None, Boolean, Integer, Text, Actor, Other };

  void OnBoolean(bool v) override {
    kind = Kind::Boolean;
    boolean = v;
  }
  void OnInteger(std::int32_t v) override {
    kind = Kind::Integer;
    integer = v;
  }
  void OnFloat(float) override { kind = Kind::Other; }
  void OnText(const char* bytes, std::uint32_t length) override {
    kind = Kind::Text;
    text = Yorb::Misc::Utf8String(bytes, static_cast<int>(length));
  }
  void OnActor(GE::IndividualIndex v) override {
    kind = Kind::Actor;
    actor = v;
  }
  void OnItem(GE::IndividualIndex, std::uint16_t, std::uint8_t) override { kind = Kind::Other; }
  void OnWideValue(std::uint32_t, std::uint32_t, std::uint8_t) override { kind = Kind::Other; }
  void OnLongValue(std::uint64_t) override { kind = Kind::Other; }
  void OnNil() override { kind = Kind::Other; }

  Kind kind = Kind::None;
  bool boolean = false;
  std::int32_t integer = 0;
  GE::IndividualIndex actor = 0;
  Yorb::Misc::Utf8String text;
};

// The next value of the block when it is of the kind asked for.
class HeaderCursor {
 public:
  explicit HeaderCursor(std::span<const std::uint8_t> packed)
      : reader_(packed.data(), static_cast<std::uint32_t>(packed.size())) {}

  std::optional<OneValue> Next(OneValue::Kind kind) {
    OneValue value;
    reader_.Read(value, 1);
    if (value.kind != kind) return std::nullopt;
    return value;
  }
  const NetworkParameterUnpacker& Reader() const { return reader_; }

 private:
  NetworkParameterUnpacker reader_;
};

}  // namespace

bool PackedInitializationBlockReader::Read(GE::LuaGameEngine engine, std::span<const std::uint8_t> packed,
                                           ActorInitializationHeader& header,
                                           GE::FunctionKickValueList& values) {
  using Kind = OneValue::Kind;
  HeaderCursor cursor(packed);
  const auto modulePath = cursor.Next(Kind::Text);
  const auto start = cursor.Next(Kind::Boolean);
  const auto area = cursor.Next(Kind::Boolean);
  if (!modulePath || !start || !area) return false;
  header.modulePath = modulePath->text;
  header.startFlag = start->boolean;
  header.hasArea = area->boolean;
  if (header.hasArea) {
    const auto zone = cursor.Next(Kind::Text);
    const auto areaType = cursor.Next(Kind::Text);
    const auto areaNumber = cursor.Next(Kind::Integer);
    if (!zone || !areaType || !areaNumber) return false;
    header.zoneName = zone->text;
    header.areaTypeName = areaType->text;
    header.areaTypeNumber = areaNumber->integer;
  }
  const auto bound = cursor.Next(Kind::Boolean);
  if (!bound) return false;
  header.hasBoundIndex = bound->boolean;
  if (header.hasBoundIndex) {
    const auto index = cursor.Next(Kind::Actor);
    if (!index) return false;
    header.boundIndex = index->actor;
  }
  const auto gm = cursor.Next(Kind::Boolean);
  if (!gm) return false;
  if (gm->boolean) {
    const auto rank = cursor.Next(Kind::Integer);
    if (!rank) return false;
    header.gmRank = rank->integer;
  }
  NetworkParameterUnpacker::ToKickList(engine, cursor.Reader().GetCursor(), cursor.Reader().GetRemaining(),
                                       values, resolver_);
  return true;
}

}  // namespace Application::Lua::Script::Client::Catalog
