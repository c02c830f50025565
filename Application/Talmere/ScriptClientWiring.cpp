#include "Application/Talmere/ScriptClientWiring.h"

#include <utility>

#include "Application/Lua/Script/Client/Actor/ActorServices.h"
#include "Application/Lua/Script/Client/Actor/LuaActorImpl.h"
#include "Application/Lua/Script/Client/Catalog/DesktopWidgetClass.h"
#include "Application/Lua/Script/Client/Catalog/GroupItemParts.h"
#include "Application/Lua/Script/Client/Catalog/PlayerControlClasses.h"
#include "Application/Lua/Script/Client/Catalog/ScriptValueClasses.h"
#include "Application/Lua/Script/Client/Catalog/ToolControlClasses.h"
#include "Application/Lua/Script/Client/Catalog/WidgetControlClasses.h"
#include "Application/Lua/Script/Client/Chara/CharaBase.h"
#include "Application/Lua/Script/Client/Control/ScriptActorResolver.h"
#include "Application/Lua/Script/Client/Control/Widget/WidgetClasses.h"
#include "Application/Lua/Script/Client/Nameplate/NameplateAccess.h"
#include "Application/Lua/Script/Client/ScriptClient.h"
#include "Application/Main/Element/TalmereElementContainer.h"

namespace Application {

namespace {

namespace Client = Lua::Script::Client;

// The bound actor's services: one record for the client's life, its queue
// and synchroniser registry those of the current start.
class ActorServicesAttachment final : public Client::ScriptClient::Attachment {
 public:
  ActorServicesAttachment(Client::ScriptClient& client, const ScriptClientResources& resources,
                          Client::Actor::CommandGroupLock* commandGroups) {
    services_.commandGroups = commandGroups;
    // The local player's control of the current start, as its activation
    // records it.
    Client::ScriptClient* owner = &client;
    services_.playerControl = [owner]() -> Client::Actor::ScriptControl* {
      const Client::CoreWork* core = owner->GetCoreWork();
      return core != nullptr ? core->GetPlayerControl() : nullptr;
    };
    services_.actors = &resolver_;
    services_.serverMilliseconds = resources.serverMilliseconds;
    Client::Nameplate::NameplateAccess* nameplates = &client.GetNameplates();
    services_.currentTarget = [nameplates] { return nameplates->GetCurrentTarget(); };
  }
  void OnStart(Client::ScriptClient& client) override {
    services_.commandQueue = &client.GetCommandQueue();
    services_.workSync = client.GetWorkSync();
  }
  const Client::Actor::ActorServices* GetServices() const { return &services_; }
  // The server's send-log commands go to the client's behaviour logger.
  void SetBehaviorLog(Client::Actor::BehaviorLogSink* log) { services_.behaviorLog = log; }

 private:
  Client::Control::ScriptActorResolver resolver_;
  Client::Actor::ActorServices services_;
};

std::shared_ptr<const Client::Control::Global::KindTests> MakeKindTests() {
  auto tests = std::make_shared<Client::Control::Global::KindTests>();
  (*tests)[Yorb::Misc::Utf8String("CharaBaseClass")] =
      [](Component::Lua::GameEngine::LuaControlBase* control) {
        return dynamic_cast<Client::Chara::CharaBase*>(control) != nullptr;
      };
  return tests;
}

}  // namespace

std::unique_ptr<Client::ScriptClient> MakeScriptClient(Main::Element::TalmereElementContainer& owner,
                                                       const ScriptClientResources& resources) {
  Client::ScriptClient::Settings settings;
  settings.resources = resources.resources;
  settings.links = &owner;
  settings.sheets = resources.sheets;
  settings.text = resources.text;
  if (resources.serverMilliseconds) {
    auto milliseconds = resources.serverMilliseconds;
    settings.serverSeconds = [milliseconds] { return static_cast<std::uint32_t>(milliseconds() / 1000u); };
  }
  auto players = std::make_shared<Client::Catalog::PlayerControlServices>(owner);
  settings.locks = players->GetCommandGroupLocks();
  auto client = std::make_unique<Client::ScriptClient>(owner, settings);
  players->SetCharaServices(&client->GetCharaServices());
  Client::Catalog::AddPlayerControlClasses(client->GetCatalog(), players);
  Client::Catalog::ScriptValueServices values;
  values.kindTests = MakeKindTests();
  Client::Catalog::AddScriptValueClasses(client->GetCatalog(), values);
  // The program's sheets when it has them, else the container's.
  Client::Catalog::AddSpreadSheetClass(client->GetCatalog(), resources.sheets);
  // The catalog lives inside the client, so the client outlives the maker;
  // the player services' maker keeps the cut-scene list alive.
  Client::ScriptClient* made = client.get();
  Client::Catalog::ClientWidgetTexts& widgetTexts = Client::Catalog::AddWidgetControlClasses(*client);
  auto actors =
      std::make_unique<ActorServicesAttachment>(*client, resources, players->GetActorCommandGroups());
  ActorServicesAttachment* actorServices = actors.get();
  Client::Actor::InstallActorImplementation(client->GetCatalog(), actors->GetServices());
  client->Attach(std::move(actors));
  Client::Catalog::GroupItemParts::Settings groups;
  groups.sheets = resources.sheets;
  groups.packets = players->GetPlayerServices().packets;
  auto groupItems = std::make_unique<Client::Catalog::GroupItemParts>(*client, groups);
  Client::Catalog::GroupItemParts* groupParts = groupItems.get();
  client->Attach(std::move(groupItems));
  // The attachments live as long as the client, which outlives every
  // prototype maker of its catalog.
  const auto groupRegistry = [groupParts] { return groupParts->GetGroupRegistry(); };
  players->SetGroupRegistry(groupRegistry);
  Client::Catalog::DebugServices debug;
  debug.cutScenes = &players->GetCutScenes();
  debug.texts = [made, players] { return made->GetTextModuleAdapter(); };
  debug.itemManagers = [groupParts](Component::Lua::GameEngine::IndividualIndex index) {
    return groupParts->ItemManagerOf(index);
  };
  Client::Catalog::AddDebugClass(client->GetCatalog(), std::move(debug));
  // The desktop widget and the behaviour logger, attached after the group
  // and item parts so that the log is written after their update.
  Client::Catalog::ClientDesktopServices::Settings desktop;
  desktop.shellCommands = resources.shellCommands;
  desktop.locks = &players->GetCutSceneAccess();
  desktop.groups = groupRegistry;
  Client::Control::Widget::WidgetServices widgets;
  widgets.elements = &Client::Control::Widget::FormElements();
  widgets.texts = &widgetTexts;
  const Client::Catalog::DesktopParts desktopParts =
      Client::Catalog::AddDesktopWidgetClass(*client, std::move(desktop), widgets);
  actorServices->SetBehaviorLog(&desktopParts.log);
  return client;
}

void InstallScriptClient(Main::Element::TalmereElementContainer& container,
                         const ScriptClientResources& resources) {
  container.SetScriptClientFactory([resources](Main::Element::TalmereElementContainer& owner) {
    return MakeScriptClient(owner, resources);
  });
}

}  // namespace Application
