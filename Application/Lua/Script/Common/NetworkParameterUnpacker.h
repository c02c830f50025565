#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Application/Lua/Script/Common/PackedParameterTag.h"
#include "Component/source/Lua/IndividualIndex.h"
#include "Component/source/Lua/LuaGameEngine.h"
#include "Component/source/Lua/ParameterType.h"
#include "Component/source/Lua/Variant.h"
#include "yorb/Misc/Utf8String.h"

namespace Component::Lua::GameEngine {
class LuaControlBase;
}  // namespace Component::Lua::GameEngine

namespace Application::Lua::Script::Common {

// Answers which control a script receives for an actor index that a packed
// block names: the client's rule (the control exists, and the index is the
// client's own or an item's, or the actor is initialised and no shadow)
// belongs to the actor base control, a layer above this one.
class ActorResolver {
 public:
  virtual ~ActorResolver() = default;
  // The control for the index, or null when the script may not have one.
  virtual Component::Lua::GameEngine::LuaControlBase* ResolveActor(
      Component::Lua::GameEngine::LuaGameEngine engine,
      Component::Lua::GameEngine::IndividualIndex index) const = 0;
};

// Reads a packed parameter block (tags 0-10, big-endian numbers) and hands
// each value to a functor. It never reads past the block: a value, or a
// text's closing zero byte, that would lie beyond the block's end stops the
// reading there, as the end marker and a tag above 10 do.
class NetworkParameterUnpacker {
 public:
  // One operation per value kind; each does nothing unless overridden.
  class FunctorInterface {
   public:
    virtual ~FunctorInterface() = default;
    virtual void OnBoolean(bool) {}
    virtual void OnInteger(std::int32_t) {}
    virtual void OnFloat(float) {}
    virtual void OnString(const Yorb::Misc::Utf8String&) {}
    // The text's bytes as the block holds them (no zero among them); makes
    // the Utf8String for OnString unless a reader takes the bytes itself.
    virtual void OnText(const char* bytes, std::uint32_t length) {
      OnString(Yorb::Misc::Utf8String(bytes, static_cast<int>(length)));
    }
    virtual void OnActor(Component::Lua::GameEngine::IndividualIndex) {}
    virtual void OnItem(Component::Lua::GameEngine::IndividualIndex, std::uint16_t, std::uint8_t) {}
    virtual void OnWideValue(std::uint32_t, std::uint32_t, std::uint8_t) {}
    virtual void OnLongValue(std::uint64_t) {}
    virtual void OnNil() {}
  };

  // The value-list functors: each value becomes one entry of the list, so
  // positions never move; a missing actor (a null control) or an item
  // reference (nil: the client resolves none) marks the functor failed.
  template <class List>
  class Functor;

  // Why the reading ended.
  enum class Stop : std::uint8_t {
    EndMarker,   // tag 10
    BlockEnd,    // no byte left
    UnknownTag,  // a tag above 10 (read as a signed byte: negative too)
    CutValue,    // a value, or a text without its zero byte, runs past the end
    Limit,       // the number of values asked for was read
  };
  struct Outcome {
    Stop stop = Stop::BlockEnd;
    std::uint32_t values = 0;    // functor calls made
    std::uint32_t consumed = 0;  // bytes of the values read (the end marker not counted)
  };

  NetworkParameterUnpacker(const std::uint8_t* block, std::uint32_t length)
      : cursor_(block), remaining_(block ? length : 0) {}

  Outcome Run(FunctorInterface& functor);
  // The same reading with the functor's own type: calls on a final functor
  // class are bound at compile time. At most `limit` values are read; the
  // reader then stands before the next one.
  template <class F>
  Outcome Read(F& functor, std::uint32_t limit = UINT32_MAX);

  const std::uint8_t* GetCursor() const { return cursor_; }
  std::uint32_t GetRemaining() const { return remaining_; }
  static Outcome Unpack(const std::uint8_t* block, std::uint32_t length, FunctorInterface& functor);

  static void ToCallList(Component::Lua::GameEngine::LuaGameEngine engine, const std::uint8_t* block,
                         std::uint32_t length, Component::Lua::GameEngine::FunctionCallValueList& list,
                         const ActorResolver& resolver);
  // True when every actor was found and no item reference occurred.
  static bool ToKickList(Component::Lua::GameEngine::LuaGameEngine engine, const std::uint8_t* block,
                         std::uint32_t length, Component::Lua::GameEngine::FunctionKickValueList& list,
                         const ActorResolver& resolver);
  static bool ToReturnList(Component::Lua::GameEngine::LuaGameEngine engine, const std::uint8_t* block,
                           std::uint32_t length, Component::Lua::GameEngine::ReturnValueList& list,
                           const ActorResolver& resolver);

 private:
  const std::uint8_t* cursor_;
  std::uint32_t remaining_;
};

template <class List>
class NetworkParameterUnpacker::Functor final : public FunctorInterface {
 public:
  Functor(Component::Lua::GameEngine::LuaGameEngine engine, List* list, const ActorResolver& resolver)
      : engine_(engine), list_(list), resolver_(resolver) {}

  bool HasFailed() const { return failed_; }

  void OnBoolean(bool value) override;
  void OnInteger(std::int32_t value) override;
  void OnFloat(float value) override;
  void OnText(const char* bytes, std::uint32_t length) override;
  void OnActor(Component::Lua::GameEngine::IndividualIndex index) override;
  void OnItem(Component::Lua::GameEngine::IndividualIndex, std::uint16_t, std::uint8_t) override;
  void OnNil() override;

 private:
  Component::Lua::GameEngine::LuaGameEngine engine_;
  List* list_;
  const ActorResolver& resolver_;
  bool failed_ = false;
};

namespace UnpackerDetail {
// Payload bytes after each tag (texts: found by their zero byte); the end
// marker and tags above it stop the reading before the size is looked at.
inline constexpr std::uint8_t kPayloadSizes[11] = {
    kPackedWordSize,      kPackedWordSize,      0, 0, 0, 0, kPackedWordSize, kPackedItemSize,
    kPackedWideValueSize, kPackedLongValueSize, 0};
// A tag and the widest fixed-size payload: while this many bytes are left,
// no fixed-size value can run past the block's end.
inline constexpr std::size_t kWidestValue = 1 + kPackedWideValueSize;
// Stands for a text whose zero byte is not inside the block.
inline constexpr std::size_t kCutText = SIZE_MAX;

// The first zero byte among `length` bytes, or null. Texts are short, so
// eight bytes are tested at a time in registers rather than by a library
// call: (word - 0x01..01) & ~word & 0x80..80 marks each zero byte, and the
// lowest mark is exact (a borrow can only add marks above a real zero), so
// it is found by counting trailing zero bits on a little-endian host. The
// last bytes short of a word, and other hosts, use memchr.
inline const std::uint8_t* FindZero(const std::uint8_t* from, std::size_t length) {
  if constexpr (std::endian::native == std::endian::little) {
    constexpr std::uint64_t kLows = 0x0101010101010101ull;
    constexpr std::uint64_t kHighs = 0x8080808080808080ull;
    for (; length >= sizeof(std::uint64_t); from += sizeof(std::uint64_t), length -= sizeof(std::uint64_t)) {
      std::uint64_t word;
      std::memcpy(&word, from, sizeof word);
      const std::uint64_t marks = (word - kLows) & ~word & kHighs;
      if (marks != 0) return from + (std::countr_zero(marks) >> 3);
    }
  }
  return static_cast<const std::uint8_t*>(std::memchr(from, 0, length));
}

// Hands one value to the functor and answers the bytes its payload takes
// (kCutText for a text whose zero byte is not among the `left` bytes, in
// which case the functor is not called). A fixed-size payload must fit.
template <class F>
inline std::size_t Deliver(F& functor, std::uint8_t tag, const std::uint8_t* payload, std::size_t left) {
  switch (static_cast<PackedParameterTag>(tag)) {
    case PackedParameterTag::Integer:
      functor.OnInteger(static_cast<std::int32_t>(LoadBig32(payload)));
      return kPackedWordSize;
    case PackedParameterTag::Float:
      functor.OnFloat(std::bit_cast<float>(LoadBig32(payload)));
      return kPackedWordSize;
    case PackedParameterTag::String: {
      // The text ends at the next zero byte inside the block; none there
      // means the text was cut, and nothing past the block is read.
      const std::uint8_t* zero = FindZero(payload, left);
      if (zero == nullptr) return kCutText;
      const auto length = static_cast<std::uint32_t>(zero - payload);
      functor.OnText(reinterpret_cast<const char*>(payload), length);
      return std::size_t{length} + 1;
    }
    case PackedParameterTag::True:
      functor.OnBoolean(true);
      return 0;
    case PackedParameterTag::False:
      functor.OnBoolean(false);
      return 0;
    case PackedParameterTag::Nil:
      functor.OnNil();
      return 0;
    case PackedParameterTag::Actor:
      functor.OnActor(LoadBig32(payload));
      return kPackedWordSize;
    case PackedParameterTag::Item:
      functor.OnItem(LoadBig32(payload), LoadBig16(payload + 4), payload[6]);
      return kPackedItemSize;
    case PackedParameterTag::WideValue:
      functor.OnWideValue(LoadBig32(payload), LoadBig32(payload + 4), payload[8]);
      return kPackedWideValueSize;
    case PackedParameterTag::LongValue:
      functor.OnLongValue(LoadBig64(payload));
      return kPackedLongValueSize;
    case PackedParameterTag::End:
      break;
  }
  return 0;
}
}  // namespace UnpackerDetail

template <class F>
NetworkParameterUnpacker::Outcome NetworkParameterUnpacker::Read(F& functor, std::uint32_t limit) {
  // The cursor and the count stay in locals; the reader is brought up to
  // date once at the end.
  const std::uint8_t* at = cursor_;
  const std::uint8_t* const end = cursor_ + remaining_;
  std::uint32_t values = 0;
  Stop stop = Stop::BlockEnd;
  bool stopped = false;
  // Every byte from 10 on ends the reading: the end marker, a tag above
  // 10, or one of the negative tags of a signed reading (0x80-0xFF).
  constexpr auto kEnd = static_cast<std::uint8_t>(PackedParameterTag::End);
  // While the widest fixed-size value fits before the end, and no limit
  // was asked for, only a text's zero byte needs looking for: the block's
  // first bytes are read without a bounds check per value.
  if (limit == UINT32_MAX && remaining_ > UnpackerDetail::kWidestValue) {
    const std::uint8_t* const roomy = end - UnpackerDetail::kWidestValue;
    while (at < roomy) {
      const std::uint8_t tag = *at;
      if (tag >= kEnd) {
        stop = tag == kEnd ? Stop::EndMarker : Stop::UnknownTag;
        stopped = true;
        break;
      }
      const std::uint8_t* payload = at + 1;
      const std::size_t size =
          UnpackerDetail::Deliver(functor, tag, payload, static_cast<std::size_t>(end - payload));
      if (size == UnpackerDetail::kCutText) {
        stop = Stop::CutValue;
        stopped = true;
        break;
      }
      at = payload + size;
      ++values;
    }
  }
  // The last bytes, or a read with a limit: each value's room is checked.
  while (!stopped && at != end) {
    if (values == limit) {
      stop = Stop::Limit;
      break;
    }
    const std::uint8_t tag = *at;
    if (tag >= kEnd) {
      stop = tag == kEnd ? Stop::EndMarker : Stop::UnknownTag;
      break;
    }
    const std::uint8_t* payload = at + 1;
    const auto left = static_cast<std::size_t>(end - payload);
    if (UnpackerDetail::kPayloadSizes[tag] > left) {
      stop = Stop::CutValue;
      break;
    }
    const std::size_t size = UnpackerDetail::Deliver(functor, tag, payload, left);
    if (size > left) {
      stop = Stop::CutValue;
      break;
    }
    at = payload + size;
    ++values;
  }
  Outcome outcome;
  outcome.stop = stop;
  outcome.values = values;
  outcome.consumed = static_cast<std::uint32_t>(at - cursor_);
  remaining_ -= outcome.consumed;
  cursor_ = at;
  return outcome;
}

extern template class NetworkParameterUnpacker::Functor<Component::Lua::GameEngine::FunctionCallValueList>;
extern template class NetworkParameterUnpacker::Functor<Component::Lua::GameEngine::FunctionKickValueList>;
extern template class NetworkParameterUnpacker::Functor<Component::Lua::GameEngine::ReturnValueList>;

}  // namespace Application::Lua::Script::Common
