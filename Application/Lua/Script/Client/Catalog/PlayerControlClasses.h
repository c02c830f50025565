#pragma once

// What the local player's events add to the client's control catalog: the
// controls behind "PlayerBaseClass", "MyPlayer", "NpcBaseClass",
// "DirectorBaseClass", "AreaBaseClass", "PrivateAreaBaseClass" and
// "CutScene", with the per-client services they work through: the
// cut-scene access with the local player's cut-scene hold, the command
// groups as the client core's and the actor implementation's lock seams,
// the cut-scene list, the player's and the NPCs' element operations over
// the container and the zone-packet way out.

#include <functional>
#include <memory>

#include "Application/Lua/Script/Client/Access/CutSceneAccess.h"
#include "Application/Lua/Script/Client/Actor/ActorRoles.h"
#include "Application/Lua/Script/Client/Catalog/ContainerEventElements.h"
#include "Application/Lua/Script/Client/Chara/CharaServices.h"
#include "Application/Lua/Script/Client/Control/CutScene/CutScene.h"
#include "Application/Lua/Script/Client/Control/Player/CommandGroupLockAdapters.h"
#include "Application/Lua/Script/Client/Control/Player/MyPlayer.h"
#include "Application/Lua/Script/Client/ControlCatalog.h"
#include "Application/Lua/Script/Client/Core/ElementAccess.h"
#include "Application/Lua/Script/Client/Packet/ElementAccessPacketSink.h"
#include "Application/Lua/Script/Client/Registry/CutSceneControlList.h"

namespace Application::Lua::Script::Client::WorkSync {
class ActorWorkSyncRegistry;
}  // namespace Application::Lua::Script::Client::WorkSync

namespace Application::Lua::Script::Client::Groups {
class GroupRegistry;
}  // namespace Application::Lua::Script::Client::Groups

namespace Application::Lua::Script::Client::Catalog {

// One per script client, alive as long as its catalog (the prototype makers
// share it); the container outlives it.
class PlayerControlServices {
 public:
  explicit PlayerControlServices(Main::Element::TalmereElementContainer& container);
  PlayerControlServices(const PlayerControlServices&) = delete;
  PlayerControlServices& operator=(const PlayerControlServices&) = delete;

  // The character services of the player and NPC controls, whose work
  // sync (that of the current start) the directors share; optional, not
  // owned, set before the client starts.
  void SetCharaServices(const Chara::CharaServices* chara) { chara_ = chara; }
  const Chara::CharaServices* GetCharaServices() const { return chara_; }
  WorkSync::ActorWorkSyncRegistry* GetWorkSync() const;
  // The group registry of the current start, asked each time a director
  // prototype is made (none, or a null answer: directors find no group).
  void SetGroupRegistry(std::function<Groups::GroupRegistry*()> groups) { groups_ = std::move(groups); }
  Groups::GroupRegistry* GetGroupRegistry() const { return groups_ ? groups_() : nullptr; }
  // Where the player's requests go (default: the container's zone send).
  void SetPacketSink(Packet::ScriptPacketSink* sink) {
    playerServices_.packets = sink != nullptr ? sink : &zone_;
  }

  CutSceneAccess& GetCutSceneAccess() { return access_; }
  PlayerCutSceneHold& GetCutSceneHold() { return hold_; }
  CutSceneControlList& GetCutScenes() { return cutScenes_; }
  // The client core's seam (ScriptClient::Settings::locks) and the actor
  // implementation's (Actor::ActorServices::commandGroups).
  CommandGroupLocks* GetCommandGroupLocks() { return &commandGroups_; }
  Actor::CommandGroupLock* GetActorCommandGroups() { return &commandGroups_; }
  ContainerNpcElements& GetNpcElements() { return npcElements_; }
  ContainerPlayerElements& GetPlayerElements() { return playerElements_; }
  const Control::MyPlayerServices& GetPlayerServices() const { return playerServices_; }
  Control::CutSceneServices& GetCutSceneServices() { return cutSceneServices_; }

 private:
  ElementAccess elements_;
  CutSceneAccess access_;
  PlayerCutSceneHold hold_;
  Control::CutSceneCommandGroups commandGroups_;
  CutSceneControlList cutScenes_;
  ContainerNpcElements npcElements_;
  ContainerPlayerElements playerElements_;
  Packet::ElementAccessPacketSink zone_;
  Control::MyPlayerServices playerServices_;
  Control::CutSceneServices cutSceneServices_;
  const Chara::CharaServices* chara_ = nullptr;
  std::function<Groups::GroupRegistry*()> groups_;
};

// Puts the prototypes into the catalog; each maker keeps the services
// alive. Cut-scene controls are made by the catalog's actor creator.
void AddPlayerControlClasses(ControlCatalog& catalog, const std::shared_ptr<PlayerControlServices>& services);

}  // namespace Application::Lua::Script::Client::Catalog
