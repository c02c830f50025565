#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "Application/Lua/Script/Client/Chara/CharaServices.h"
#include "Application/Lua/Script/Client/ControlCatalog.h"
#include "Application/Lua/Script/Client/Core/CoreWork.h"
#include "Application/Lua/Script/Client/Core/ErrorHandler.h"
#include "Application/Lua/Script/Client/Core/PendingElementRemovalList.h"
#include "Application/Main/Element/ScriptClientInterface.h"
#include "Component/source/Lua/LuaGameEngine.h"
#include "yorb/Misc/Utf8String.h"

namespace Component::Resource {
class ResourceModuleInterface;
}  // namespace Component::Resource

namespace Component::Lua::GameEngine::Work {
class EngineWork;
}  // namespace Component::Lua::GameEngine::Work

namespace Component::Excel {
class ExcelModuleInterface;
}  // namespace Component::Excel

namespace Component::Text {
class TextModuleInterface;
}  // namespace Component::Text

namespace Application::Lua::Script::Client::Chara {
class ContainerCharaElements;
}  // namespace Application::Lua::Script::Client::Chara

namespace Application::Lua::Script::Client::Name {
class DisplayNameResolver;
class TextModuleAdapter;
}  // namespace Application::Lua::Script::Client::Name

namespace Application::Lua::Script::Client::Nameplate {
class NameplateAccess;
}  // namespace Application::Lua::Script::Client::Nameplate

namespace Application::Lua::Script::Client::WorkSync {
class ActorWorkSyncMaker;
class ActorWorkSyncRegistry;
}  // namespace Application::Lua::Script::Client::WorkSync

namespace Application::Lua::Script::Client {

class ExecuteScriptListener;
class InitializeWaitingActorContainer;
class NullActorImpl;

// The game client's script layer as one object: the engine with the
// client's services, started at a client reset or zone change, stepped by
// its owner and stopped before the next start. Never built on the
// benchmark path. Its script packets come through DirectPacketEntries:
// dropped while suspended or paused, with no call of their own for that.
class ScriptClient final : public Main::Element::DirectPacketEntries<ScriptClient> {
 public:
  using Engine = Component::Lua::GameEngine::LuaGameEngine;

  struct Settings {
    Component::Resource::ResourceModuleInterface* resources = nullptr;
    // Where "/client/script" lies below the resource module's data root
    // (empty: the data root itself).
    Yorb::Misc::Utf8String dataRoot;
    Main::Element::ScriptLinkDirectory* links = nullptr;
    // Whether a widget's form has loaded (its deletion waits until then);
    // none leaves pending removals waiting.
    const PendingElementRemovalList::FormLoadedQuery* forms = nullptr;
    // Where the error handler locks the player's command groups (optional).
    CommandGroupLocks* locks = nullptr;
    // The data sheets the display names are read from and the text module
    // the scripts' texts come from (either may be missing: requests wait).
    Component::Excel::ExcelModuleInterface* sheets = nullptr;
    Component::Text::TextModuleInterface* text = nullptr;
    // The server clock in seconds (none: 0, the world clock stands still).
    std::function<std::uint32_t()> serverSeconds;
    // Makes the work synchronisers of new controls (none: no control syncs
    // its work).
    WorkSync::ActorWorkSyncMaker* workSyncMaker = nullptr;
  };

  // A part the program wiring adds to the client (the bound actor's
  // services, for one): owned by the client and told at every start, after
  // the per-start members exist and before the scripts load.
  class Attachment {
   public:
    virtual ~Attachment() = default;
    virtual void OnStart(ScriptClient& client) = 0;
    // Every update, after the display names.
    virtual void OnUpdate() {}
    // At a stop: before the engine goes, and once it is gone.
    virtual void OnStopping() {}
    virtual void OnStopped() {}
    // The script packets and the element side's group asks; an attachment
    // that takes a packet or answers an ask returns true.
    virtual bool OnPacket(std::uint16_t, std::uint32_t, std::uint32_t, std::span<const std::uint8_t>) {
      return false;
    }
    virtual bool ChatRowOf(std::uint32_t, std::uint16_t&) const { return false; }
    virtual void NotifyGroup(std::uint32_t) {}
    virtual void ForgetActor(std::uint32_t) {}
    virtual void FlushActorWork() {}
    // The party list; an attachment that keeps the groups answers it.
    virtual bool ListPartyMembers(std::vector<std::uint32_t>&) const { return false; }
  };

  static constexpr std::size_t kQueueStepLimit = 32;
  static constexpr Component::Lua::GameEngine::IndividualIndex kDesktopWidget = 0xC0000024u;
  static constexpr Component::Lua::GameEngine::IndividualIndex kKeptIndexes[2] = {0x5FF80001u, 0x5FF80002u};

  ScriptClient(Main::Element::TalmereElementContainer& owner, Settings settings,
               std::unique_ptr<ControlCatalog> catalog = nullptr);
  ~ScriptClient() override;

  bool Start();
  void Update();
  void Stop();

  void Attach(std::unique_ptr<Attachment> attachment) { attachments_.push_back(std::move(attachment)); }
  // Set before the first start: the work synchronisers' maker and the
  // character class's further methods (the item methods, for one).
  void SetWorkSyncMaker(WorkSync::ActorWorkSyncMaker* maker) { settings_.workSyncMaker = maker; }
  void SetCharaMoreMethods(std::function<void(const Component::Lua::GameEngine::RegistrationContext&)> more) {
    charaServices_.registerMoreMethods = std::move(more);
  }

  // ScriptClientInterface.
  bool SetUp() override { return Start(); }
  void TearDown() override { Stop(); }
  void Tick() override { Update(); }
  bool IsResetting() const override { return suspended_; }
  void SetResetting(bool on) override { suspended_ = on; }
  bool MustPause() const override;
  std::unique_ptr<Main::Element::LuaActorImplInterface> CreateNullActorImpl() override;
  void RebindScriptLink(Main::Element::LuaActorImplInterface& actor) override;
  bool IsPlayerReady() const override;
  std::uint16_t ChatRowOf(std::uint32_t channel) const override;
  void NotifyGroup(std::uint32_t value) override;
  bool KeepsActor(std::uint32_t actorId) const override;
  void ReleasePlayerWait() override;
  std::vector<std::uint32_t> GetPartyMembers() const override;
  void ForgetActor(std::uint32_t actorId) override;
  void FlushActorWork() override;
  void ReportActionResult(const Main::Element::ScriptActionReport& record) override;
  void ReportActionValue(const Main::Element::ScriptActionReport& record) override;
  void OnScriptPacket(std::uint16_t opcode, std::uint32_t actorId,
                      std::span<const std::uint8_t> body) override;
  // The body is the actor's initialisation record; the pending actor in the
  // holder asks the initialisation queue for its control.
  bool StartScriptActor(std::uint32_t elementId, std::span<const std::uint8_t> body,
                        Main::Element::ActorImplHolder& holder) override;

  Engine GetEngine() const { return engine_; }
  CoreWork* GetCoreWork() const { return coreWork_.get(); }
  InitializeWaitingActorContainer* GetInitializeWaitingActors() const {
    return initializeWaitingActors_.get();
  }
  ErrorHandler* GetErrorHandler() const { return errorHandler_; }
  CommandQueue& GetCommandQueue() { return *commandQueue_; }
  WorkUpdateQueue& GetWorkUpdateQueue() { return *workUpdateQueue_; }
  PendingElementRemovalList* GetElementRemovals() const { return elementRemovals_.get(); }
  ControlCatalog& GetCatalog() { return *catalog_; }
  bool IsSuspended() const { return suspended_; }
  Name::DisplayNameResolver* GetDisplayNameResolver() const { return displayNameResolver_.get(); }
  Name::TextModuleAdapter* GetTextModuleAdapter() const { return textModuleAdapter_.get(); }
  WorkSync::ActorWorkSyncRegistry* GetWorkSync() const { return workSync_.get(); }
  Nameplate::NameplateAccess& GetNameplates() const { return *nameplates_; }
  Chara::ContainerCharaElements& GetCharaElements() const { return *charaElements_; }
  // The character controls' services: one record for the client's life,
  // its parts those of the current start (empty while stopped).
  const Chara::CharaServices& GetCharaServices() const { return charaServices_; }

 private:
  class NameplateForms;

  void WorkCommandQueue();
  void WorkUpdateJobs();

  Main::Element::TalmereElementContainer& owner_;
  Settings settings_;
  std::unique_ptr<ControlCatalog> catalog_;
  // The container's views for the character controls: they hold no
  // engine state, so they live as long as the client.
  std::unique_ptr<Nameplate::NameplateAccess> nameplates_;
  std::unique_ptr<NameplateForms> nameplateForms_;
  std::unique_ptr<Chara::ContainerCharaElements> charaElements_;
  Chara::CharaServices charaServices_;
  Engine engine_;
  std::unique_ptr<CoreWork> coreWork_;
  std::unique_ptr<InitializeWaitingActorContainer> initializeWaitingActors_;
  std::unique_ptr<Name::DisplayNameResolver> displayNameResolver_;
  std::unique_ptr<Name::TextModuleAdapter> textModuleAdapter_;
  // The work synchronisers belong to the engine; the registry is per start.
  std::unique_ptr<WorkSync::ActorWorkSyncRegistry> workSync_;
  std::unique_ptr<WorkUpdateQueue> workUpdateQueue_;
  std::unique_ptr<CommandQueue> commandQueue_;
  std::unique_ptr<PendingElementRemovalList> elementRemovals_;
  // The engine's work variables (installed on each new engine).
  std::unique_ptr<Component::Lua::GameEngine::Work::EngineWork> engineWork_;
  // Owned by the engine once installed.
  ErrorHandler* errorHandler_ = nullptr;
  // The module listener while it lives (it frees itself after the last
  // module; a stop before that frees it here).
  ExecuteScriptListener* moduleListener_ = nullptr;
  std::vector<std::unique_ptr<Attachment>> attachments_;
  bool suspended_ = false;
};

}  // namespace Application::Lua::Script::Client
