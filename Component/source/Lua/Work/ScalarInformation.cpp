#include "Component/source/Lua/Work/ScalarInformation.h"

#include <lua.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "Component/source/Lua/Work/WorkReferences.h"
#include "Component/source/Lua/Work/WorkTimerSchedule.h"
#include "Component/source/Lua/Work/WorkValueStreams.h"

namespace Component::Lua::GameEngine::Work {
namespace {

// What is no number (nor a numeric string) reads 0, as lua_tonumber answers.
double NumberAt(lua_State* L, int valueIndex) {
  return lua_tonumber(L, valueIndex);
}

std::int64_t SignExtend(std::uint64_t value, std::uint32_t bits) {
  const std::uint64_t sign = 1ull << (bits - 1);
  return static_cast<std::int64_t>((value ^ sign) - sign);
}

WorkTime ReadTime(const WorkHandle& handle, const WorkPlace& place) {
  std::vector<std::uint8_t> bytes;
  handle.ReadBytes(place, bytes);
  WorkTime t{};
  std::memcpy(t.data(), bytes.data(), std::min(bytes.size(), t.size()));
  return t;
}

bool WriteTime(const WorkHandle& handle, const WorkPlace& place, const WorkTime& t) {
  return handle.WriteBytes(place, std::vector<std::uint8_t>(t.begin(), t.end()));
}

TimerEntry EntryOf(const WorkAccessContext& context, const InternedString& name, std::int32_t index,
                   std::int32_t index2) {
  TimerEntry entry;
  entry.control = context.control;
  entry.workName = context.workName;
  entry.ownerName = context.ownerName;
  entry.ownerIndex = context.ownerElementIndex;
  entry.variableName = name;
  entry.index = index;
  entry.index2 = index2;
  return entry;
}

void SayReferencesUnbound() {
  static bool said = false;
  if (said) return;
  said = true;
  std::fputs(
      "work: actor and member variables without the engine's control lookups keep their bytes and read nil\n",
      stderr);
}

}  // namespace

std::int64_t TruncateNumber(double n) {
  if (std::isnan(n)) return 0;
  constexpr double kLimit = 9223372036854775808.0;  // 2^63
  if (n >= kLimit) return std::numeric_limits<std::int64_t>::max();
  if (n < -kLimit) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(n);
}

ScalarInformation::ScalarInformation(std::uint32_t offsetBits, std::uint32_t bits, const char* typeName)
    : InitializeInformation(offsetBits), bits_(bits), typeName_(typeName), kind_(KindOf(typeName)) {}

ScalarInformation::Kind ScalarInformation::KindOf(const char* typeName) {
  const std::string name = typeName;
  if (name == "boolean") return Kind::Boolean;
  if (name == "integer8") return Kind::Integer8;
  if (name == "integer16") return Kind::Integer16;
  if (name == "integer24") return Kind::Integer24;
  if (name == "integer32") return Kind::Integer32;
  if (name == "float") return Kind::Float;
  if (name == "string") return Kind::Text;
  if (name == "actor") return Kind::Actor;
  if (name == "timer") return Kind::Timer;
  return Kind::Member;
}

void ScalarInformation::WriteValue(const WorkAccessContext& context, const WorkHandle& handle,
                                   WorkValueWriter& writer, std::int32_t index, std::int32_t) {
  if (!handle.HasHolder()) return;
  const WorkPlace place = PlaceOf(context, index);
  switch (kind_) {
    case Kind::Boolean:
      return writer.WriteBoolean(handle.ReadBit(place) ? 1 : 0);
    case Kind::Integer8:
      return writer.WriteInteger8(static_cast<std::int8_t>(handle.Read8(place)));
    case Kind::Integer16:
      return writer.WriteInteger16(static_cast<std::int16_t>(handle.Read16(place)));
    case Kind::Integer24:
      return writer.WriteInteger24(static_cast<std::int32_t>(handle.Read24(place)));
    case Kind::Integer32:
      return writer.WriteInteger32(static_cast<std::int32_t>(handle.Read32(place)));
    case Kind::Float:
      return writer.WriteFloat(handle.ReadFloat(place));
    case Kind::Text:
      return writer.WriteString(handle.ReadText(place));
    case Kind::Actor:
      return writer.WriteIndex(handle.Read32(place));
    case Kind::Timer:
      return writer.WriteUnsigned64(ToMilliseconds(ReadTime(handle, place)));
    case Kind::Member:
      return writer.WriteUnsigned64(handle.Read64(place));
  }
}

void ScalarInformation::ReadValue(const WorkAccessContext& context, const WorkHandle& handle,
                                  WorkValueReader& reader, std::int32_t index, std::int32_t) {
  if (!handle.HasHolder()) return;
  const WorkPlace place = PlaceOf(context, index);
  switch (kind_) {
    case Kind::Boolean: {
      std::uint8_t v = 0;
      reader.ReadBoolean(v);
      handle.WriteBit(place, v != 0);
      return;
    }
    case Kind::Integer8: {
      std::int8_t v = 0;
      reader.ReadInteger8(v);
      handle.Write8(place, static_cast<std::uint8_t>(v));
      return;
    }
    case Kind::Integer16: {
      std::int16_t v = 0;
      reader.ReadInteger16(v);
      handle.Write16(place, static_cast<std::uint16_t>(v));
      return;
    }
    case Kind::Integer24: {
      std::int32_t v = 0;
      reader.ReadInteger24(v);
      handle.Write24(place, static_cast<std::uint32_t>(v) & 0xFFFFFFu);
      return;
    }
    case Kind::Integer32:
    case Kind::Actor: {
      std::int32_t v = 0;
      IndividualIndex i = 0;
      if (kind_ == Kind::Actor) {
        reader.ReadIndex(i);
      } else {
        reader.ReadInteger32(v);
        i = static_cast<std::uint32_t>(v);
      }
      handle.Write32(place, i);
      return;
    }
    case Kind::Float: {
      float v = 0;
      reader.ReadFloat(v);
      handle.WriteFloat(place, v);
      return;
    }
    case Kind::Text: {
      Yorb::Misc::Utf8String v;
      reader.ReadString(v);
      // Cut at the variable's length and zero-padded, as a script's text.
      const std::size_t length = GetBitSize() / 8u;
      std::vector<std::uint8_t> bytes(length, 0);
      std::memcpy(bytes.data(), v.GetBuffer(), std::min<std::size_t>(v.GetByteLength(), length));
      handle.WriteBytes(place, bytes);
      return;
    }
    case Kind::Timer:
    case Kind::Member: {
      std::uint64_t v = 0;
      reader.ReadUnsigned64(v);
      if (kind_ == Kind::Timer) {
        WriteTime(handle, place, v == 0 ? ZeroTime() : FromMilliseconds(v));
      } else {
        handle.Write64(place, v);
      }
      return;
    }
  }
}

void ScalarInformation::ReportValue(const WorkAccessContext& context, const WorkHandle& handle,
                                    WorkValueSink& sink, std::int32_t index, std::int32_t) {
  if (!handle.HasHolder()) return;
  const WorkPlace place = PlaceOf(context, index);
  const std::uint16_t save = GetSaveIndex();
  switch (kind_) {
    case Kind::Boolean:
      return sink.SinkBoolean(save, index, handle.ReadBit(place) ? 1 : 0);
    case Kind::Integer8:
      return sink.SinkInteger8(save, index, static_cast<std::int8_t>(handle.Read8(place)));
    case Kind::Integer16:
      return sink.SinkInteger16(save, index, static_cast<std::int16_t>(handle.Read16(place)));
    case Kind::Integer24:
      return sink.SinkInteger32(save, index, static_cast<std::int32_t>(handle.Read24(place)));
    case Kind::Integer32:
      return sink.SinkInteger32(save, index, static_cast<std::int32_t>(handle.Read32(place)));
    case Kind::Float:
      return sink.SinkFloat(save, index, handle.ReadFloat(place));
    case Kind::Text:
      return sink.SinkString(save, index, handle.ReadText(place));
    case Kind::Actor:
      return sink.SinkIndex(save, index, handle.Read32(place));
    case Kind::Timer:
      return sink.SinkUnsigned64(save, index, ToMilliseconds(ReadTime(handle, place)));
    case Kind::Member:
      return sink.SinkUnsigned64(save, index, handle.Read64(place));
  }
}

void BooleanInformation::PushValue(const WorkAccessContext& context, const WorkHandle& handle, lua_State* L,
                                   std::int32_t index, std::int32_t) {
  if (!handle.HasHolder()) {
    lua_pushnil(L);
    return;
  }
  lua_pushboolean(L, handle.ReadBit(PlaceOf(context, index)) ? 1 : 0);
}

bool BooleanInformation::AssignFromLua(const WorkAccessContext& context, const WorkHandle& handle,
                                       const InternedString&, lua_State* L, int valueIndex,
                                       std::int32_t index, std::int32_t) {
  return handle.WriteBit(PlaceOf(context, index), lua_toboolean(L, valueIndex) != 0);
}

IntegerInformation::IntegerInformation(std::uint32_t offsetBits, std::uint32_t bits)
    : ScalarInformation(AlignToByte(offsetBits), bits,
                        bits == 8    ? "integer8"
                        : bits == 16 ? "integer16"
                        : bits == 24 ? "integer24"
                                     : "integer32") {}

std::int64_t IntegerInformation::Read(const WorkAccessContext& context, const WorkHandle& handle,
                                      std::int32_t flat) const {
  const WorkPlace place = PlaceOf(context, flat);
  switch (GetBitSize()) {
    case 8:
      return SignExtend(handle.Read8(place), 8);
    case 16:
      return SignExtend(handle.Read16(place), 16);
    case 24:
      return handle.Read24(place);
    default:
      return SignExtend(handle.Read32(place), 32);
  }
}

bool IntegerInformation::Write(const WorkAccessContext& context, const WorkHandle& handle, std::int32_t flat,
                               std::int64_t value) const {
  const WorkPlace place = PlaceOf(context, flat);
  const auto low = static_cast<std::uint32_t>(static_cast<std::uint64_t>(value));
  switch (GetBitSize()) {
    case 8:
      return handle.Write8(place, low & 0xFFu);
    case 16:
      return handle.Write16(place, low & 0xFFFFu);
    case 24:
      return handle.Write24(place, low & 0xFFFFFFu);
    default:
      return handle.Write32(place, low);
  }
}

void IntegerInformation::PushValue(const WorkAccessContext& context, const WorkHandle& handle, lua_State* L,
                                   std::int32_t index, std::int32_t) {
  if (!handle.HasHolder()) {
    lua_pushnil(L);
    return;
  }
  lua_pushnumber(L, static_cast<lua_Number>(Read(context, handle, index)));
}

bool IntegerInformation::AssignFromLua(const WorkAccessContext& context, const WorkHandle& handle,
                                       const InternedString&, lua_State* L, int valueIndex,
                                       std::int32_t index, std::int32_t) {
  return Write(context, handle, index, TruncateNumber(NumberAt(L, valueIndex)));
}

void IntegerInformation::SwapByteOrder(const WorkAccessContext& context, const WorkHandle& handle,
                                       std::int32_t flat) {
  const WorkPlace place = PlaceOf(context, flat);
  if (GetBitSize() == 16) handle.Write16(place, __builtin_bswap16(handle.Read16(place)));
  if (GetBitSize() == 32) handle.Write32(place, __builtin_bswap32(handle.Read32(place)));
}

void FloatInformation::PushValue(const WorkAccessContext& context, const WorkHandle& handle, lua_State* L,
                                 std::int32_t index, std::int32_t) {
  if (!handle.HasHolder()) {
    lua_pushnil(L);
    return;
  }
  lua_pushnumber(L, handle.ReadFloat(PlaceOf(context, index)));
}

bool FloatInformation::AssignFromLua(const WorkAccessContext& context, const WorkHandle& handle,
                                     const InternedString&, lua_State* L, int valueIndex, std::int32_t index,
                                     std::int32_t) {
  return handle.WriteFloat(PlaceOf(context, index), static_cast<float>(NumberAt(L, valueIndex)));
}

void FloatInformation::SwapByteOrder(const WorkAccessContext& context, const WorkHandle& handle,
                                     std::int32_t flat) {
  const WorkPlace place = PlaceOf(context, flat);
  handle.Write32(place, __builtin_bswap32(handle.Read32(place)));
}

void StringInformation::PushValue(const WorkAccessContext& context, const WorkHandle& handle, lua_State* L,
                                  std::int32_t index, std::int32_t) {
  if (!handle.HasHolder()) {
    lua_pushnil(L);
    return;
  }
  const Yorb::Misc::Utf8String text = handle.ReadText(PlaceOf(context, index));
  lua_pushlstring(L, text.GetBuffer(), text.GetByteLength());
}

bool StringInformation::AssignFromLua(const WorkAccessContext& context, const WorkHandle& handle,
                                      const InternedString&, lua_State* L, int valueIndex, std::int32_t index,
                                      std::int32_t) {
  std::size_t size = 0;
  const char* text = lua_tolstring(L, valueIndex, &size);
  // The place holds length bytes: a longer text is cut there, never
  // written past the variable.
  const std::size_t kept = text == nullptr ? 0 : std::min<std::size_t>(size, length_);
  std::vector<std::uint8_t> bytes(length_, 0);
  if (kept != 0) std::memcpy(bytes.data(), text, kept);
  return handle.WriteBytes(PlaceOf(context, index), bytes);
}

void StringInformation::DescribeToTable(const Yorb::Misc::Utf8String& name, lua_State* L,
                                        int position) const {
  InitializeInformation::DescribeToTable(name, L, position);
  lua_pushnumber(L, length_);
  lua_rawseti(L, -2, position == 1 ? 3 : position + 1);
}

void TimerInformation::PushValue(const WorkAccessContext& context, const WorkHandle& handle, lua_State* L,
                                 std::int32_t index, std::int32_t) {
  if (!handle.HasHolder()) {
    lua_pushnil(L);
    return;
  }
  const WorkPlace place = PlaceOf(context, index);
  const WorkTime stored = ReadTime(handle, place);
  if (IsZeroTime(stored) || context.timers == nullptr) {
    lua_pushnil(L);
    return;
  }
  constexpr double kRunOut = 0.01;
  const double left = context.timers->RemainingSeconds(stored);
  if (left < kRunOut) {
    WriteTime(handle, place, ZeroTime());
    lua_pushnil(L);
    return;
  }
  lua_pushnumber(L, left);
}

bool TimerInformation::AssignFromLua(const WorkAccessContext& context, const WorkHandle& handle,
                                     const InternedString& name, lua_State* L, int valueIndex,
                                     std::int32_t index, std::int32_t index2) {
  return AssignAt(context, handle, name, L, valueIndex, index, index, index2);
}

bool TimerInformation::AssignAt(const WorkAccessContext& context, const WorkHandle& handle,
                                const InternedString& name, lua_State* L, int valueIndex, std::int32_t flat,
                                std::int32_t index, std::int32_t index2) {
  const WorkPlace place = PlaceOf(context, flat);
  const WorkTime old = ReadTime(handle, place);
  WorkTime next = ZeroTime();
  if (!lua_isnil(L, valueIndex) && context.timers != nullptr) {
    next = context.timers->TimeAfter(NumberAt(L, valueIndex));
  }
  WriteTime(handle, place, next);
  if (notify_ && context.timers != nullptr)
    context.timers->Change(old, next, EntryOf(context, name, index, index2));
  return true;
}

void TimerInformation::RestoreElement(const WorkAccessContext& context, const WorkHandle& handle,
                                      const InternedString& name, std::int32_t flat, std::int32_t index,
                                      std::int32_t index2) {
  if (!notify_ || context.timers == nullptr || !handle.HasHolder()) return;
  const WorkTime stored = ReadTime(handle, PlaceOf(context, flat));
  if (!IsZeroTime(stored)) context.timers->Change(ZeroTime(), stored, EntryOf(context, name, index, index2));
}

void ActorInformation::PushValue(const WorkAccessContext& context, const WorkHandle& handle, lua_State* L,
                                 std::int32_t index, std::int32_t) {
  const IndividualIndex stored = handle.HasHolder() ? handle.Read32(PlaceOf(context, index)) : 0;
  if (stored == 0 || context.references == nullptr) {
    if (stored != 0) SayReferencesUnbound();
    lua_pushnil(L);
    return;
  }
  context.references->PushActor(handle, L, stored);
}

bool ActorInformation::AssignFromLua(const WorkAccessContext& context, const WorkHandle& handle,
                                     const InternedString&, lua_State* L, int valueIndex, std::int32_t index,
                                     std::int32_t) {
  const WorkPlace place = PlaceOf(context, index);
  const IndividualIndex stored = handle.Read32(place);
  WorkReferences* references = context.references;
  if (lua_isnil(L, valueIndex)) {
    if (stored != 0 && references != nullptr) references->ReleaseActor(handle, stored, nullptr);
    return handle.Write32(place, 0);
  }
  if (references == nullptr) {
    SayReferencesUnbound();
    return false;
  }
  IndividualIndex next = 0;
  if (!references->TakeActor(handle, L, valueIndex, stored, next)) return false;
  if (stored != 0) references->ReleaseActor(handle, stored, nullptr);
  return handle.Write32(place, next);
}

void ActorInformation::SwapByteOrder(const WorkAccessContext& context, const WorkHandle& handle,
                                     std::int32_t flat) {
  const WorkPlace place = PlaceOf(context, flat);
  handle.Write32(place, __builtin_bswap32(handle.Read32(place)));
}

void ActorInformation::ReleaseElement(const WorkAccessContext& context, const WorkHandle& handle,
                                      const InternedString& name, std::int32_t flat) {
  if (context.references == nullptr || !handle.HasHolder()) return;
  const IndividualIndex stored = handle.Read32(PlaceOf(context, flat));
  if (stored == 0) return;
  const ReferencePlace where{context.workName, context.ownerName, context.area, name};
  context.references->ReleaseActor(handle, stored, &where);
}

void ActorInformation::RestoreElement(const WorkAccessContext& context, const WorkHandle& handle,
                                      const InternedString&, std::int32_t flat, std::int32_t, std::int32_t) {
  if (context.references == nullptr || !handle.HasHolder()) return;
  const IndividualIndex stored = handle.Read32(PlaceOf(context, flat));
  if (stored != 0) context.references->RestoreActor(stored);
}

void IndividualIndexInformation::PushValue(const WorkAccessContext& context, const WorkHandle& handle,
                                           lua_State* L, std::int32_t index, std::int32_t) {
  const std::uint64_t stored = handle.HasHolder() ? handle.Read64(PlaceOf(context, index)) : 0;
  if (stored == 0 || context.references == nullptr) {
    if (stored != 0) SayReferencesUnbound();
    lua_pushnil(L);
    return;
  }
  const TentativeId id{static_cast<std::uint32_t>(stored), static_cast<std::uint32_t>(stored >> 32)};
  context.references->PushMember(context.control, L, id);
}

bool IndividualIndexInformation::AssignFromLua(const WorkAccessContext& context, const WorkHandle& handle,
                                               const InternedString&, lua_State* L, int valueIndex,
                                               std::int32_t index, std::int32_t) {
  const WorkPlace place = PlaceOf(context, index);
  if (lua_isnil(L, valueIndex)) return handle.Write64(place, 0);
  if (context.references == nullptr) {
    SayReferencesUnbound();
    return false;
  }
  TentativeId id;
  if (!context.references->MemberIdOf(context.control, L, valueIndex, id)) return false;
  return handle.Write64(place, static_cast<std::uint64_t>(id.high) << 32 | id.low);
}

}  // namespace Component::Lua::GameEngine::Work
