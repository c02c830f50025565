#include "Application/Main/Bootup/BootupManager.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <limits>

#include "Application/Main/Bootup/BootupForms.h"
#include "Application/Main/Bootup/PhaseBase.h"
#include "Application/Main/Bootup/PreviewEvents.h"
#include "Application/Main/Bootup/TalmereLobbyCallback.h"
#include "Application/Main/Element/BootElements.h"
#include "Application/Main/Element/CharaElement.h"
#include "Application/Main/Element/CutManagerElement.h"
#include "Application/Main/Element/MapLayoutElement.h"
#include "Application/Main/Element/TalmereElementContainer.h"
#include "Application/Misc/SystemConfig.h"
#include "platform/Kernel/Time.h"

namespace Application::Main::Bootup {

using Element::PhaseId;
using Yorb::Misc::Utf8String;

namespace {

constexpr std::uint64_t kTitleDelayMs = 1500;
constexpr std::uint64_t kIdleActionMs = 10000;
constexpr std::uint64_t kSettingRefreshMs = 1000;
constexpr std::uint32_t kBootMapId = 206;
constexpr std::uint32_t kMapLightEvent = 81;
constexpr std::uint32_t kBootClockSeconds = 36000;
constexpr std::uint32_t kBackgroundEffectFile = 0x7FDB0000;
constexpr std::uint32_t kCreationMusic = 0x07FE0046;
constexpr std::uint32_t kCameraResetTarget = 0xC0000000;
constexpr std::int32_t kGamePhase = 10;
constexpr CameraPoint kBootCameraPosition{2.5f, 1.5f, 20.0f, 1.0f};
constexpr CameraPoint kBootCameraLookAt{2.5f, 1.5f, 0.0f, 1.0f};
constexpr float kBlendIn = 0.1f;
constexpr float kBlendOut = 0.6f;

void EffectName(const char* name, std::uint8_t (&out)[16]) {
  std::memset(out, 0, sizeof out);
  std::memcpy(out, name, strnlen(name, sizeof out - 1));
}

// The background effect `name`, selected and emitted once at the origin.
void EmitNamedEffect(Element::EffectElement& effect, const char* name) {
  std::uint8_t record[16];
  EffectName(name, record);
  effect.SelectEffect(record);
  const float at[4] = {0, 0, 0, 1};
  effect.Emit(0, at, 0, true);
}

}  // namespace

BootupManager::BootupManager(Element::TalmereElementContainer& container, std::int32_t flag,
                             BootupServices services)
    : ErrorBase(&container), PhaseManager(container), container_(container), services_(std::move(services)) {
  selection_.fill(-1);
  DrawTemplateOrder(services_.templateSeed.value_or(static_cast<std::uint32_t>(Now())));
  random_.seed(static_cast<std::uint32_t>(Now()));
  callback_ = std::make_unique<TalmereLobbyCallback>(*this);
  description_ = std::make_unique<DescriptionLoader>(&container_);
  messageDialog_ = std::make_unique<BootupDialog>(&container_);
  questionDialog_ = std::make_unique<BootupDialog>(&container_);
  status_ = std::make_unique<StatusLoader>(&container_);
  if (Element::TalmereElement* boot = container_.CreateElement(Element::ElementKind::kBootup))
    bootupId_ = boot->GetId();
  if (Element::TalmereElement* effect = container_.CreateElement(Element::ElementKind::kEffect))
    effectId_ = effect->GetId();
  SetCameraMode(4);
  if (services_.camera != nullptr)
    services_.camera->Place(kBootCameraPosition, kBootCameraLookAt, kBlendIn, kBlendOut, true);
  container_.SetAccountId(0, 0);
  if (flag == 0) {
    PushCommand(Command::kTitle);
    return;
  }
  for (std::int32_t id : {Command::kLobbyLogin, Command::kReadParts, Command::kReadTemplates,
                          Command::kReadLooks, Command::kBackground, Command::kBootMap})
    PushCommand(id);
  container_.ForceHideLoading(false);
  PushCommand(Command::kCheckAccounts);
  PushCommand(Command::kLobbyStart);
}

BootupManager::~BootupManager() {
  if (services_.login != nullptr) services_.login->Close();
  if (services_.camera != nullptr) {
    services_.camera->SetTarget(kCameraResetTarget);
    services_.camera->SetMode(0);
  }
  for (std::uint32_t id : previewIds_) container_.DeleteElement(id);
  previewIds_.clear();
  reuse_.clear();
  inUse_.clear();
  for (Lineup& lineup : lineups_) lineup.members.clear();
  container_.DeleteElement(bootupId_);
  container_.DeleteElement(effectId_);
  HoldTargetCommands(false);
  for (auto& screen : screens_) screen.reset();
}

void BootupManager::Note(const char* format, ...) const {
  char text[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  if (services_.log)
    services_.log(text);
  else
    std::fprintf(stderr, "boot manager: %s\n", text);
}

std::int32_t BootupManager::Setting(const char* name, std::int32_t defaultValue) const {
  const auto* entry = container_.GetSystemConfig().FindByName(Utf8String(name));
  return entry != nullptr ? entry->value : defaultValue;
}

void BootupManager::PlayMusic(std::uint32_t cue, float volume, std::int32_t fadeMs) {
  if (services_.playMusic) services_.playMusic(cue, volume, fadeMs);
}

void BootupManager::PlaySound(std::uint32_t number) {
  if (services_.playSound) services_.playSound(number);
}

std::uint32_t BootupManager::VoiceSeed() const {
  return services_.voiceSeed ? *services_.voiceSeed : static_cast<std::uint32_t>(Now());
}

void BootupManager::FadeMusic(float volume, std::int32_t fadeMs) {
  if (services_.fadeMusic) services_.fadeMusic(volume, fadeMs);
}

void BootupManager::CloseLoginProgram() {
  if (services_.login != nullptr) services_.login->Close();
}

Utf8String BootupManager::TextSetting(const char* name) const {
  const auto* entry = container_.GetSystemConfig().FindByName(Utf8String(name));
  return entry != nullptr ? entry->text : Utf8String();
}

bool BootupManager::LoadingAnimates() const {
  return services_.loadingAnimates ? services_.loadingAnimates() : false;
}

std::uint64_t BootupManager::Now() const {
  return services_.tickCount ? services_.tickCount() : Platform::GetTickCount64();
}

Element::BootupElement* BootupManager::GetBootupElement() const {
  return dynamic_cast<Element::BootupElement*>(container_.FindElement(bootupId_));
}

Element::EffectElement* BootupManager::GetEffectElement() const {
  return dynamic_cast<Element::EffectElement*>(container_.FindElement(effectId_));
}

// ---- Queue and update

void BootupManager::StartNextCommand() {
  if (current_.id == 0 && queue_.TakeFront(current_)) {
    step_ = 0;
    subStep_ = 0;
  }
}

void BootupManager::RunAgain(std::size_t queued) {
  // Bounded: a command that keeps the run-again flag on runs once per
  // command queued at the update's start at most, as one update.
  for (std::size_t round = 0; round < queued && runAgain_; ++round) {
    StartNextCommand();
    RunCommand();
  }
}

void BootupManager::RunTimedActions() {
  const std::uint64_t now = Now();
  // Between the planned moments nothing is due: most updates end here.
  if (now >= timedChecked_ && now < timedDue_) return;
  RunDueActions(now);
  PlanTimedActions(now);
}

void BootupManager::PlanTimedActions(std::uint64_t now) {
  timedChecked_ = now;
  // Before the first reads, or with a stamp ahead of a clock that went
  // back, every update checks in full.
  if (!stampsSet_ || !debugSettingRead_ || debugSettingStamp_ > now || idleStamp_ > now ||
      debugStamp_ > now) {
    timedDue_ = now;
    return;
  }
  const auto after = [](std::uint64_t stamp, std::uint64_t period) {
    return stamp > std::numeric_limits<std::uint64_t>::max() - period
               ? std::numeric_limits<std::uint64_t>::max()
               : stamp + period;
  };
  // The setting is due once its period has passed, the two actions once
  // more than theirs has.
  std::uint64_t due =
      std::min(after(debugSettingStamp_, kSettingRefreshMs), after(idleStamp_, kIdleActionMs + 1));
  if (debugSeconds_ > 0)
    due = std::min(due, after(debugStamp_, static_cast<std::uint64_t>(debugSeconds_) * 1000u + 1));
  timedDue_ = due;
}

void BootupManager::RunDueActions(std::uint64_t now) {
  if (!stampsSet_) {
    debugStamp_ = idleStamp_ = now;
    stampsSet_ = true;
    return;
  }
  // The setting is looked up by name (a scan of the configuration): once a
  // second is often enough for a period counted in seconds.
  if (now - debugSettingStamp_ >= kSettingRefreshMs || !debugSettingRead_) {
    debugSeconds_ = Setting("debug_bootup_debugintparam5", 0);
    debugSettingStamp_ = now;
    debugSettingRead_ = true;
  }
  const std::int32_t debugSeconds = debugSeconds_;
  if (debugSeconds > 0 && now - debugStamp_ > static_cast<std::uint64_t>(debugSeconds) * 1000u) {
    std::vector<std::string> names;
    const Utf8String text = TextSetting("debug_bootup_debugstrparam5");
    std::string all(text.GetBuffer(), text.GetByteLength());
    std::size_t from = 0;
    while (from <= all.size()) {
      const std::size_t slash = all.find('/', from);
      std::string name = all.substr(from, slash == std::string::npos ? std::string::npos : slash - from);
      const auto first = name.find_first_not_of(" \r\n\t");
      const auto last = name.find_last_not_of(" \r\n\t");
      if (first != std::string::npos) names.push_back(name.substr(first, last - first + 1));
      if (slash == std::string::npos) break;
      from = slash + 1;
    }
    Element::CharaElement* selected = Member(currentLineup_, GetSelectedMember(currentLineup_));
    if (!names.empty() && selected != nullptr) {
      std::mt19937 pick(static_cast<std::uint32_t>(now));
      const std::string& name = names[pick() % names.size()];
      std::uint8_t record[16];
      EffectName(name.c_str(), record);
      selected->SendCharacterEvent(PreviewEvents::kActionByName, record, sizeof record);
    }
    debugStamp_ = now;
  }
  if (now - idleStamp_ > kIdleActionMs) {
    Element::CharaElement* selected = Member(currentLineup_, GetSelectedMember(currentLineup_));
    if (cameraMode_ == 3 && selected != nullptr) {
      static const char* const kAverts[] = {"avert1", "avert2", "avert3", "avert4"};
      std::uint8_t record[16];
      EffectName(kAverts[random_() % 4], record);
      selected->SendCharacterEvent(PreviewEvents::kActionByName, record, sizeof record);
    }
    idleStamp_ = now;
  }
}

// Inline in the update, where most commands end at once: the update and the
// step are one frame.
[[gnu::always_inline]] inline void BootupManager::StepCommand() {
  const std::int32_t id = current_.id;
  if (id == 0) return;
  switch (id) {
    case Command::kTitle:
      RunTitle();
      return;
    case Command::kLobbyStart:
      RunLobbyStart();
      return;
    case Command::kBootMap:
      RunBootMap();
      return;
    case Command::kEffectLoad:
      RunEffectLoad();
      return;
    case Command::kEffectStart:
      RunEffectStart();
      return;
    case Command::kEffectStop:
      RunEffectStop();
      return;
    case Command::kBootupEvent8:
      if (Element::BootupElement* boot = GetBootupElement()) boot->Event8();
      FinishCommand();
      return;
    case Command::kCut:
      RunCut();
      return;
    case Command::kSelectMember: {
      const auto* pair = current_.Get<NumberPair>();
      if (pair != nullptr) SelectLineupMember(pair->first, pair->second);
      FinishCommand();
      return;
    }
    case Command::kDeleteCharacter:
    case Command::kReserveName:
    case Command::kMakeCharacter:
    case Command::kServiceLogin:
    case Command::kGameLogin:
      RunLobbyRequest();
      return;
    case Command::kDialog:
      RunDialog();
      return;
    case Command::kShowLoading:
    case Command::kHideLoading:
      if (step_ == 0) {
        if (id == Command::kShowLoading)
          container_.ShowLoading(true, false);
        else
          container_.HideLoading(true, false);
        step_ = 1;
      }
      if (!LoadingAnimates()) FinishCommand();
      return;
    case Command::kOpenMenu: {
      const auto* menu = current_.Get<MenuRequest>();
      if (menu == nullptr || menu->menu == nullptr) {
        FinishCommand();
        return;
      }
      if (!Loaded(menu->menu)) return;
      menu->menu->Open(true);
      FinishCommand();
      return;
    }
    case Command::kStartScreen: {
      const auto* request = current_.Get<ScreenRequest>();
      if (request == nullptr || request->screen == nullptr) {
        // A screen that could not be created is skipped, not waited for.
        Note("command 18 without a screen ends");
        FinishCommand();
        return;
      }
      if (!request->screen->IsReady() && !failedLoads_.contains(request->screen)) return;
      request->screen->Start(request->argument);
      FinishCommand();
      return;
    }
    case Command::kCloseMenu:
    case Command::kCloseMenuAndWait: {
      const auto* menu = current_.Get<MenuRequest>();
      if (menu != nullptr && menu->menu != nullptr && step_ == 0) menu->menu->Close();
      FinishCommand();
      return;
    }
    case Command::kLobbyLogin:
      RunLobbyLogin();
      return;
    case Command::kLoginProgram:
      RunLoginProgram();
      return;
    case Command::kCheckAccounts:
      if (lobbyLoginDone_) {
        if (accounts_.empty()) ShowError(kNoAccounts);
        FinishCommand();
      } else if (!connected_ || step_ == kStepFailed) {
        // Without a connection (or after a failed login) no answer comes.
        ShowError(kNoAccounts);
        FinishCommand();
      }
      return;
    case Command::kSetScreen:
      RunSetScreen();
      return;
    case Command::kRequestPhase: {
      const auto* pair = current_.Get<NumberPair>();
      if (pair != nullptr)
        if (Element::MainElement* main = container_.GetMainElement())
          main->RequestPhase(static_cast<PhaseId>(pair->first));
      FinishCommand();
      return;
    }
    case Command::kApplyAppearance:
      RunApplyAppearance();
      return;
    case Command::kCamera: {
      const auto* pair = current_.Get<NumberPair>();
      if (pair != nullptr) RunCamera(pair->first, pair->second);
      FinishCommand();
      return;
    }
    case Command::kNothing:
      FinishCommand();
      return;
    case Command::kRunAgainOn:
    case Command::kRunAgainOff:
      runAgain_ = id == Command::kRunAgainOn;
      FinishCommand();
      return;
    case Command::kBuildLineup: {
      const auto* pair = current_.Get<NumberPair>();
      if (pair == nullptr || BuildLineup(pair->first, pair->second)) FinishCommand();
      return;
    }
    case Command::kFadeLineup: {
      if (const auto* fade = current_.Get<FadeRequest>()) FadeLineup(fade->kind, fade->index, fade->fadeOut);
      FinishCommand();
      return;
    }
    case Command::kReleaseLineup: {
      const auto* pair = current_.Get<NumberPair>();
      if (pair != nullptr) ReleaseLineup(pair->first);
      FinishCommand();
      return;
    }
    case Command::kReleaseAppearanceLineup:
      ReleaseLineup(4);
      FinishCommand();
      return;
    case Command::kReadParts:
    case Command::kReadTemplates:
    case Command::kReadLooks:
    case Command::kReadEquipment:
      RunSheetRead();
      return;
    case Command::kBackground:
      RunBackground();
      return;
    case Command::kEnterGame:
      RunEnterGame();
      return;
    default:
      // Commands without an action (9, 42 and unknown ids) would stop the
      // queue for good; they end here.
      Note("command %d has no action and ends", id);
      FinishCommand();
      return;
  }
}

void BootupManager::RunCommand() {
  StepCommand();
}

void BootupManager::Update() {
  RunTimedActions();
  const std::size_t queued = queue_.size();
  StartNextCommand();
  StepCommand();
  if (runAgain_) RunAgain(queued);
}

void BootupManager::RunSetScreen() {
  // The request is copied out: finishing drops the payload it lives in.
  const auto* pair = current_.Get<NumberPair>();
  const NumberPair request = pair != nullptr ? *pair : NumberPair{};
  FinishCommand();
  if (pair != nullptr) SetScreen(request.first, request.second);
}

void BootupManager::RunEffectLoad() {
  Element::EffectElement* effect = GetEffectElement();
  if (Setting("debug_bootup_effect", 0) == 0 || effectOn_ || effect == nullptr) {
    FinishCommand();
    return;
  }
  if (!effectLoadAsked_) {
    effect->LoadResource(kBackgroundEffectFile);
    effectLoadAsked_ = true;
  }
  if (effect->IsResourceLoaded()) FinishCommand();
}

void BootupManager::RunEffectStart() {
  if (Setting("debug_bootup_effect", 0) != 0 && !effectOn_) {
    if (Element::EffectElement* effect = GetEffectElement()) {
      EmitNamedEffect(*effect, "bg_effect");
      effectOn_ = true;
    }
  }
  FinishCommand();
}

void BootupManager::RunEffectStop() {
  if (effectOn_) {
    if (Element::EffectElement* effect = GetEffectElement()) EmitNamedEffect(*effect, "wsw_rtas1f");
    effectOn_ = false;
  }
  FinishCommand();
}

void BootupManager::RunCut() {
  const auto* cut = current_.Get<CutData>();
  auto* cuts = dynamic_cast<Element::CutManagerElement*>(container_.GetCutManagerElement());
  if (cut == nullptr || cuts == nullptr) {
    Note("command 8 without a cut or a cut manager ends");
    FinishCommand();
    return;
  }
  if (!(services_.sceneReady ? services_.sceneReady() : true) || cuts->GetPlayingState() != 0) return;
  const std::string name(reinterpret_cast<const char*>(cut->bytes.data()),
                         strnlen(reinterpret_cast<const char*>(cut->bytes.data()), cut->bytes.size()));
  cuts->PlayNamed(name);
  FinishCommand();
}

void BootupManager::RunLobbyLogin() {
  // A lobby client still connected from an earlier boot manager counts.
  if (!connected_ && services_.lobby != nullptr && services_.lobby->IsConnected()) connected_ = true;
  if (connected_ && services_.lobby != nullptr && services_.login != nullptr) {
    if (!services_.lobby->LobbyLogin(services_.login->GetResultText(),
                                     container_.GetSystemConfig().GetGameVersion(), *callback_))
      Note("the lobby login could not be sent");
  }
  FinishCommand();
}

void BootupManager::RunLoginProgram() {
  FinishCommand();
  if (services_.login == nullptr) {
    Note("no login program: the login is not started");
    return;
  }
  if (services_.login->HasResult()) {
    PushCommand(Command::kShowLoading);
    StartLobbyClient();
    return;
  }
  const std::int32_t domain = Setting("server_domain", 0);
  const Utf8String* host = nullptr;
  if (domain == 0 || domain == 1)
    host = &services_.loginHosts[0];
  else if (domain == 2 || domain == 3)
    host = &services_.loginHosts[static_cast<std::size_t>(domain - 1)];
  services_.login->Start(*this, container_.GetSystemConfig().GetLoginLanguageCode(), host);
}

// ---- Forms and screens

bool BootupManager::Loaded(const Element::Window::XamlMenuBase* menu) const {
  return menu == nullptr || menu->IsLoaded() || failedLoads_.contains(menu);
}

bool BootupManager::LoadMenu(Element::Window::XamlMenuBase& menu, const char* path) {
  if (menu.IsLoaded()) return true;
  if (services_.loadForm && services_.loadForm(menu, path)) {
    failedLoads_.erase(&menu);
    return true;
  }
  // Not waited for: the boot goes on without this form.
  if (failedLoads_.insert(&menu).second) Note("the form %s can't be loaded", path);
  return false;
}

void BootupManager::LoadSecondaryForms() {
  LoadMenu(*description_, DescriptionLoader::kFormPath);
  LoadMenu(*messageDialog_, BootupDialog::FormPath(false));
  LoadMenu(*questionDialog_, BootupDialog::FormPath(true));
  LoadMenu(*status_, StatusLoader::kFormPath);
}

bool BootupManager::IsDescriptionLoaded() const {
  return description_->IsLoaded();
}

PhaseBase* BootupManager::GetScreen(std::int32_t kind) const {
  if (kind < 0 || kind >= kScreenCount) return nullptr;
  return screens_[static_cast<std::size_t>(kind)].get();
}

PhaseBase* BootupManager::MakeScreen(std::int32_t kind) {
  if (kind <= 0 || kind >= kScreenCount) return nullptr;
  auto& slot = screens_[static_cast<std::size_t>(kind)];
  if (slot == nullptr && services_.makeScreen) slot = services_.makeScreen(kind, *this);
  if (slot == nullptr) Note("screen %d can't be created", kind);
  return slot.get();
}

void BootupManager::OpenScreen(std::int32_t kind, std::int32_t argument) {
  PhaseBase* screen = MakeScreen(kind);
  if (screen == nullptr) return;
  PushCommandWithData(Command::kStartScreen, ScreenRequest{screen, argument});
}

void BootupManager::SetScreen(std::int32_t kind, std::int32_t argument) {
  if (kind == screenKind_) return;
  const auto release = [&](std::int32_t lineup) {
    PushCommandWithData(Command::kReleaseLineup, NumberPair{lineup, 0});
  };
  const auto build = [&](std::int32_t lineup) {
    PushCommandWithData(Command::kBuildLineup, NumberPair{lineup, argument});
  };
  switch (kind) {
    case kTitle:
      if (services_.sheets != nullptr)
        for (const char* name : kSheetNames) services_.sheets->Acquire(name);
      if (mapLoaded_) {
        if (auto* map = dynamic_cast<Element::MapLayoutElement*>(container_.GetMapLayoutElement()))
          map->UnloadMap();
        mapLoaded_ = false;
      }
      if (effectOn_) {
        if (Element::EffectElement* effect = GetEffectElement()) effect->Stop();
        effectOn_ = false;
      }
      selection_.fill(-1);
      chosen_.fill(0);
      OpenScreen(kTitle, argument);
      break;
    case kTitleReset:
      screens_[kTitle].reset();
      screens_[kAccounts].reset();
      background_.reset();
      background_ = std::make_unique<BootupBg>(&container_);
      LoadMenu(*background_, BootupBg::kFormPath);
      MakeScreen(kTitle);
      MakeScreen(kAccounts);
      break;
    case kAccounts:
    case kCharacters:
      SetCameraMode(2);
      OpenScreen(kind, argument);
      break;
    case kDelete:
    case kDeleting:
    case kBirthday:
    case kName:
    case kLocation:
    case kDecision:
      OpenScreen(kind, argument);
      break;
    case kRace:
      build(1);
      PushCommandWithData(Command::kSelectMember, NumberPair{0, 1});
      if (argument != 0)
        release(2);
      else if (services_.playMusic)
        services_.playMusic(kCreationMusic, 1.0f, 2000);
      OpenScreen(kind, argument);
      break;
    case kTribe:
      build(2);
      release(argument != 0 && argument != 3 ? 3 : 1);
      OpenScreen(kind, argument);
      break;
    case kTemplate:
      build(3);
      if (argument != 0)
        PushCommand(Command::kReleaseAppearanceLineup);
      else
        release(2);
      OpenScreen(kind, argument);
      break;
    case kAppearance:
      build(4);
      PushCommand(Command::kRunAgainOn);
      PushCommandWithData(Command::kCamera, NumberPair{0, 0});
      PushCommand(Command::kRunAgainOff);
      if (argument == 0) release(3);
      OpenScreen(kind, argument);
      break;
    case kClassType:
      PushCommand(Command::kReadEquipment);
      build(5);
      if (argument != 0)
        release(6);
      else
        PushCommand(Command::kReleaseAppearanceLineup);
      OpenScreen(kind, argument);
      break;
    case kClassId:
      PushCommand(Command::kReadEquipment);
      build(6);
      if (argument == 0) release(5);
      OpenScreen(kind, argument);
      break;
    case kFadeIn:
      container_.ForceHideLoading(false);
      container_.FadeIn(false);
      break;
    default:
      break;
  }
  screenKind_ = kind;
}

void BootupManager::CloseScreens() {
  for (auto& screen : screens_)
    if (screen != nullptr) screen->Close();
}

void BootupManager::CloseAllMenus() {
  CloseScreens();
  if (background_ != nullptr) background_->Close();
  messageDialog_->Close();
  questionDialog_->Close();
  status_->Close();
}

void BootupManager::HoldTargetCommands(bool hold) {
  if (hold == holding_) return;
  if (hold)
    container_.GetUserControl().SuspendTargetCommands();
  else
    container_.GetUserControl().ResumeTargetCommands();
  holding_ = hold;
}

void BootupManager::SetCameraMode(std::int32_t mode) {
  if (mode == -1) {
    if (services_.camera != nullptr) services_.camera->Reset();
    cameraMode_ = -1;
    return;
  }
  if (mode != cameraMode_ && services_.camera != nullptr) {
    if (mode == 2 || mode == 3)
      services_.camera->SelectPreset(mode - 2);
    else
      services_.camera->SetMode(mode);
  }
  cameraMode_ = mode;
}

void BootupManager::ShowDescription(std::int32_t heading, std::int32_t body, std::int32_t city) {
  description_->SetDescription(heading, body, city, true);
}

void BootupManager::CloseDescription() {
  description_->CloseBanner();
}
void BootupManager::OpenStatus() {
  status_->Open(true);
}
void BootupManager::CloseStatus() {
  status_->Close();
}

bool BootupManager::RunBackgroundCommand(std::int32_t label, std::int32_t storyboard) {
  return background_ != nullptr && background_->PlayBackground(label, storyboard);
}

// ---- Errors and login

void BootupManager::ReturnAfterError(std::int32_t screen) {
  FinishCommand();
  ClearCommands();
  CloseAllMenus();
  screenKind_ = kNoScreen;
  SetScreen(screen, 0);
}

void BootupManager::OnErrorResult(std::uint32_t code, std::uint32_t /*dialogKind*/,
                                  const Tovi::Input::RoutedCommand* /*command*/) {
  if (code == 11002 || code == kLoginProgramFailed) {
    FinishCommand();
    ClearCommands();
    if (services_.login != nullptr) services_.login->Close();
    container_.RequestExit();
  } else if ((code >= 13000 && code <= 13003) || (code >= 13006 && code <= 13010)) {
    ReturnAfterError(kTitle);
  } else if (code == 13004 || code == 13005) {
    ReturnAfterError(kName);
  }
}

void BootupManager::OnErrorShown(std::uint32_t /*code*/) {
  SetScreen(kFadeIn, 0);
}

void BootupManager::StartLobbyClient() {
  if (services_.lobby == nullptr || !services_.lobby->Connect(*callback_)) {
    // Nothing would ever answer: the error's answer goes back to the title.
    Note("the lobby client can't be started");
    ShowError(kLobbyUnreachable);
  }
}

void BootupManager::OnLoginMessage(std::uint32_t messageId) {
  if (messageId == kLoginStartedMessage) {
    if (PhaseBase* title = GetScreen(kTitle)) title->SetButtonsEnabled(true);
  } else if (messageId == kLoginResultMessage) {
    PushCommand(Command::kShowLoading);
    StartLobbyClient();
  }
}

void BootupManager::OnLoginFailure(std::int32_t code) {
  // Only a program that did not start is reported here.
  if (code == 0) ShowErrorWithText(kLoginProgramFailed, Utf8String("gorvalogin_old.exe"));
}

// ---- Commands

void BootupManager::RunTitle() {
  const bool ready = services_.sceneReady ? services_.sceneReady() : true;
  if (step_ == 0) {
    if (!ready) return;
    LoadSecondaryForms();
    titleStamp_ = Now();
    if (Setting("debug_bootup_autodebug", 0) > 0) return;
    for (std::int32_t kind : {kTitle, kAccounts, kCharacters}) {
      screens_[static_cast<std::size_t>(kind)].reset();
      if (PhaseBase* screen = MakeScreen(kind)) (void)screen;
    }
    step_ = 1;
    return;
  }
  const PhaseBase* title = GetScreen(kTitle);
  const bool titleReady = title == nullptr || title->IsReady() || failedLoads_.contains(title);
  if (Loaded(messageDialog_.get()) && Loaded(questionDialog_.get()) && Loaded(status_.get()) &&
      Loaded(description_.get()) && titleReady && Now() - titleStamp_ > kTitleDelayMs && started_) {
    SetScreen(kTitle, 0);
    FinishCommand();
  }
}

void BootupManager::RunLobbyStart() {
  if (step_ == 0) {
    if (services_.sceneReady && !services_.sceneReady()) return;
    LoadSecondaryForms();
    for (std::int32_t kind : {kTitle, kAccounts, kCharacters}) {
      screens_[static_cast<std::size_t>(kind)].reset();
      MakeScreen(kind);
    }
    step_ = 1;
    return;
  }
  auto ready = [&](std::int32_t kind) {
    const PhaseBase* screen = GetScreen(kind);
    return screen == nullptr || screen->IsReady() || failedLoads_.contains(screen);
  };
  if (!ready(kAccounts) || !ready(kCharacters) || !Loaded(description_.get()) || !started_) return;
  FinishCommand();
  if (accounts_.size() == 1) {
    const auto& account = accounts_.front();
    PushCommandWithData(Command::kServiceLogin,
                        LobbySelection{account.bytes[4], account.Load<std::uint32_t>(0)});
  } else {
    SetScreen(kAccounts, 0);
  }
}

void BootupManager::RunBootMap() {
  auto* map = dynamic_cast<Element::MapLayoutElement*>(container_.GetMapLayoutElement());
  if (mapLoaded_ && step_ == 0) {
    FinishCommand();
    return;
  }
  if (map == nullptr) {
    Note("no map layout element: the boot map is not loaded");
    FinishCommand();
    return;
  }
  if (services_.sceneReady && !services_.sceneReady()) return;
  switch (step_) {
    case 0:
      SetCameraMode(4);
      if (services_.camera != nullptr)
        services_.camera->Place(kBootCameraPosition, kBootCameraLookAt, kBlendIn, kBlendOut, false);
      map->LoadMap(kBootMapId, 0, 1);
      step_ = 1;
      return;
    case 1: {
      if (map->IsLoading()) return;
      const std::uint32_t on = 1;
      map->Send(kMapLightEvent, &on, sizeof on);
      map->SetTimeRecord85(kBootClockSeconds, 0, 0);
      mapLoaded_ = true;
      step_ = 2;
      return;
    }
    default:
      if (!LoadingAnimates()) FinishCommand();
      return;
  }
}

void BootupManager::RunDialog() {
  const auto* request = current_.Get<BootDialogRequest>();
  if (request == nullptr ||
      (request->kind != BootDialogRequest::kOneButton && request->kind != BootDialogRequest::kTwoButtons)) {
    Note("a dialog request of kind %d is refused", request != nullptr ? request->kind : -1);
    FinishCommand();
    return;
  }
  BootupDialog& dialog = request->kind == BootDialogRequest::kOneButton ? *messageDialog_ : *questionDialog_;
  if (step_ == 0) {
    SetScreen(kDialogShown, 0);
    dialog.SetResult(BootupDialog::kNoResult);
    dialog.SetText(request->text, request->parameters.data(), request->count);
    for (std::int32_t i = 0; i < 2; ++i)
      if (request->buttonTexts[static_cast<std::size_t>(i)] != 0)
        dialog.SetButtonTextId(i, request->buttonTexts[static_cast<std::size_t>(i)]);
    const std::int32_t buttons = request->kind == BootDialogRequest::kOneButton ? 1 : 2;
    for (std::int32_t i = 0; i < buttons; ++i) dialog.SetButtonEnabled(i, (request->enableMask >> i) & 1u);
    dialog.Open(true);
    dialog.FocusButton(request->focus);
    step_ = 1;
    return;
  }
  if (dialog.GetResult() == BootupDialog::kNoResult || !dialog.IsClosed()) return;
  const Completion result = request->result;
  const std::int32_t pressed = dialog.GetResult();
  FinishCommand();
  if (result.function != nullptr) result.function(result.argument, pressed);
}

void BootupManager::RunLobbyRequest() {
  const std::int32_t id = current_.id;
  BootLobby* lobby = services_.lobby;
  if (step_ == 0) {
    bool sent = false;
    if (lobby != nullptr) {
      switch (id) {
        case Command::kDeleteCharacter:
          if (const auto* request = current_.Get<CharacterRequest>()) {
            const Utf8String name(request->name.data(),
                                  static_cast<int>(strnlen(request->name.data(), request->name.size())));
            characterRequest_.name = request->name;
            sent = lobby->DeleteCharacter(static_cast<std::uint8_t>(request->slot), request->characterId,
                                          name, *callback_);
          }
          break;
        case Command::kReserveName:
          sent = lobby->ReserveName(register_.nameText, register_.nameValue, *callback_);
          break;
        case Command::kMakeCharacter: {
          RegisterData copy(register_);
          copy.WriteAttributes();
          sent = lobby->MakeCharacter(static_cast<std::uint8_t>(copy.slot), copy.nameResult, copy.attributes,
                                      *callback_);
          break;
        }
        case Command::kServiceLogin:
          if (const auto* selection = current_.Get<LobbySelection>()) {
            serviceLoginDone_ = false;
            container_.SetAccountId(selection->id, 0);
            sent =
                lobby->ServiceLogin(static_cast<std::uint8_t>(selection->number), selection->id, *callback_);
          }
          break;
        case Command::kGameLogin:
          if (const auto* selection = current_.Get<LobbySelection>()) {
            gameLoginDone_ = false;
            sent = lobby->GameLogin(selection->number, selection->id, *callback_);
          }
          break;
        default:
          break;
      }
    }
    if (!sent) {
      // Nothing would answer a request that was not sent.
      Note("lobby request of command %d not sent", id);
      FinishCommand();
      return;
    }
    // The answer may already have come while the request was sent.
    if (step_ != kStepSucceeded && step_ != kStepFailed) step_ = 1;
  }
  if (step_ == kStepFailed) {
    // The lobby callback has shown the error; nothing follows.
    FinishCommand();
    return;
  }
  if (id == Command::kServiceLogin) {
    if (serviceLoginDone_) FinishCommand();
    return;
  }
  if (id == Command::kGameLogin) {
    if (!gameLoginDone_) return;
    SetCameraMode(0);
    FinishCommand();
    CloseScreens();
    PushCommand(Command::kEnterGame);
    return;
  }
  if (step_ != kStepSucceeded) return;
  Completion completion;
  if (const auto* request = current_.Get<CharacterRequest>()) completion = request->completion;
  if (const auto* plain = current_.Get<Completion>()) completion = *plain;
  FinishCommand();
  if (completion.function != nullptr) completion.function(completion.argument, 0);
}

void BootupManager::RunBackground() {
  if (background_ == nullptr) {
    background_ = std::make_unique<BootupBg>(&container_);
    if (!LoadMenu(*background_, BootupBg::kFormPath)) {
      FinishCommand();
      return;
    }
  }
  if (background_->IsLoaded() || failedLoads_.contains(background_.get())) {
    FinishCommand();
    return;
  }
  PushCommandWithData(Command::kOpenMenu, MenuRequest{background_.get()});
}

void BootupManager::RunEnterGame() {
  if (mapLoaded_) {
    if (auto* map = dynamic_cast<Element::MapLayoutElement*>(container_.GetMapLayoutElement()))
      map->UnloadMap();
    mapLoaded_ = false;
  }
  if (effectOn_) {
    if (Element::EffectElement* effect = GetEffectElement()) effect->Stop();
    effectOn_ = false;
  }
  FinishCommand();
  HoldTargetCommands(false);
  container_.SetIsEnabled(true);
  HoldTargetCommands(false);
  if (auto* map = dynamic_cast<Element::MapLayoutElement*>(container_.GetMapLayoutElement())) {
    const std::uint32_t off = 0;
    map->Send(kMapLightEvent, &off, sizeof off);
  }
  if (Element::MainElement* main = container_.GetMainElement())
    main->RequestPhase(static_cast<PhaseId>(kGamePhase));
}

void BootupManager::RunCamera(std::int32_t operation, std::int32_t value) {
  switch (operation) {
    case 0:
      if (services_.camera != nullptr)
        if (Element::CharaElement* preview = Member(4, 0)) services_.camera->SetTarget(preview->GetId());
      SetCameraMode(5);
      break;
    case 1:
      SetCameraMode(4);
      break;
    case 2:
    case 3:
      if (services_.camera != nullptr) services_.camera->SelectPreset(operation - 2);
      break;
    case 4:
      if (value >= 0 && value < kLineupKinds) MoveCamera(start_[static_cast<std::size_t>(value)], 14.0f);
      break;
    default:
      break;
  }
}

void BootupManager::MoveCamera(float x, float z) {
  if (services_.camera == nullptr) return;
  services_.camera->Place({x, 1.5f, z, 1.0f}, {x, 1.5f, 0.0f, 1.0f}, kBlendIn, kBlendOut, false);
}

}  // namespace Application::Main::Bootup
