#include "Application/Lua/Script/Client/Catalog/PlayerControlClasses.h"

#include "Application/Lua/Script/Client/Control/Area/AreaControls.h"
#include "Application/Lua/Script/Client/Control/Director/DirectorBase.h"
#include "Application/Lua/Script/Client/Control/Npc/NpcBase.h"
#include "Application/Lua/Script/Client/Control/Player/PlayerBase.h"
#include "Application/Lua/Script/Client/Core/ActorInitializeParameter.h"
#include "Application/Main/Element/TalmereElementContainer.h"

namespace Application::Lua::Script::Client::Catalog {

namespace GE = Component::Lua::GameEngine;
using Yorb::Misc::Utf8String;

PlayerControlServices::PlayerControlServices(Main::Element::TalmereElementContainer& container)
    : elements_(container, &container),
      access_(&container),
      hold_(container, access_),
      commandGroups_(access_),
      npcElements_(elements_),
      playerElements_(elements_),
      zone_(elements_) {
  access_.SetHoldRelease(&hold_);
  playerServices_.access = &access_;
  playerServices_.cutScenes = &cutScenes_;
  playerServices_.elements = &playerElements_;
  playerServices_.packets = &zone_;
  cutSceneServices_.access = &access_;
  cutSceneServices_.controls = &cutScenes_;
}

WorkSync::ActorWorkSyncRegistry* PlayerControlServices::GetWorkSync() const {
  return chara_ != nullptr ? chara_->workSync : nullptr;
}

void AddPlayerControlClasses(ControlCatalog& catalog,
                             const std::shared_ptr<PlayerControlServices>& services) {
  using Control = GE::LuaControlBase*;
  catalog.SetPrototype(Utf8String("PlayerBaseClass"), [services]() -> Control {
    return new Client::Control::PlayerBase(services->GetCharaServices());
  });
  catalog.SetPrototype(Utf8String("MyPlayer"), [services]() -> Control {
    return new Client::Control::MyPlayer(services->GetCharaServices(), &services->GetPlayerServices());
  });
  catalog.SetPrototype(Utf8String("NpcBaseClass"), [services]() -> Control {
    return new Client::Control::NpcBase(services->GetCharaServices(), &services->GetNpcElements());
  });
  catalog.SetPrototype(Utf8String("DirectorBaseClass"), [services]() -> Control {
    return new Client::Control::DirectorBase(services->GetWorkSync(), services->GetGroupRegistry());
  });
  catalog.SetPrototype(Utf8String("AreaBaseClass"),
                       []() -> Control { return new Client::Control::AreaBase(); });
  catalog.SetPrototype(Utf8String("PrivateAreaBaseClass"),
                       []() -> Control { return new Client::Control::PrivateAreaBase(); });
  // A cut-scene control made by a script is an actor like any other: the
  // catalog's creator hands it no settings and starts its "_onInit" with the
  // script's values. The
  // catalog outlives every engine it defines classes in.
  const ControlCatalog* made = &catalog;
  services->GetCutSceneServices().createActor =
      [made](GE::LuaGameEngine engine, const Utf8String& instanceName, const Utf8String& className,
             GE::IndividualIndex index, GE::FunctionKickValueList& values) -> Control {
    const ControlCatalog::ActorCreator& create = made->GetActorCreator();
    if (!create) return engine.CreateInstance(instanceName, className, index);
    return create(engine, instanceName, className, index, values, nullptr);
  };
  catalog.SetPrototype(Utf8String("CutScene"), [services]() -> Control {
    return new Client::Control::CutScene(&services->GetCutSceneServices());
  });
}

}  // namespace Application::Lua::Script::Client::Catalog
