#include "Application/Lua/Script/Client/ScriptClient.h"

#include "Application/Lua/Script/Client/Chara/CharaBase.h"
#include "Application/Lua/Script/Client/Chara/ContainerCharaElements.h"
#include "Application/Lua/Script/Client/ClientScripts.h"
#include "Application/Lua/Script/Client/Control/ActorBase.h"
#include "Application/Lua/Script/Client/Control/PlayerWaitRelease.h"
#include "Application/Lua/Script/Client/Core/CommandGroupLocks.h"
#include "Application/Lua/Script/Client/InitializeWaitingActorContainer.h"
#include "Application/Lua/Script/Client/Name/DisplayNameResolver.h"
#include "Application/Lua/Script/Client/Name/TextModuleAdapter.h"
#include "Application/Lua/Script/Client/Nameplate/NameplateAccess.h"
#include "Application/Lua/Script/Client/NullActorImpl.h"
#include "Application/Lua/Script/Client/WorkSync/ActorWorkSyncRegistry.h"
#include "Component/source/Lua/LuaGameEngineImpl.h"
#include "Component/source/Lua/Work/EngineWork.h"

namespace Application::Lua::Script::Client {

namespace GE = Component::Lua::GameEngine;
namespace Controls = Application::Lua::Script::Client::Control;

// Pending widget removals wait for the form the nameplate access loads.
class ScriptClient::NameplateForms final : public PendingElementRemovalList::FormLoadedQuery {
 public:
  explicit NameplateForms(const Nameplate::NameplateAccess& nameplates) : nameplates_(nameplates) {}
  bool IsFormLoaded(std::uint32_t elementId) const override { return nameplates_.IsFormLoaded(elementId); }

 private:
  const Nameplate::NameplateAccess& nameplates_;
};

ScriptClient::ScriptClient(Main::Element::TalmereElementContainer& owner, Settings settings,
                           std::unique_ptr<ControlCatalog> catalog)
    : owner_(owner),
      settings_(std::move(settings)),
      catalog_(catalog != nullptr ? std::move(catalog) : std::make_unique<ControlCatalog>()),
      nameplates_(std::make_unique<Nameplate::NameplateAccess>(owner)),
      nameplateForms_(std::make_unique<NameplateForms>(*nameplates_)),
      charaElements_(std::make_unique<Chara::ContainerCharaElements>(owner)) {
  charaServices_.elements = charaElements_.get();
  charaServices_.nameplates = nameplates_.get();
  if (settings_.forms == nullptr) settings_.forms = nameplateForms_.get();
  // The character class works through this client's services; a catalog
  // that brings its own character maker keeps it.
  if (!catalog_->HasPrototype(Yorb::Misc::Utf8String("CharaBaseClass"))) {
    const Chara::CharaServices* services = &charaServices_;
    catalog_->SetPrototype(Yorb::Misc::Utf8String("CharaBaseClass"),
                           [services] { return new Chara::CharaBase(services); });
  }
}

ScriptClient::~ScriptClient() {
  Stop();
}

bool ScriptClient::Start() {
  Stop();
  engine_.Create(true);
  engineWork_ = Component::Lua::GameEngine::Work::InstallEngineWork(*engine_.GetImpl());
  errorHandler_ = new ErrorHandler(engine_);
  initializeWaitingActors_ = std::make_unique<InitializeWaitingActorContainer>(engine_, false, *catalog_);
  displayNameResolver_ = std::make_unique<Name::DisplayNameResolver>(engine_, settings_.sheets);
  textModuleAdapter_ = std::make_unique<Name::TextModuleAdapter>(settings_.text, displayNameResolver_.get());
  displayNameResolver_->SetTextAdapter(textModuleAdapter_.get());
  workSync_ = std::make_unique<WorkSync::ActorWorkSyncRegistry>(settings_.workSyncMaker);
  charaServices_.resolver = displayNameResolver_.get();
  charaServices_.adapter = textModuleAdapter_.get();
  charaServices_.workSync = workSync_.get();
  workUpdateQueue_ = std::make_unique<WorkUpdateQueue>();
  commandQueue_ = std::make_unique<CommandQueue>();
  elementRemovals_ = std::make_unique<PendingElementRemovalList>();
  CoreWork::Services services;
  services.initializeWaitingActors = initializeWaitingActors_.get();
  services.workUpdateQueue = workUpdateQueue_.get();
  services.commandQueue = commandQueue_.get();
  services.elementRemovals = elementRemovals_.get();
  services.catalog = catalog_.get();
  services.locks = settings_.locks;
  coreWork_ = std::make_unique<CoreWork>(engine_, owner_, settings_.links, services);
  initializeWaitingActors_->SetCoreWork(coreWork_.get());
  for (const auto& attachment : attachments_) attachment->OnStart(*this);
  moduleListener_ = LoadClientScripts(engine_, *coreWork_, errorHandler_, settings_.resources,
                                      settings_.dataRoot, *catalog_);
  if (moduleListener_ != nullptr) moduleListener_->SetSlot(&moduleListener_);
  return true;
}

void ScriptClient::Update() {
  if (suspended_ || !engine_.IsValid() || engine_.HasPendingError()) return;
  engine_.Update();
  initializeWaitingActors_->Update();
  textModuleAdapter_->Update(engine_, settings_.serverSeconds ? settings_.serverSeconds() : 0u);
  displayNameResolver_->Update();
  for (const auto& attachment : attachments_) attachment->OnUpdate();
  WorkUpdateJobs();
  WorkCommandQueue();
  if (settings_.forms != nullptr)
    elementRemovals_->Update(engine_, *settings_.forms, coreWork_->GetElementAccess());
}

void ScriptClient::WorkUpdateJobs() {
  for (std::size_t step = 0; step < kQueueStepLimit && !workUpdateQueue_->empty(); ++step) {
    if (!workUpdateQueue_->front()->Process(engine_)) return;
    workUpdateQueue_->pop_front();
  }
}

void ScriptClient::WorkCommandQueue() {
  for (std::size_t step = 0; step < kQueueStepLimit && !commandQueue_->empty(); ++step) {
    Command::CommandUpdaterBase& command = *commandQueue_->front();
    if (command.CheckReady(engine_) != Command::CommandUpdaterBase::Readiness::kReady) return;
    // Taken off first: a command may queue others behind it.
    std::unique_ptr<Command::CommandUpdaterBase> taken = std::move(commandQueue_->front());
    commandQueue_->pop_front();
    taken->Update(engine_);
  }
}

void ScriptClient::Stop() {
  if (!engine_.IsValid()) return;
  for (const auto& attachment : attachments_) attachment->OnStopping();
  initializeWaitingActors_->CancelAll();
  // The work variables leave the engine before it goes.
  engineWork_.reset();
  engine_.Shutdown();
  for (const auto& attachment : attachments_) attachment->OnStopped();
  engine_ = Engine();
  delete moduleListener_;
  errorHandler_ = nullptr;
  if (suspended_ && settings_.locks != nullptr) {
    settings_.locks->ReleaseAllCommandGroups();
    settings_.locks->StopCutScene();
  }
  coreWork_.reset();
  charaServices_.resolver = nullptr;
  charaServices_.adapter = nullptr;
  charaServices_.workSync = nullptr;
  textModuleAdapter_.reset();
  displayNameResolver_.reset();
  initializeWaitingActors_.reset();
  workSync_.reset();
  workUpdateQueue_.reset();
  commandQueue_.reset();
}

bool ScriptClient::MustPause() const {
  return engine_.IsValid() && engine_.HasPendingError();
}

std::unique_ptr<Main::Element::LuaActorImplInterface> ScriptClient::CreateNullActorImpl() {
  if (!engine_.IsValid()) return nullptr;
  return std::make_unique<NullActorImpl>(engine_);
}

void ScriptClient::RebindScriptLink(Main::Element::LuaActorImplInterface& actor) {
  if (auto* scripted = dynamic_cast<LuaActorImplInterface*>(&actor)) scripted->SetEngine(engine_);
}

bool ScriptClient::IsPlayerReady() const {
  if (!engine_.IsValid()) return false;
  const auto* desktop = dynamic_cast<const Controls::ActorBase*>(engine_.FindControl(kDesktopWidget));
  // The player's pending black-out index belongs to the my-player control,
  // which this client does not carry: none is pending.
  return desktop != nullptr && desktop->IsInitialized();
}

std::uint16_t ScriptClient::ChatRowOf(std::uint32_t channel) const {
  std::uint16_t row = 0;
  if (!engine_.IsValid() || !IsPlayerReady()) return row;
  for (const auto& attachment : attachments_) {
    if (attachment->ChatRowOf(channel, row)) return row;
  }
  return 0;
}

void ScriptClient::NotifyGroup(std::uint32_t value) {
  if (!engine_.IsValid() || !IsPlayerReady()) return;
  for (const auto& attachment : attachments_) attachment->NotifyGroup(value);
}

bool ScriptClient::KeepsActor(std::uint32_t actorId) const {
  for (GE::IndividualIndex kept : kKeptIndexes) {
    if (actorId == kept) return true;
  }
  if (!engine_.IsValid()) return false;
  if (engine_.FindControl(actorId) != nullptr) return true;
  return coreWork_ != nullptr && coreWork_->GetAreaRegistry().ContainsIndex(engine_, actorId);
}

void ScriptClient::ReleasePlayerWait() {
  if (!engine_.IsValid()) return;
  if (auto* desktop = dynamic_cast<Controls::PlayerWaitRelease*>(engine_.FindControl(kDesktopWidget)))
    desktop->OnMessageHandled();
}

std::vector<std::uint32_t> ScriptClient::GetPartyMembers() const {
  std::vector<std::uint32_t> party;
  if (!engine_.IsValid()) return party;
  for (const auto& attachment : attachments_) {
    if (attachment->ListPartyMembers(party)) break;
  }
  return party;
}

void ScriptClient::ForgetActor(std::uint32_t actorId) {
  if (!engine_.IsValid()) return;
  for (const auto& attachment : attachments_) attachment->ForgetActor(actorId);
}

void ScriptClient::FlushActorWork() {
  if (!engine_.IsValid() || !IsPlayerReady()) return;
  for (const auto& attachment : attachments_) attachment->FlushActorWork();
}

void ScriptClient::ReportActionResult(const Main::Element::ScriptActionReport&) {}

void ScriptClient::ReportActionValue(const Main::Element::ScriptActionReport&) {}

bool ScriptClient::StartScriptActor(std::uint32_t elementId, std::span<const std::uint8_t> body,
                                    Main::Element::ActorImplHolder& holder) {
  auto* pending = dynamic_cast<NullActorImpl*>(holder.GetActorImpl());
  InitializationBlockReader* reader = catalog_->GetInitializationBlockReader();
  if (!engine_.IsValid() || pending == nullptr || reader == nullptr) return false;
  return pending->RequestInitialization(elementId, body, holder, *reader);
}

void ScriptClient::OnScriptPacket(std::uint16_t opcode, std::uint32_t actorId,
                                  std::span<const std::uint8_t> body) {
  if (!engine_.IsValid()) return;
  for (const auto& attachment : attachments_) {
    if (attachment->OnPacket(opcode, actorId, 0u, body)) return;
  }
}

}  // namespace Application::Lua::Script::Client
