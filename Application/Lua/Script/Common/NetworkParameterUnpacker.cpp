#include "Application/Lua/Script/Common/NetworkParameterUnpacker.h"

#include <bit>
#include <cstring>

#include "Application/Lua/Script/Common/PackedParameterTag.h"
#include "Application/Lua/Script/Common/ValueList.h"

namespace Application::Lua::Script::Common {

namespace GE = Component::Lua::GameEngine;

NetworkParameterUnpacker::Outcome NetworkParameterUnpacker::Run(FunctorInterface& functor) {
  Outcome outcome;
  // Consumes a tag and a payload of the given size when the block holds them.
  auto take = [&](std::uint32_t payload) -> const std::uint8_t* {
    if (std::uint64_t{payload} + 1 > remaining_) return nullptr;
    const std::uint8_t* at = cursor_ + 1;
    cursor_ += payload + 1;
    remaining_ -= payload + 1;
    outcome.consumed += payload + 1;
    ++outcome.values;
    return at;
  };
  while (true) {
    if (remaining_ == 0) {
      outcome.stop = Stop::BlockEnd;
      return outcome;
    }
    const auto tag = static_cast<std::int8_t>(*cursor_);
    if (tag < 0 || tag > static_cast<std::int8_t>(PackedParameterTag::End)) {
      outcome.stop = Stop::UnknownTag;
      return outcome;
    }
    const std::uint8_t* at = nullptr;
    switch (static_cast<PackedParameterTag>(tag)) {
      case PackedParameterTag::True:
      case PackedParameterTag::False:
        take(0);
        functor.OnBoolean(static_cast<PackedParameterTag>(tag) == PackedParameterTag::True);
        continue;
      case PackedParameterTag::Nil:
        take(0);
        functor.OnNil();
        continue;
      case PackedParameterTag::Integer:
        if ((at = take(kPackedWordSize)) == nullptr) break;
        functor.OnInteger(static_cast<std::int32_t>(LoadBig32(at)));
        continue;
      case PackedParameterTag::Float:
        if ((at = take(kPackedWordSize)) == nullptr) break;
        functor.OnFloat(std::bit_cast<float>(LoadBig32(at)));
        continue;
      case PackedParameterTag::Actor:
        if ((at = take(kPackedWordSize)) == nullptr) break;
        functor.OnActor(LoadBig32(at));
        continue;
      case PackedParameterTag::Item:
        if ((at = take(kPackedItemSize)) == nullptr) break;
        functor.OnItem(LoadBig32(at), LoadBig16(at + 4), at[6]);
        continue;
      case PackedParameterTag::WideValue:
        if ((at = take(kPackedWideValueSize)) == nullptr) break;
        functor.OnWideValue(LoadBig32(at), LoadBig32(at + 4), at[8]);
        continue;
      case PackedParameterTag::LongValue:
        if ((at = take(kPackedLongValueSize)) == nullptr) break;
        functor.OnLongValue(LoadBig64(at));
        continue;
      case PackedParameterTag::String: {
        // The text ends at the next zero byte inside the block; none there
        // means the text was cut, and nothing past the block is read.
        const auto* zero = static_cast<const std::uint8_t*>(std::memchr(cursor_ + 1, 0, remaining_ - 1));
        if (zero == nullptr) break;
        const auto length = static_cast<std::uint32_t>(zero - (cursor_ + 1));
        at = take(length + 1);
        functor.OnString(Yorb::Misc::Utf8String(reinterpret_cast<const char*>(at), static_cast<int>(length)));
        continue;
      }
      case PackedParameterTag::End:
        outcome.stop = Stop::EndMarker;
        return outcome;
    }
    outcome.stop = Stop::CutValue;
    return outcome;
  }
}

NetworkParameterUnpacker::Outcome NetworkParameterUnpacker::Unpack(const std::uint8_t* block,
                                                                   std::uint32_t length,
                                                                   FunctorInterface& functor) {
  NetworkParameterUnpacker reader(block, length);
  return reader.Run(functor);
}

void NetworkParameterUnpacker::ToCallList(GE::LuaGameEngine engine, const std::uint8_t* block,
                                          std::uint32_t length, GE::FunctionCallValueList& list,
                                          const ActorResolver& resolver) {
  Functor<GE::FunctionCallValueList> functor(engine, &list, resolver);
  Unpack(block, length, functor);
}

bool NetworkParameterUnpacker::ToKickList(GE::LuaGameEngine engine, const std::uint8_t* block,
                                          std::uint32_t length, GE::FunctionKickValueList& list,
                                          const ActorResolver& resolver) {
  Functor<GE::FunctionKickValueList> functor(engine, &list, resolver);
  Unpack(block, length, functor);
  return !functor.HasFailed();
}

bool NetworkParameterUnpacker::ToReturnList(GE::LuaGameEngine engine, const std::uint8_t* block,
                                            std::uint32_t length, GE::ReturnValueList& list,
                                            const ActorResolver& resolver) {
  Functor<GE::ReturnValueList> functor(engine, &list, resolver);
  Unpack(block, length, functor);
  return !functor.HasFailed();
}

template <class List>
void NetworkParameterUnpacker::Functor<List>::OnBoolean(bool value) {
  ValueList::PushBoolean(*list_, value);
}
template <class List>
void NetworkParameterUnpacker::Functor<List>::OnInteger(std::int32_t value) {
  ValueList::PushInteger(*list_, value);
}
template <class List>
void NetworkParameterUnpacker::Functor<List>::OnFloat(float value) {
  ValueList::PushFloat(*list_, value);
}
template <class List>
void NetworkParameterUnpacker::Functor<List>::OnString(const Yorb::Misc::Utf8String& value) {
  ValueList::PushString(*list_, value);
}
template <class List>
void NetworkParameterUnpacker::Functor<List>::OnActor(GE::IndividualIndex index) {
  GE::LuaControlBase* control = resolver_.ResolveActor(engine_, index);
  if (control == nullptr) failed_ = true;
  ValueList::PushControl(*list_, control);
}
template <class List>
void NetworkParameterUnpacker::Functor<List>::OnItem(GE::IndividualIndex, std::uint16_t, std::uint8_t) {
  // The client resolves no item reference to a control.
  failed_ = true;
  ValueList::PushNil(*list_);
}
template <class List>
void NetworkParameterUnpacker::Functor<List>::OnNil() {
  ValueList::PushNil(*list_);
}

template class NetworkParameterUnpacker::Functor<GE::FunctionCallValueList>;
template class NetworkParameterUnpacker::Functor<GE::FunctionKickValueList>;
template class NetworkParameterUnpacker::Functor<GE::ReturnValueList>;

}  // namespace Application::Lua::Script::Common
