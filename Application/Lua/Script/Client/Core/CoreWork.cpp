#include "Application/Lua/Script/Client/Core/CoreWork.h"

#include "yorb/Misc/AnyType.h"

namespace Application::Lua::Script::Client {

CoreWork::CoreWork(Engine engine, Main::Element::TalmereElementContainer& container,
                   Main::Element::ScriptLinkDirectory* links, const Services& services)
    : engine_(engine), elementAccess_(container, links), services_(services) {}

CoreWork::~CoreWork() = default;

CoreWork* CoreWork::From(Engine engine) {
  if (!engine.IsValid()) return nullptr;
  CoreWork** core = Yorb::Misc::AnyType::Get<CoreWork*>(engine.GetUserData());
  return core != nullptr ? *core : nullptr;
}

void CoreWork::SetPlayer(Control* control, IndividualIndex index) {
  playerControl_ = control;
  playerIndex_ = index;
}

bool CoreWork::IsLocalPlayerIndex(IndividualIndex index) const {
  return elementAccess_.IsPlayerElement(index);
}

}  // namespace Application::Lua::Script::Client
