#include "Application/Lua/Script/Client/InitializeWaitingActorContainer.h"

#include <string>
#include <string_view>

#include "Application/Lua/Script/Client/Control/ActorBase.h"
#include "Application/Lua/Script/Client/ControlCatalog.h"
#include "Application/Lua/Script/Client/Core/CoreWork.h"
#include "Application/Lua/Script/Client/Core/EngineServices.h"
#include "Application/Lua/Script/Client/NullActorImpl.h"

namespace Application::Lua::Script::Client {

namespace GE = Component::Lua::GameEngine;
namespace Controls = Application::Lua::Script::Client::Control;

namespace {

bool Is(const Yorb::Misc::Utf8String& text, std::string_view what) {
  return std::string_view(text.GetBuffer(), text.GetByteLength()) == what;
}

bool StartsWith(const Yorb::Misc::Utf8String& text, std::string_view what) {
  return std::string_view(text.GetBuffer(), text.GetByteLength()).starts_with(what);
}

}  // namespace

InitializationBinding::InitializationBinding(Main::Element::ActorImplHolder* holder, NullActorImpl* owner,
                                             IndividualIndex index)
    : holder_(holder), owner_(owner), index_(index) {
  if (owner_ != nullptr) owner_->SetInitializationRequested(index);
}

InitializationBinding::~InitializationBinding() {
  if (active_ && owner_ != nullptr) owner_->ClearInitializationRequested();
}

void InitializationBinding::Complete(Control* control) {
  active_ = false;
  if (holder_ == nullptr) return;
  // The holder's pending actor takes the control (it may be a later copy
  // than the one that asked).
  auto* pending = dynamic_cast<NullActorImpl*>(holder_->GetActorImpl());
  if (pending == nullptr) return;
  if (pending == owner_) pending->ClearInitializationRequested();
  holder_->ReplaceActorImpl(pending->Bind(control));
}

InitializeWaitingActorContainer::InitializeWaitingActorContainer(Engine engine, bool devFlag,
                                                                 const ControlCatalog& catalog)
    : engine_(engine), catalog_(catalog), devFlag_(devFlag) {}

InitializeWaitingActorContainer::~InitializeWaitingActorContainer() {
  CancelAll();
}

void InitializeWaitingActorContainer::Add(IndividualIndex index, const Text& instanceName,
                                          const Text& className, const Text& modulePath, KickValues values,
                                          std::unique_ptr<InitializationBinding> binding,
                                          std::unique_ptr<ActorInitializeParameter> settings,
                                          bool startFlag) {
  if (stage_ == kLastStage && startFlag &&
      EngineServices::HasStaticInstance(engine_, EngineServices::StripNameSuffix(instanceName))) {
    CreateAndStart(index, instanceName, className, values, std::move(binding), std::move(settings),
                   startFlag);
    return;
  }
  WaitingEntry& entry = waiting_.emplace_back();
  entry.index = index;
  entry.instanceName = instanceName;
  entry.className = className;
  entry.modulePath = modulePath;
  entry.values = std::move(values);
  entry.binding = std::move(binding);
  entry.settings = std::move(settings);
  entry.startFlag = startFlag;
}

void InitializeWaitingActorContainer::AddControl(Control* control,
                                                 std::unique_ptr<InitializationBinding> binding) {
  started_.push_back(StartedPair{control, std::move(binding)});
}

bool InitializeWaitingActorContainer::IsLocalPlayer(IndividualIndex index) const {
  return core_ != nullptr && core_->IsLocalPlayerIndex(index);
}

bool InitializeWaitingActorContainer::PassesStage(const WaitingEntry* entry, std::int32_t& next) {
  switch (stage_) {
    case 0:
      next = 1;
      return Is(entry->className, "Debug");
    case 1:
      next = 2;
      return Is(entry->className, "WorldMaster");
    case 2:
      next = 3;
      return entry != &idleEntry_ && IsLocalPlayer(entry->index);
    case 3:
      next = 5;
      if (!holdFlag_) {
        stage_ = 5;
        return false;
      }
      return Is(entry->className, "CommandDebuggerGM");
    case 4:
      next = 7;
      return Is(entry->className, "CommandDebuggerTEST");
    case 5:
      next = 4;
      if (!holdFlag_ && !devFlag_) {
        stage_ = 7;
        return false;
      }
      return Is(entry->className, "CommandDebuggerDEV");
    case 7:
      next = 8;
      return StartsWith(entry->modulePath, "/Area/");
    case 8:
      next = 9;
      return entry != &idleEntry_ && entry->index == kDesktopWidget;
    case 9:
      next = 10;
      return currentIndex_ == kDesktopWidget;
    default:
      next = kLastStage;
      return true;
  }
}

bool InitializeWaitingActorContainer::CanStart(WaitingEntry* entry) {
  if (currentIndex_ != GE::kInvalidIndividualIndex) {
    Control* control = engine_.FindControl(currentIndex_);
    if (control == nullptr) {
      currentIndex_ = GE::kInvalidIndividualIndex;
    } else if (!engine_.IsControlActive(control)) {
      return false;
    }
  }
  const std::int32_t before = stage_;
  std::int32_t next = stage_;
  if (!PassesStage(entry, next)) return false;
  stage_ = next;
  if (entry->settings != nullptr && !entry->settings->IsReady()) {
    stage_ = before;
    return false;
  }
  if (entry == &idleEntry_) return false;
  current_ = entry;
  engine_.LoadScriptAsync(entry->modulePath, this);
  return true;
}

void InitializeWaitingActorContainer::Update() {
  if (stage_ == kLastStage && waiting_.empty() && started_.empty()) return;
  if (current_ == nullptr) {
    if (stage_ < kLastStage) CanStart(&idleEntry_);
    for (auto it = waiting_.begin(); it != waiting_.end();) {
      WaitingEntry* entry = &*it;
      ++it;
      if (CanStart(entry)) break;
    }
  }
  if (stage_ != kLastStage) return;
  for (auto it = started_.begin(); it != started_.end(); ++it) {
    if (it->control == nullptr || !engine_.IsControlActive(it->control)) continue;
    if (auto* actor = dynamic_cast<Controls::ActorBase*>(it->control)) actor->SetInitialized(true);
    StartedPair pair = std::move(*it);
    started_.erase(it);
    if (pair.binding != nullptr) {
      // One pending actor may have asked more than once (the desktop widget
      // asks for its class, then its new control binds itself again); the
      // first completion replaces it, so no later binding may reach it.
      DetachOtherBindings(pair.binding->GetOwner(), pair.binding.get());
      pair.binding->Complete(pair.control);
    }
    currentIndex_ = GE::kInvalidIndividualIndex;
    return;
  }
}

void InitializeWaitingActorContainer::DetachOtherBindings(const NullActorImpl* owner,
                                                          const InitializationBinding* completing) {
  if (owner == nullptr) return;
  for (WaitingEntry& entry : waiting_) {
    if (entry.binding != nullptr && entry.binding.get() != completing && entry.binding->GetOwner() == owner)
      entry.binding->Detach();
  }
  for (StartedPair& pair : started_) {
    if (pair.binding != nullptr && pair.binding.get() != completing && pair.binding->GetOwner() == owner)
      pair.binding->Detach();
  }
}

void InitializeWaitingActorContainer::RemoveWaiting(WaitingEntry* entry) {
  for (auto it = waiting_.begin(); it != waiting_.end(); ++it) {
    if (&*it == entry) {
      waiting_.erase(it);
      return;
    }
  }
}

void InitializeWaitingActorContainer::Execute(const Text&) {
  WaitingEntry* entry = current_;
  current_ = nullptr;
  if (entry == nullptr || entry == &idleEntry_) return;
  Text className = entry->className;
  if (IsLocalPlayer(entry->index)) {
    const Text playerClass = entry->className;
    className = Text("MyPlayer");
    EngineServices::ResetClassWorkSizes(engine_, playerClass);
    engine_.DefineClass(catalog_.MakePrototype(className), className, playerClass);
    engine_.DeclareClass(playerClass);
    engine_.DeclareClass(className);
  }
  const IndividualIndex index = entry->index;
  CreateAndStart(index, entry->instanceName, className, entry->values, std::move(entry->binding),
                 std::move(entry->settings), entry->startFlag);
  currentIndex_ = index;
  RemoveWaiting(entry);
}

void InitializeWaitingActorContainer::OnLoadFailed(const Text&) {
  WaitingEntry* entry = current_;
  current_ = nullptr;
  if (entry == nullptr || entry == &idleEntry_) return;
  RemoveWaiting(entry);
  currentIndex_ = GE::kInvalidIndividualIndex;
}

void InitializeWaitingActorContainer::CreateAndStart(IndividualIndex index, const Text& instanceName,
                                                     const Text& className, const KickValues& values,
                                                     std::unique_ptr<InitializationBinding> binding,
                                                     std::unique_ptr<ActorInitializeParameter> settings,
                                                     bool startFlag) {
  const ControlCatalog::ActorCreator& create = catalog_.GetActorCreator();
  Control* control =
      create ? create(engine_, instanceName, className, index, values, std::move(settings)) : nullptr;
  if (control == nullptr) return;
  if (startFlag) engine_.AddAlias(instanceName, EngineServices::StripNameSuffix(instanceName));
  started_.push_back(StartedPair{control, std::move(binding)});
}

bool InitializeWaitingActorContainer::IsWorldReady() const {
  if (stage_ > 2) return true;
  if (stage_ < 2) return false;
  Control* world = engine_.FindControl(kWorldReadyIndex);
  return world != nullptr && engine_.IsControlActive(world);
}

void InitializeWaitingActorContainer::Cancel(const LuaActorImplInterface* owner) {
  if (owner == nullptr) return;
  for (auto it = waiting_.begin(); it != waiting_.end();) {
    if (it->binding != nullptr && it->binding->GetOwner() == owner) {
      // A module that is still loading finds the idle entry when it ends.
      if (current_ == &*it) current_ = &idleEntry_;
      it = waiting_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = started_.begin(); it != started_.end();) {
    if (it->binding != nullptr && it->binding->GetOwner() == owner) {
      Control* control = it->control;
      it = started_.erase(it);
      if (control != nullptr) engine_.ReleaseControl(control);
    } else {
      ++it;
    }
  }
}

void InitializeWaitingActorContainer::PassSyncMemory(const LuaActorImplInterface* owner,
                                                     std::span<const std::uint8_t> payload) {
  const Command::ServerCommandApplier* applier = catalog_.GetServerCommandApplier();
  for (StartedPair& pair : started_) {
    if (pair.binding == nullptr || pair.binding->GetOwner() != owner) continue;
    if (pair.control != nullptr && applier != nullptr && *applier) {
      (*applier)(engine_, pair.control, Command::ServerCommandKind::kSyncMemory, payload);
    }
    return;
  }
}

void InitializeWaitingActorContainer::CancelAll() {
  waiting_.clear();
  started_.clear();
  current_ = &idleEntry_;
}

}  // namespace Application::Lua::Script::Client
