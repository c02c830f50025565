#pragma once

#include <cstdint>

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
  };
  struct Outcome {
    Stop stop = Stop::BlockEnd;
    std::uint32_t values = 0;    // functor calls made
    std::uint32_t consumed = 0;  // bytes of the values read (the end marker not counted)
  };

  NetworkParameterUnpacker(const std::uint8_t* block, std::uint32_t length)
      : cursor_(block), remaining_(block ? length : 0) {}

  Outcome Run(FunctorInterface& functor);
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
  void OnString(const Yorb::Misc::Utf8String& value) override;
  void OnActor(Component::Lua::GameEngine::IndividualIndex index) override;
  void OnItem(Component::Lua::GameEngine::IndividualIndex, std::uint16_t, std::uint8_t) override;
  void OnNil() override;

 private:
  Component::Lua::GameEngine::LuaGameEngine engine_;
  List* list_;
  const ActorResolver& resolver_;
  bool failed_ = false;
};

extern template class NetworkParameterUnpacker::Functor<Component::Lua::GameEngine::FunctionCallValueList>;
extern template class NetworkParameterUnpacker::Functor<Component::Lua::GameEngine::FunctionKickValueList>;
extern template class NetworkParameterUnpacker::Functor<Component::Lua::GameEngine::ReturnValueList>;

}  // namespace Application::Lua::Script::Common
