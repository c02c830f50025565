#include "Application/Main/Element/TalmereElementContainer.h"

#include "Application/Main/Element/ScriptActorLink.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "Application/Main/BenchmarkManagerElement.h"
#include "Application/Main/Element/BenchmarkElements.h"
#include "Application/Main/Element/DamagePlateForm.h"
#include "Application/Main/Element/MainElement.h"
#include "Application/Main/Element/SystemElements.h"
#include "Application/Main/Element/TalmereElement.h"
#include "Application/Main/Element/TargetElement.h"
#include "Application/Main/Element/TargetableCharacter.h"
#include "Application/Misc/SystemConfig.h"
#include "Application/Misc/SystemConfigKey.h"
#include "Application/Scene/SceneModuleInterface.h"
#include "Application/Scene/ScenePacket.h"
#include "Component/source/Resource/Resource.h"
#include "Component/source/Resource/ResourceModuleInterface.h"
#include "Component/source/Tovi/Data/BindingFactory.h"
#include "Component/source/Tovi/ElementCommand.h"
#include "Component/source/Tovi/Input/AnchorElement.h"
#include "Component/source/Tovi/Input/CommandEventViews.h"
#include "Component/source/Tovi/RoutedEventArgs.h"
#include "Component/source/Tovi/ThreadContext.h"

namespace Application::Main::Element {

namespace {

constexpr std::int32_t kRegionWithRating = 2;
constexpr std::int32_t kGameModeDefault = 3;
constexpr float kUnitScale = 1.0f;
// The key configuration's set that applies to all input at the desktop.
constexpr std::size_t kDesktopBindingSet = 0;
// "ApplicationCommands.NotMovedFocus" with this parameter gives the desktop
// the keyboard focus.
constexpr std::int32_t kFocusToDesktopParameter = 10;
// The argument the container's resource registrations carry.
constexpr std::int32_t kCommonRequestTag = 0xB;
constexpr std::int64_t kMainTicksPerSecond = 30;

}  // namespace

MainThreadToolkitContext::MainThreadToolkitContext() {
  // The forms' bindings are made, and told of their sources' changes, only
  // through the thread's binding factory; a background reader's worker
  // takes it from here.
  Tovi::Data::InstallBindings(Tovi::InstallThreadContext());
}

TalmereElementContainer::TalmereElementContainer(Scene::SceneModuleInterface* sender,
                                                 Misc::SystemConfig& config,
                                                 Component::Resource::ResourceModuleInterface* resources)
    : config_(config),
      sender_(sender),
      macros_(resources),
      userConfig_(resources, this),
      sound_(std::make_unique<Misc::TalmereSoundModule>(resources, nullptr)),
      gameConfig_(resources, this, nullptr),
      resources_(resources) {
  for (std::uint32_t pool = 0; pool < kPoolCount; ++pool) pooled_[pool].assign(kPoolCapacity[pool], nullptr);
  if (resources_ != nullptr)
    commonRequest_ = resources_->ReadById(kCommonDataFile, 0, 0, false, this, kCommonRequestTag);
}

void TalmereElementContainer::SetSoundSystem(Component::Sound::ISoundDriver* driver,
                                             std::shared_ptr<Misc::TalmereMusicState> music) {
  sound_ = std::make_unique<Misc::TalmereSoundModule>(resources_, driver, std::move(music));
  sound_->Start();
}

TalmereElementContainer::~TalmereElementContainer() {
  Shutdown();
  if (log_ != nullptr) log_->Flush();
  // A request still held is given back with this listener's registration.
  if (commonRequest_ != nullptr) commonRequest_->Release(this, kCommonRequestTag, false, true);
}

bool TalmereElementContainer::OnRead(bool success, Component::Resource::Resource* resource,
                                     std::int32_t /*argument*/) {
  if (!success || resource == nullptr) return false;
  bool placed = false;
  if (const std::uint8_t* data = resource->LockData()) {
    const std::int32_t size = resource->GetSize();
    if (size >= 0) {
      commonData_.assign(data, data + size);
      placed = true;
    }
    resource->UnlockData();
  }
  if (placed) return true;
  // The data could not be taken: the request is let go and asked for once
  // more. Only once: a second failure would otherwise ask again forever.
  if (resource == commonRequest_) {
    commonRequest_ = nullptr;
    resource->Release(this, kCommonRequestTag, true, true);
  }
  if (!commonRequestRetried_ && resources_ != nullptr) {
    commonRequestRetried_ = true;
    commonRequest_ =
        resources_->ReadById(kCommonDataFile, 0, 0, false, this, kCommonRequestTag, nullptr, 0, true);
  }
  return false;
}

void TalmereElementContainer::CreateManagers() {
  // All input at the desktop goes through the key configuration's set 0
  // (it fills once the configuration has read its sheet).
  if (keyConfig_ != nullptr) SetClassInputBindings(keyConfig_->GetBindings(kDesktopBindingSet));
  if (overlayMaker_) {
    if (fadeWindow_ == nullptr) {
      const Tovi::Size& size = GetRenderSize();
      fadeWindow_ = std::make_unique<FadeWindow>(size.width, size.height);
      if (overlaysOnMainTicks_) fadeWindow_->UseMainTickTimers(&overlayTicks_);
    }
    if (loading_ == nullptr) loading_ = overlayMaker_(*this);
  }
  if (fadeWindow_ == nullptr && fade_ == nullptr) fade_ = std::make_unique<ScreenFade>();
  if (loading_ == nullptr) loading_ = std::make_unique<LoadingScreen>();
  userControl_.RegisterCommands();
  // The toolkit's three scale factors start at 1.
  SetLayoutScale(kUnitScale, kUnitScale, kUnitScale);
  managersUp_ = true;
}

void TalmereElementContainer::OnPreviewKeyDown(Tovi::RoutedEventArgs& args) {
  if (IsInputBlocked()) {
    args.handled = 1;
    return;
  }
  Tovi::Controls::DesktopWindow::OnPreviewKeyDown(args);
}

void TalmereElementContainer::OnPreviewMouseDown(Tovi::RoutedEventArgs& args) {
  if (IsInputBlocked()) {
    args.handled = 1;
    return;
  }
  Tovi::Controls::DesktopWindow::OnPreviewMouseDown(args);
}

void TalmereElementContainer::OnPreviewPadChange(Tovi::RoutedEventArgs& args) {
  if (IsInputBlocked()) {
    args.handled = 1;
    return;
  }
  Tovi::Controls::DesktopWindow::OnPreviewPadChange(args);
}

void TalmereElementContainer::OnPreviewExecuted(Tovi::RoutedEventArgs& args) {
  Tovi::Controls::DesktopWindow::OnPreviewExecuted(args);
  if (!args.IsHandled() && IsCommandBlocked(Tovi::Input::FindRoutedCommand(args))) args.handled = 1;
}

void TalmereElementContainer::OnExecuted(Tovi::RoutedEventArgs& args) {
  Tovi::Controls::DesktopWindow::OnExecuted(args);
  if (args.IsHandled()) return;
  auto* executed = dynamic_cast<Tovi::ElementExecutedEventArgs*>(&args);
  if (executed == nullptr || executed->command == nullptr) return;
  std::int32_t parameter = 0;
  if (const auto* routed = dynamic_cast<const Tovi::Input::RoutedElementCommand*>(executed->command))
    parameter = routed->GetParameter().value1;
  const std::string name(executed->command->GetCommandName());
  if (ExecuteApplicationCommand(name, parameter, args.source != nullptr)) args.handled = 1;
}

std::int32_t TalmereElementContainer::GetGameMode() const {
  return config_.GetInt(Misc::SystemConfigKeys::kGameMode, kGameModeDefault);
}

void TalmereElementContainer::CreateStartupElements(bool skipSystemElements) {
  const std::int32_t mode = GetGameMode();
  if (mode != 4 && mode != 6) {
    if (!skipSystemElements) {
      CreateElementWithId(ElementKind::kCamera, kCameraId);
      CreateElementWithId(ElementKind::kCommonResource, kCommonResourceId);
      CreateElementWithId(ElementKind::kCutManager, kCutManagerId);
      CreateElementWithId(ElementKind::kTarget, kTargetId);
      CreateElementWithId(ElementKind::kGameManager, kGameManagerId);
      CreateElementWithId(ElementKind::kDebugInfo, kDebugInfoId);
    }
    CreateElementWithId(ElementKind::kMapLayout, kMapLayoutId);
  }
  if (skipSystemElements) return;
  if (mode == 2 || mode == 3 || mode == 4 || mode == 5 || mode == 7) {
    CreateElementWithId(ElementKind::kMain, kMainElementId);
    MainElement* main = GetMainElement();
    if (main == nullptr) return;
    if (mainSetUp_) mainSetUp_(*main);
    if (mode == 4) {
      main->RequestPhase(PhaseId::kPatchManager);
    } else if (mode == 7) {
      main->RequestPhase(PhaseId::kOptimizeTest);
    } else {
      main->RequestPhase(config_.GetRegion() == kRegionWithRating ? PhaseId::kEsrb : PhaseId::kLogo);
    }
  }
}

void TalmereElementContainer::ResetGameWorld() {
  constexpr std::uint32_t kHandedOutPool = 1;
  constexpr std::int32_t kMusicFadeMs = 2000;
  for (const std::uint32_t id : GetElementIds()) {
    if (SlotOf(id).pool == kHandedOutPool) DeleteElement(id);
  }
  StopMusic(kMusicFadeMs);
}

void TalmereElementContainer::Shutdown() {
  if (TalmereElement* main = factory_.GetMain()) delete main;
  fade_.reset();
  fadeWindow_.reset();
  loading_.reset();
  managersUp_ = false;
  if (scriptsSetUp_) {
    scripts_->TearDown();
    scriptsSetUp_ = false;
  }
  DestroyAllElements();
}

DamagePlateWindowMaker& TalmereElementContainer::GetDamagePlateWindows() const {
  return damagePlateWindows_ != nullptr ? *damagePlateWindows_ : DamagePlateForm::ForProcess();
}

void TalmereElementContainer::SetScriptClientFactory(ScriptClientFactory factory) {
  scriptFactory_ = std::move(factory);
  // A client that was set up goes down before it is replaced.
  if (scriptsSetUp_) {
    scripts_->TearDown();
    scriptsSetUp_ = false;
  }
  scripts_ = scriptFactory_ ? scriptFactory_(*this) : nullptr;
}

ActorImplHolder* TalmereElementContainer::FindActorImplHolder(std::uint32_t elementId) {
  TalmereElement* element = FindElement(elementId);
  return element != nullptr ? element->GetScriptLink() : nullptr;
}

void TalmereElementContainer::DestroyAllElements() {
  SetActiveElement(nullptr);
  // Outside a pass every destructor erases its own entry.
  while (!entries_.empty()) {
    TalmereElement* element = entries_.front().element;
    if (element == nullptr) {
      Erase(entries_.front().id);
      continue;
    }
    delete element;
  }
}

TalmereElement* TalmereElementContainer::CreateElement(ElementKind kind) {
  const std::uint32_t id = AllocateElementId();
  // A full pool gives the null id, which names no element: nothing is made.
  if (id == kNullId) return nullptr;
  return MakeElement(kind, id);
}

TalmereElement* TalmereElementContainer::MakeElement(ElementKind kind, std::uint32_t id) {
  TalmereElement* element = factory_.Create(kind, id, sender_, this, scripts_.get());
  if (element == nullptr) {
    // No element holds the id: it goes back, or it would stay taken for
    // good (and the pools would not be empty after shutdown).
    ReleaseElementId(id);
    return nullptr;
  }
  element->Initialize();
  return element;
}

TalmereElement* TalmereElementContainer::CreateElementWithId(ElementKind kind, std::uint32_t id) {
  // The null id names no element, and an id outside the pools can be taken
  // twice: neither may replace or shadow a registered element.
  if (id == kNullId || FindElement(id) != nullptr) return nullptr;
  if (!AcquireElementId(id)) return nullptr;
  return MakeElement(kind, id);
}

std::vector<TalmereElementContainer::Entry>::iterator TalmereElementContainer::Locate(std::uint32_t id) {
  return std::lower_bound(entries_.begin(), entries_.end(), id,
                          [](const Entry& entry, std::uint32_t key) { return entry.id < key; });
}

std::vector<TalmereElementContainer::Entry>::const_iterator TalmereElementContainer::Locate(
    std::uint32_t id) const {
  return std::lower_bound(entries_.begin(), entries_.end(), id,
                          [](const Entry& entry, std::uint32_t key) { return entry.id < key; });
}

TalmereElement* const* TalmereElementContainer::PoolSlot(std::uint32_t id) const {
  const ElementIdSlot slot = SlotOf(id);
  if (slot.pool == ElementIdSlot::kNoPool || slot.index >= pooled_[slot.pool].size()) return nullptr;
  return &pooled_[slot.pool][slot.index];
}

TalmereElement** TalmereElementContainer::PoolSlot(std::uint32_t id) {
  return const_cast<TalmereElement**>(std::as_const(*this).PoolSlot(id));
}

void TalmereElementContainer::SetDirect(std::uint32_t id, TalmereElement* element) {
  if (TalmereElement** slot = PoolSlot(id)) *slot = element;
  if (element != nullptr) {
    byId_.Set(id, element);
  } else {
    byId_.Erase(id);
  }
}

void TalmereElementContainer::RegisterElement(TalmereElement* element) {
  if (element == nullptr) return;
  const std::uint32_t id = element->GetId();
  auto found = Locate(id);
  if (found != entries_.end() && found->id == id) {
    // An entry of a removal still deferred in this pass takes the new
    // element; the id is no longer to be erased.
    found->element = element;
    deferred_.erase(std::remove(deferred_.begin(), deferred_.end(), id), deferred_.end());
  } else {
    entries_.insert(found, Entry{id, element});
    ++insertions_;
  }
  SetDirect(id, element);
  if (element->GetInputParent() == nullptr) AddInputChild(element);
}

void TalmereElementContainer::RemoveElement(TalmereElement* element) {
  if (element == nullptr) return;
  const std::uint32_t id = element->GetId();
  if (element->GetInputParent() == this) RemoveInputChild(element);
  // The target element lets go of the element in every slot and the lock.
  if (auto* target = dynamic_cast<TargetElement*>(factory_.GetTarget());
      target != nullptr && target != element)
    target->ForgetElement(element);
  factory_.Forget(id, element);
  auto found = Locate(id);
  if (found != entries_.end() && found->id == id && found->element == element) {
    if (updating_) {
      found->element = nullptr;
      SetDirect(id, nullptr);
      deferred_.push_back(id);
    } else {
      Erase(id);
    }
  }
  if (controlled_ == element) controlled_ = nullptr;
  if (active_ == element) SetActiveElement(nullptr);
  RefreshInputCharacter();
}

void TalmereElementContainer::RefreshInputCharacter() {
  const TalmereElement* target = GetInputTarget();
  inputCharacter_ = target != nullptr ? target->AsInputCharacter() : nullptr;
}

void TalmereElementContainer::Erase(std::uint32_t id) {
  auto found = Locate(id);
  if (found == entries_.end() || found->id != id) return;
  entries_.erase(found);
  SetDirect(id, nullptr);
  ReleaseElementId(id);
}

void TalmereElementContainer::SetAccountId(std::uint32_t first, std::uint32_t second) {
  config_.SetAccount(first, second);
  if ((first != 0 || second != 0) && accountHolder_ != nullptr) accountHolder_->SetAccount(first, second);
}

void TalmereElementContainer::DeleteElement(std::uint32_t id) {
  delete FindElement(id);
}

TalmereElement* TalmereElementContainer::FindElement(std::uint32_t id) const {
  if (id == kNullId) return nullptr;
  if (TalmereElement* const* slot = PoolSlot(id)) return *slot;
  // Server ids: hashed, where a search of the ordered registry cost a
  // mispredicted branch per halving on every zone packet.
  return byId_.Find(id);
}

TalmereElement* TalmereElementContainer::FindCharaElement(std::uint32_t id) const {
  if (id == kNullId) return nullptr;
  const auto& characters = factory_.GetCharacters();
  const auto found = characters.find(id);
  return found != characters.end() ? found->second : nullptr;
}

std::uint32_t TalmereElementContainer::FindFreeId(std::uint32_t first, std::uint32_t end) const {
  for (std::uint32_t id = first; id < end; ++id) {
    if (FindElement(id) == nullptr && !(updating_ && Locate(id) != entries_.end() && Locate(id)->id == id))
      return id;
  }
  return kNullId;
}

std::size_t TalmereElementContainer::GetElementCount() const {
  return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(),
                                                [](const Entry& entry) { return entry.element != nullptr; }));
}

std::vector<std::uint32_t> TalmereElementContainer::GetElementIds() const {
  std::vector<std::uint32_t> ids;
  ids.reserve(entries_.size());
  for (const Entry& entry : entries_) ids.push_back(entry.id);
  return ids;
}

void TalmereElementContainer::OnMainPacket(std::uint32_t type, std::uint32_t id, const void* payload,
                                           std::uint32_t size) {
  if (type < kFirstEventType || type > kLastEventType) return;
  if (TalmereElement* element = FindElement(id))
    element->OnReceiveEvent(type - kFirstEventType, payload, size);
}

bool TalmereElementContainer::Update() {
  if (exitRequested_) return false;
  // While the client resets (between the halves of a zone change) or its
  // engine holds an error, nothing runs.
  if (IsResetting() || (scripts_ != nullptr && scripts_->MustPause())) return true;
  // The script side's step: nothing else drives it, and only a client that
  // was set up has anything to step.
  if (scriptsSetUp_) scripts_->Tick();
  // The fade's step: the stand-in's, or the overlays' frame-clock timers
  // (otherwise the fade window steps on the toolkit's timer pass).
  if (fade_ != nullptr) fade_->Tick();
  if (overlaysOnMainTicks_) overlayTicks_.Step();
  // The sound module, at most 30 ticks a second: its loads, the delayed
  // music and a command held for a module that can play it.
  sound_->Tick(YORB::Ulka::Engine::Common::FrameTicks(YORB::Ulka::Engine::Common::kTicksPerSecond /
                                                      kMainTicksPerSecond));
  updating_ = true;
  // Removals in the pass only null entries, so the vector changes only on an
  // insertion: its place and length are read again only then.
  std::uint64_t seen = insertions_;
  const Entry* entry = entries_.data();
  const Entry* end = entry + entries_.size();
  for (; entry != end; ++entry) {
    TalmereElement* element = entry->element;
    if (element == nullptr) continue;
    const std::uint32_t id = entry->id;
    element->Update();
    if (insertions_ != seen) [[unlikely]] {
      // An element made with a lower id moved this one up: find it again.
      // Elements made with higher ids lie ahead and run in this pass.
      seen = insertions_;
      entry = entries_.data() + (Locate(id) - entries_.begin());
      end = entries_.data() + entries_.size();
    }
  }
  updating_ = false;
  for (const std::uint32_t id : deferred_) {
    auto found = Locate(id);
    if (found != entries_.end() && found->id == id && found->element == nullptr) Erase(id);
  }
  deferred_.clear();
  return !exitRequested_;
}

void TalmereElementContainer::SetActiveElement(TalmereElement* element) {
  if (element == active_) return;
  TalmereElement* previous = active_;
  active_ = element;
  RefreshInputCharacter();
  if (previous != nullptr) previous->OnActivate(false);
  if (active_ != nullptr) active_->OnActivate(true);
}

void TalmereElementContainer::SetControlledCharacter(std::uint32_t id) {
  if (id == controlledId_) return;
  if (id == kNullId) {
    macros_.Save(false);
    macros_.SetCharacterId(kNullId);
    userConfig_.Save(controlledId_, Misc::UserConfig::kFileName);
    controlled_ = nullptr;
  } else {
    macros_.SetCharacterId(id);
    macros_.Load(0);
    userConfig_.Load(id, Yorb::Misc::Utf8String());
    controlled_ = FindElement(id);
  }
  controlledId_ = id;
  RefreshInputCharacter();
}

void TalmereElementContainer::SetActiveGroup(std::int32_t group) {
  activeGroup_ = group;
  if (sender_ == nullptr) return;
  Scene::ScenePacket packet(kNullId, kPacketActiveGroup, static_cast<std::uint32_t>(group));
  sender_->Send(packet);
}

namespace {

// The best candidate must lie within 60 degrees of where the searcher faces.
constexpr float kPickBestMinCosine = 0.5f;

const TargetableCharacter* AsCharacter(TalmereElement* element) {
  return element != nullptr ? element->AsTargetable() : nullptr;
}

}  // namespace

TalmereElement* TalmereElementContainer::PickAtCursor(ElementFactory::SearchInfoInterface& info, float x,
                                                      float y) const {
  const float width = GetActualWidth();
  const float height = GetActualHeight();
  if (x < 0.0f || x >= width || y < 0.0f || y >= height) return nullptr;
  const TargetableCharacter* active = AsCharacter(active_);
  if (active == nullptr) return nullptr;
  const YORB::Ulka::Engine::Math::Vector point{(2.0f * x - width) / width, -(2.0f * y - height) / height,
                                               0.0f, 1.0f};
  return factory_.PickAtScreenPoint(active->GetSearchPosition(), point, info);
}

TalmereElement* TalmereElementContainer::PickBest(ElementFactory::SearchInfoInterface& info) const {
  const TargetableCharacter* active = AsCharacter(active_);
  if (active == nullptr) return nullptr;
  return factory_.PickBest(active->GetSearchPosition(), active_->GetId(), info, kPickBestMinCosine);
}

TalmereElement* TalmereElementContainer::PickNext(std::uint32_t currentId,
                                                  ElementFactory::SearchInfoInterface& info,
                                                  ElementFactory::PickDirection direction) const {
  const TargetableCharacter* active = AsCharacter(active_);
  const YORB::Ulka::Engine::Math::Vector origin =
      active != nullptr ? active->GetSearchPosition()
                        : YORB::Ulka::Engine::Math::Vector{0.0f, 0.0f, 0.0f, 1.0f};
  return factory_.PickNext(origin, currentId, direction, info);
}

MainElement* TalmereElementContainer::GetMainElement() const {
  return static_cast<MainElement*>(factory_.GetMain());
}

void TalmereElementContainer::TakeFocusFromScreens() {
  Tovi::Input::Keyboard::Focus(*this);
  Tovi::Input::AnchorElement::SetAnchor(nullptr);
}

void TalmereElementContainer::FadeIn(bool white) {
  if (fadeWindow_ != nullptr) {
    fadeWindow_->FadeIn(kFadeFrames, white);
  } else if (fade_ != nullptr) {
    fade_->FadeIn(kFadeFrames, white);
  } else {
    return;
  }
  TakeFocusFromScreens();
}

void TalmereElementContainer::FadeOut(bool white) {
  if (fadeWindow_ != nullptr) {
    fadeWindow_->FadeOut(kFadeFrames, white);
  } else if (fade_ != nullptr) {
    fade_->FadeOut(kFadeFrames, white);
  } else {
    return;
  }
  TakeFocusFromScreens();
}

void TalmereElementContainer::ResetFade() {
  if (fadeWindow_ != nullptr) fadeWindow_->Reset();
  if (fade_ != nullptr) fade_->Reset();
}

bool TalmereElementContainer::IsFading() const {
  if (fadeWindow_ != nullptr) return fadeWindow_->IsBusy();
  return fade_ != nullptr && fade_->IsRunning();
}

bool TalmereElementContainer::IsInputBlocked() const {
  if (IsLoadingOpen()) return true;
  if (fadeWindow_ != nullptr) return fadeWindow_->IsCovering();
  return fade_ != nullptr && fade_->IsBlockingInput();
}

void TalmereElementContainer::ShowLoading(bool animated, bool onlyWhenHidden) {
  if (loading_ == nullptr) return;
  loading_->Show(animated, onlyWhenHidden);
  TakeFocusFromScreens();
}

std::int32_t TalmereElementContainer::HideLoading(bool animated, bool onlyWhenShown) {
  return loading_ != nullptr ? loading_->Hide(animated, onlyWhenShown) : 0;
}

std::int32_t TalmereElementContainer::ForceHideLoading(bool animated) {
  return loading_ != nullptr ? loading_->ForceHide(animated) : 0;
}

void TalmereElementContainer::OpenLog(std::uint32_t id) {
  if (log_ != nullptr) {
    log_->Open(id);
  } else if (logFactory_ != nullptr) {
    log_ = logFactory_->CreateLog(id);
  }
}

void TalmereElementContainer::AddLogEntry(std::uint16_t row, const std::string& sender,
                                          const std::string& text, bool withKeyText) {
  if (log_ == nullptr) return;
  log_->AddEntry(row, sender, withKeyText ? text + keyText_ : text);
}

void TalmereElementContainer::CloseLog() {
  if (log_ != nullptr) log_->Close();
}

void TalmereElementContainer::RegisterLogControl(LogControlTarget* control) {
  if (control != nullptr) logControls_.push_back(control);
}

void TalmereElementContainer::UnregisterLogControl(LogControlTarget* control) {
  auto found = std::find(logControls_.begin(), logControls_.end(), control);
  if (found != logControls_.end()) logControls_.erase(found);
}

bool TalmereElementContainer::ExecuteApplicationCommand(const std::string& name, std::int32_t parameter,
                                                        bool hasSource) {
  // The log window that chat and log focus address (the script-debug log).
  constexpr std::uint32_t kScriptLogWindowId = 0xC0000020;
  // Numbers every key press handed to the log controls, for the whole run.
  // Unsigned, so that it wraps instead of overflowing after 2^31 presses.
  static std::uint32_t pressKeyCounter = 0;
  bool handled = false;
  auto* logWindow = dynamic_cast<ScriptLogWindow*>(FindElement(kScriptLogWindowId));
  if (name == "TalmereCommands.FocusLogWindow") {
    if (logWindow != nullptr) logWindow->FocusWindow();
    handled = true;
  }
  if (name == "TalmereCommands.Chat" && logWindow != nullptr && !logWindow->IsFocusWithin() &&
      logWindow->GetWindowVisibility() == ScriptLogWindow::kVisible) {
    logWindow->FocusInput();
    if (parameter != 0) logWindow->SetInputText("/");
    handled = true;
  }
  if (name == "TalmereCommands.BattleAlt") {
    // Only a number is formatted into the line: no outside text reaches the
    // shell.
    if (shell_ != nullptr) shell_->Run("//shortcut " + std::to_string(parameter) + " <t>");
    handled = true;
  }
  if (name == "ApplicationCommands.NotMovedFocus") {
    if (parameter == kFocusToDesktopParameter) Tovi::Input::Keyboard::Focus(*this);
    handled = true;
  }
  if (name == "TalmereCommands.LogControlWait0") {
    // The log window reached the message the player's script waits on.
    if (hasSource && scripts_ != nullptr) scripts_->ReleasePlayerWait();
    handled = true;
  }
  if (name == "TalmereCommands.LogControlPressKey" || name == "TalmereCommands.LogControlPressKeyCancel") {
    const bool press = name == "TalmereCommands.LogControlPressKey";
    LogCommandParam param;
    if (press) param.value = static_cast<std::int32_t>(pressKeyCounter++);
    const std::string command = press ? "LogControl.PressKey" : "LogControl.PressKeyCancel";
    // A control may unregister itself while it handles the command.
    const std::vector<LogControlTarget*> controls = logControls_;
    for (LogControlTarget* control : controls) {
      if (control->ExecuteLogCommand(command, param)) handled = true;
    }
  }
  return handled;
}

void TalmereElementContainer::ForwardBenchmarkInput(const BenchmarkMouseState& mouse,
                                                    const BenchmarkKeyboardState& keyboard) {
  if (auto* element = dynamic_cast<BenchmarkElement*>(FindElement(kBenchmarkId)))
    element->GetManager().ForwardBenchmarkInput(mouse, keyboard);
}

bool TalmereElementContainer::RequestBenchmarkEnd() {
  auto* element = dynamic_cast<BenchmarkElement*>(FindElement(kBenchmarkId));
  return element == nullptr || element->GetManager().RequestBenchmarkEnd();
}

bool TalmereElementContainer::CreateActor(std::uint32_t id, std::uint32_t kind) {
  if (sender_ == nullptr) return false;
  Scene::ScenePacket packet(id, TalmereElement::kPacketCreate, kind);
  return sender_->Send(packet);
}

bool TalmereElementContainer::SendEvent(std::uint32_t id, std::int32_t code, const void* payload,
                                        std::uint32_t size) {
  if (code < 0) return false;
  if (TalmereElement* element = FindElement(id))
    return element->SendEvent(static_cast<std::uint32_t>(code), payload, size);
  // An actor without an element here (one the scene made on its own).
  if (sender_ == nullptr || static_cast<std::uint32_t>(code) > TalmereElement::kLastEventKind ||
      size > 0xFFFF)
    return false;
  Scene::ScenePacket packet(id, static_cast<std::uint16_t>(code + TalmereElement::kPacketFirstEvent), payload,
                            static_cast<std::uint16_t>(size));
  return sender_->Send(packet);
}

void TalmereElementContainer::FadeScreen(float red, float green, float blue, float alpha,
                                         std::int32_t frames) {
  // The benchmark element fades to black as it starts and counts on the cut
  // scenes to fade back in through the game manager; the cut scenes of this
  // program do not yet, and the whole run would stay black. The fade goes to
  // the game manager once they do.
  if (!forwardScreenFades_) return;
  if (auto* manager = dynamic_cast<GameManagerElement*>(GetGameManagerElement()))
    manager->Fade(red, green, blue, alpha, frames);
}

BenchmarkCharacter* TalmereElementContainer::CreateCharacterElement(std::uint32_t kind, std::uint32_t id) {
  TalmereElement* element = FindElement(id);
  if (element == nullptr) element = CreateElementWithId(static_cast<ElementKind>(kind), id);
  return dynamic_cast<BenchmarkCharacter*>(element);
}

void TalmereElementContainer::SetActiveCharacter(std::uint32_t id) {
  if (TalmereElement* element = FindElement(id)) SetActiveElement(element);
}

std::int32_t TalmereElementContainer::GetCharacterTextureResolution() {
  return config_.GetInt(Misc::SystemConfigKeys::kCharacterTextureResolution, 0);
}

void TalmereElementContainer::OnMessageDialogResult(std::uint8_t result) {
  MainElement* main = GetMainElement();
  switch (result) {
    case 0:
      if (main != nullptr) {
        main->RequestPhase(PhaseId::kBootupSecond);
      } else {
        ResetClient();
      }
      break;
    case 1:
      if (main != nullptr) {
        main->RequestPhase(PhaseId::kBootup);
      } else {
        RequestExit();
      }
      break;
    case 2:
      if (main != nullptr) {
        main->RequestPhase(PhaseId::kExit);
      } else {
        RequestExit();
      }
      break;
    default:
      break;
  }
}

void TalmereElementContainer::OnConfigLoaded(Misc::ResourceConfig* config) {
  if (config != &gameConfig_) return;
  constexpr std::uint32_t kSoundCategory = 3;
  constexpr std::uint32_t kDisplayCategory = 4;
  constexpr std::int32_t kFullVolume = 100;
  if (settings_ != nullptr) {
    auto volume = [this](std::uint32_t id) {
      return static_cast<float>(gameConfig_.GetInt(kSoundCategory, id, kFullVolume)) / 100.0F;
    };
    settings_->SetCategoryVolume(1, volume(0));
    settings_->SetCategoryVolume(4, volume(1));
    const float effects = volume(2);
    for (std::int32_t category : {2, 3, 6, 7}) settings_->SetCategoryVolume(category, effects);
    for (std::uint32_t index = 0; index < Misc::GameConfig::kLogColourCount; ++index)
      settings_->SetLogColour(index, gameConfig_.GetLogColor(index));
  }
  if (auto* manager = dynamic_cast<GameManagerElement*>(GetGameManagerElement())) {
    std::array<bool, GameManagerElement::kDisplaySettingCount> display{};
    for (std::uint32_t id = 0; id < display.size(); ++id)
      display[id] = gameConfig_.GetInt(kDisplayCategory, id, 0) != 0;
    manager->SetDisplaySettings(display);
  }
}

}  // namespace Application::Main::Element
