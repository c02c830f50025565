#include "Application/Lua/Script/Common/NetworkParameterUnpacker.h"

#include "Application/Lua/Script/Common/ValueList.h"

namespace Application::Lua::Script::Common {

namespace GE = Component::Lua::GameEngine;

NetworkParameterUnpacker::Outcome NetworkParameterUnpacker::Run(FunctorInterface& functor) {
  return Read(functor);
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
  NetworkParameterUnpacker(block, length).Read(functor);
}

bool NetworkParameterUnpacker::ToKickList(GE::LuaGameEngine engine, const std::uint8_t* block,
                                          std::uint32_t length, GE::FunctionKickValueList& list,
                                          const ActorResolver& resolver) {
  Functor<GE::FunctionKickValueList> functor(engine, &list, resolver);
  NetworkParameterUnpacker(block, length).Read(functor);
  return !functor.HasFailed();
}

bool NetworkParameterUnpacker::ToReturnList(GE::LuaGameEngine engine, const std::uint8_t* block,
                                            std::uint32_t length, GE::ReturnValueList& list,
                                            const ActorResolver& resolver) {
  Functor<GE::ReturnValueList> functor(engine, &list, resolver);
  NetworkParameterUnpacker(block, length).Read(functor);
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
void NetworkParameterUnpacker::Functor<List>::OnText(const char* bytes, std::uint32_t length) {
  ValueList::PushString(*list_, bytes, length);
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
