#pragma once

// The registry of every main-thread element and the main thread's toolkit
// desktop, the root of what it shows and of its input: elements register here under their ids (ascending id
// is the update order), are made by kind through the ElementFactory, receive the scene's main packets and run
// once per main tick. The container also serves the benchmark element (actors, events, fades, music, exit)
// and owns the main thread's shared state: the active element, the controlled character, the actor group, the
// screen fade and the text-input flag.

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "Application/Main/BenchmarkElementHost.h"
#include "Application/Main/Element/ContainerServices.h"
#include "Application/Main/Element/ElementFactory.h"
#include "Application/Main/Element/ElementId.h"
#include "Application/Main/Element/ElementIdTable.h"
#include "Application/Main/Element/ErrorBase.h"
#include "Application/Main/Element/FadeWindow.h"
#include "Application/Main/Element/InputBindingSets.h"
#include "Application/Main/Element/LoginMessageReceiver.h"
#include "Application/Main/Element/MainTickTimers.h"
#include "Application/Main/Element/ScreenFade.h"
#include "Application/Main/Element/ScriptClientInterface.h"
#include "Application/Main/Element/TalmereElement.h"
#include "Application/Main/Element/UserControlCommandSet.h"
#include "Application/Main/Element/ZoneRoutes.h"
#include "Application/Main/MainPacketReceiver.h"
#include "Application/Misc/GameConfig.h"
#include "Application/Misc/TalmereMacroModule.h"
#include "Application/Misc/TalmereSoundModule.h"
#include "Application/Misc/UserConfig.h"
#include "Component/source/Resource/ResourceEvent.h"
#include "Component/source/Tovi/Controls/DesktopWindow.h"

namespace Application::Misc {
class SystemConfig;
}
namespace Tovi {
struct RoutedEventArgs;
}
namespace Application::Scene {
class SceneModuleInterface;
}
namespace Component::Resource {
class ResourceModuleInterface;
}
namespace Component::Excel {
class ExcelModule;
}
namespace Application::Network {
class NetworkModule;
struct MessageRecord;
}  // namespace Application::Network

namespace Application::Main {
struct BenchmarkKeyboardState;
struct BenchmarkMouseState;
}  // namespace Application::Main

namespace Application::Main::Element {

class TalmereElement;
class MainElement;
class TalmereSupportModule;
class PlateWindowBinding;
class DamagePlateWindowMaker;

// Installs the calling thread's toolkit context, with its binding factory,
// before the desktop part of the container is built (its construction
// already uses it).
struct MainThreadToolkitContext {
  MainThreadToolkitContext();
};

// Who is told the selected account besides the configuration.
class AccountHolder {
 public:
  virtual ~AccountHolder() = default;
  virtual void SetAccount(std::uint32_t first, std::uint32_t second) = 0;
};

class TalmereElementContainer : private MainThreadToolkitContext,
                                public Tovi::Controls::DesktopWindow,
                                public IMainPacketReceiver,
                                public BenchmarkElementHost,
                                public Misc::ResourceConfig::ConfigChangeEvent,
                                public Component::Resource::ResourceEvent,
                                public ScriptLinkDirectory {
 public:
  // The data file the container asks for at construction and keeps.
  static constexpr std::uint32_t kCommonDataFile = 0xB0000;
  static constexpr std::int32_t kFadeFrames = 30;
  static constexpr std::uint16_t kPacketActiveGroup = 8;
  static constexpr std::int32_t kInitialActiveGroup = 1;
  static constexpr std::uint32_t kFirstEventType = 3;
  static constexpr std::uint32_t kLastEventType = 259;

  // `sender` and `resources` may be null (nothing is sent, nothing saved).
  TalmereElementContainer(Scene::SceneModuleInterface* sender, Misc::SystemConfig& config,
                          Component::Resource::ResourceModuleInterface* resources);
  ~TalmereElementContainer() override;
  TalmereElementContainer(const TalmereElementContainer&) = delete;
  TalmereElementContainer& operator=(const TalmereElementContainer&) = delete;

  // Start-up, once the scene thread runs: the shared windows, then the
  // fixed elements and the first phase.
  void CreateManagers();
  void CreateStartupElements(bool skipSystemElements);
  void Shutdown();

  // Element life.
  TalmereElement* CreateElement(ElementKind kind);
  TalmereElement* CreateElementWithId(ElementKind kind, std::uint32_t id);
  void RegisterElement(TalmereElement* element);
  void RemoveElement(TalmereElement* element);
  void DeleteElement(std::uint32_t id);
  TalmereElement* FindElement(std::uint32_t id) const;
  TalmereElement* FindCharaElement(std::uint32_t id) const;
  // The first id in [first, end) without an element, else the null id.
  std::uint32_t FindFreeId(std::uint32_t first, std::uint32_t end) const;
  std::size_t GetElementCount() const;
  // Every registered element in ascending id order (nulls for removals
  // still deferred in a running pass).
  std::vector<std::uint32_t> GetElementIds() const;

  // Main packets: types 3-259 reach the element of the id as kind type - 3.
  void OnMainPacket(std::uint32_t type, std::uint32_t id, const void* payload, std::uint32_t size) override;
  // One main tick; false once an exit was asked for.
  bool Update();
  void RequestExit() override { exitRequested_ = true; }
  bool IsExitRequested() const { return exitRequested_; }
  bool IsUpdating() const { return updating_; }

  void SetActiveElement(TalmereElement* element);
  TalmereElement* GetActiveElement() const { return active_; }
  void SetControlledCharacter(std::uint32_t id);
  std::uint32_t GetControlledCharacterId() const { return controlledId_; }
  TalmereElement* GetControlledCharacter() const { return controlled_; }
  TalmereElement* GetInputTarget() const { return controlled_ != nullptr ? controlled_ : active_; }
  // The input target when it is a character (null otherwise), kept as the
  // target changes or goes, so that the characters' push triggers, asked
  // every tick, read one pointer.
  const RelativeElement* GetInputCharacter() const { return inputCharacter_; }
  void SetActiveGroup(std::int32_t group);
  std::int32_t GetActiveGroup() const { return activeGroup_; }

  // The target searches from the active character (see ElementFactory):
  // under a desktop point (null outside the desktop or without an active
  // character), the best candidate the active character faces (cosine at
  // least 0.5), and the next one in a direction (from the origin without
  // an active character).
  TalmereElement* PickAtCursor(ElementFactory::SearchInfoInterface& info, float x, float y) const;
  TalmereElement* PickBest(ElementFactory::SearchInfoInterface& info) const;
  TalmereElement* PickNext(std::uint32_t currentId, ElementFactory::SearchInfoInterface& info,
                           ElementFactory::PickDirection direction) const;

  MainElement* GetMainElement() const;
  // Runs on the main element right after it is made, before it asks for its
  // first phase (the menus plug their phases in here).
  void SetMainElementSetUp(std::function<void(MainElement&)> setUp) { mainSetUp_ = std::move(setUp); }
  // Removes every element with a handed-out id (the game's own), keeping
  // the fixed ones, and fades the music out over two seconds.
  void ResetGameWorld();
  TalmereElement* GetTargetElement() const { return factory_.GetTarget(); }
  TalmereElement* GetCameraElement() const { return factory_.GetCamera(); }
  TalmereElement* GetCutManagerElement() const { return factory_.GetCutManager(); }
  TalmereElement* GetGameManagerElement() const { return factory_.GetGameManager(); }
  TalmereElement* GetMapLayoutElement() const { return factory_.GetMapLayout(); }
  ElementFactory& GetFactory() { return factory_; }
  // The character elements by id.
  const std::map<std::uint32_t, TalmereElement*>& GetCharacters() const { return factory_.GetCharacters(); }
  Misc::SystemConfig& GetSystemConfig() const { return config_; }
  // The selected account: kept in the system configuration; a non-zero
  // pair also goes to the account holder (none until one is attached).
  void SetAccountId(std::uint32_t first, std::uint32_t second);
  void SetAccountHolder(AccountHolder* holder) { accountHolder_ = holder; }
  // The main thread's data-sheet module; null until the main module hands
  // it in.
  void SetExcelModule(Component::Excel::ExcelModule* sheets) { sheets_ = sheets; }
  Component::Excel::ExcelModule* GetExcelModule() const { return sheets_; }
  // The program's network module (null until one is attached; the
  // benchmark run never attaches one).
  // Attaching or detaching one forgets the controlled character's id.
  void SetNetworkModule(Network::NetworkModule* network) {
    network_ = network;
    controlled_ = nullptr;
    controlledId_ = kNullId;
    RefreshInputCharacter();
  }
  Network::NetworkModule* GetNetworkModule() const { return network_; }
  // The receiver of the main window's login messages (null: none). A
  // receiver that goes away clears itself.
  void SetLoginMessageReceiver(LoginMessageReceiver* receiver) { loginReceiver_ = receiver; }
  LoginMessageReceiver* GetLoginMessageReceiver() const { return loginReceiver_; }
  Scene::SceneModuleInterface* GetSceneSender() const { return sender_; }
  Misc::TalmereMacroModule& GetMacroModule() { return macros_; }
  Misc::UserConfig& GetUserConfig() { return userConfig_; }
  std::int32_t GetGameMode() const;

  // The screen fade (30 frames, black or white) and the input gate.
  void FadeIn(bool white);
  void FadeOut(bool white);
  void ResetFade();
  bool IsFading() const;
  const ScreenFade* GetScreenFade() const { return fade_.get(); }
  // The fade window and the loading-screen form in place of the stand-ins
  // (which only the tests without a toolkit form use): with a maker set,
  // CreateManagers makes the fade window (sized to the desktop, on its
  // 33-ms timer) and the loading screen the maker makes. An empty maker goes
  // back to the stand-ins at the next CreateManagers.
  using LoadingOverlayMaker = std::function<std::unique_ptr<LoadingOverlay>(TalmereElementContainer&)>;
  void SetToolkitOverlays(LoadingOverlayMaker maker) { overlayMaker_ = std::move(maker); }
  // With this set before CreateManagers, the overlays' timers tick on the
  // container's frame clock, one step at the start of every main tick (where
  // the stand-in fade steps), instead of on the toolkit's timer pass and the
  // host clock: a 30-frame fade then takes 30 main ticks on any machine, and
  // the phase changes that wait on it keep their tick counts.
  void SetOverlaysOnMainTicks(bool onMainTicks) { overlaysOnMainTicks_ = onMainTicks; }
  // The overlays' frame-clock timers (null unless set on main ticks).
  MainTickTimers* GetOverlayTicks() { return overlaysOnMainTicks_ ? &overlayTicks_ : nullptr; }
  FadeWindow* GetFadeWindow() const { return fadeWindow_.get(); }
  LoadingOverlay* GetLoadingOverlay() const { return loading_.get(); }
  bool IsInputBlocked() const;

  // The counted loading screen (from CreateManagers until Shutdown; the
  // forwards do nothing, or answer false or 0, outside that time).
  void ShowLoading(bool animated, bool onlyWhenHidden);
  std::int32_t HideLoading(bool animated, bool onlyWhenShown);
  std::int32_t ForceHideLoading(bool animated);
  bool IsLoadingAnimated() const { return loading_ != nullptr && loading_->IsAnimated(); }
  bool IsLoadingOpen() const { return loading_ != nullptr && loading_->IsOpen(); }

  // The message log: made by the factory at the first OpenLog, flushed and
  // deleted with the container. Without a factory there is no log.
  void SetLogFactory(ContainerLogFactory* factory) { logFactory_ = factory; }
  void OpenLog(std::uint32_t id);
  void AddLogEntry(std::uint16_t row, const std::string& sender, const std::string& text, bool withKeyText);
  void AddSystemLogEntry(const std::string& text) { AddLogEntry(0, "system", text, false); }
  void CloseLog();
  ContainerLog* GetLog() const { return log_.get(); }
  // The text appended by AddLogEntry's `withKeyText`.
  void SetKeyText(std::string text) { keyText_ = std::move(text); }
  void RegisterLogControl(LogControlTarget* control);
  // Drops the first matching entry; an unknown control changes nothing.
  void UnregisterLogControl(LogControlTarget* control);
  const std::vector<LogControlTarget*>& GetLogControls() const { return logControls_; }

  // The application commands the desktop handles itself once the toolkit's
  // own handling left them unhandled; whether the command is now handled.
  // `hasSource`: the routed event came from an element.
  bool ExecuteApplicationCommand(const std::string& name, std::int32_t parameter, bool hasSource);
  void SetTextCommandShell(TextCommandShell* shell) { shell_ = shell; }
  // A typed line to the game's text-command shell; false without one.
  bool RunTextCommand(const std::string& line) {
    if (shell_ == nullptr) return false;
    shell_->Run(line);
    return true;
  }

  // The user control's command sets; a command that a set in force holds
  // is kept from executing (the desktop marks its preview handled).
  TalmereUserControl& GetUserControl() { return userControl_; }
  bool IsCommandBlocked(const Tovi::Input::RoutedCommand* command) const {
    return userControl_.IsCommandBlocked(command);
  }

  // The player's game settings; their changes reach the settings target.
  Misc::GameConfig& GetGameConfig() { return gameConfig_; }
  void SetSettingsTarget(SettingsTarget* target) { settings_ = target; }

  // The key configuration (not owned; none: no input bindings are set). Set
  // before CreateManagers, which gives the desktop its set 0; menus and
  // widget windows take their sets from here when their forms load.
  void SetKeyConfig(InputBindingSets* config) { keyConfig_ = config; }
  InputBindingSets* GetKeyConfig() const { return keyConfig_; }
  // The key configuration's binding set; null without a configuration or
  // for a set it does not have.
  Tovi::Input::InputBindingCollection* GetInputBindings(std::size_t set) const {
    return keyConfig_ != nullptr ? keyConfig_->GetBindings(set) : nullptr;
  }

  // The input method's candidate list (none outside CreateManagers ..
  // Shutdown, or when none was attached).
  void SetCandidateList(CandidateList* list) { candidateList_ = list; }
  CandidateList* GetCandidateList() const { return managersUp_ ? candidateList_ : nullptr; }

  // The characters' plate windows as the program's toolkit host binds them
  // (not owned; set before characters are made, which take them at their
  // construction). None: name plates are not bound and damage plates come
  // from the process's form unbound.
  void SetPlateWindows(PlateWindowBinding* binding, DamagePlateWindowMaker* damageWindows) {
    plateBinding_ = binding;
    damagePlateWindows_ = damageWindows;
  }
  PlateWindowBinding* GetPlateWindowBinding() const { return plateBinding_; }
  DamagePlateWindowMaker& GetDamagePlateWindows() const;

  // The script client: made by the factory the program installs (none: no
  // client, and elements hold no script link). It is set up at the first
  // client reset or zone change and stepped by the container's update while
  // it is set up; its resetting flag pauses the update and the dispatch.
  void SetScriptClientFactory(ScriptClientFactory factory);
  ScriptClientInterface* GetScriptClient() const { return scripts_.get(); }
  bool IsScriptClientSetUp() const { return scriptsSetUp_; }
  bool IsResetting() const { return scripts_ != nullptr ? scripts_->IsResetting() : resetting_; }
  // ScriptLinkDirectory.
  ActorImplHolder* FindActorImplHolder(std::uint32_t elementId) override;

  // The server's side (ContainerNetwork.cpp). A zone packet: 16-byte
  // header, u16 opcode at byte 2, body after; every count and body length
  // the container reads is checked, and a packet that does not fit is
  // refused whole. The element and script packets, nearly all of a zone's,
  // take an inline path (below the class) at the network module's call.
  void DispatchNetworkPacket(std::uint32_t actorId, const std::uint8_t* packet, std::uint32_t size);
  void OnChatRecord(const std::uint8_t* record, std::uint32_t size);
  // A lost connection: the controlled character stops, and the
  // disconnection dialog shows the error stack's code, or the given one.
  void OnNetworkError();
  void OnNetworkError(std::int32_t code);
  void OnNetworkError(std::int32_t code, const std::vector<std::string>& parameters);
  // Tears the script client down and builds it again, deleting the
  // elements whose scripts are bound (but the player's control, the target
  // and the cut manager).
  void ResetClient();
  // Sends through the network module; false without one.
  bool SendPacket(const Network::MessageRecord& record, std::uint32_t a, std::uint32_t b);
  std::int32_t JoinChatStep();
  bool SayNearby(TalmereElement* element, const std::string& sender, const std::string& text,
                 std::uint16_t row);
  bool Tell(std::uint32_t targetId, const std::string& sender, const std::string& text, std::uint16_t row);
  bool TellByName(const std::string& name, const std::string& sender, const std::string& text);
  // Logs in (or rejoins) under the network module's sign-in name; true at
  // once while a controlled character exists.
  bool Login(bool rejoin);
  // The (actor id, value) pairs the server listed since its last clear.
  const std::vector<std::pair<std::uint32_t, std::uint8_t>>& GetActorStates() const { return actorStates_; }
  // Zone packets refused as malformed or hostile, by this container.
  std::uint64_t GetRefusedPacketCount() const { return refusedPackets_; }
  // A music control in place of the container's sound module (none: the
  // module takes the server's music commands and the music stops).
  void SetMusicControl(MusicControl* music) { music_ = music; }
  // The container's sound module: built without a driver (its plays are
  // refused and leave the slots alone) and with a music state of its own
  // until the program gives it the sound system's driver and the music
  // state it shares with the scene world's module. Ticked in every update
  // before the elements.
  void SetSoundSystem(Component::Sound::ISoundDriver* driver, std::shared_ptr<Misc::TalmereMusicState> music);
  Misc::TalmereSoundModule& GetSoundModule() { return *sound_; }
  // The support module sees every zone packet first (none: not attached).
  void SetSupportModule(TalmereSupportModule* support) { support_ = support; }
  void SetNetworkErrorDialog(NetworkErrorDialog* dialog) { errorDialog_ = dialog; }

  // Error reports go to the error-dialog manager once one is attached;
  // without one they are dropped.
  void SetErrorReportSink(ErrorReportSink* sink) { errorSink_ = sink; }
  void ReportError(const ErrorReport& report) {
    if (errorSink_ != nullptr) errorSink_->Post(report);
  }

  // Whether a text box takes the keyboard's characters: the main module
  // answers the input-method layer with it (the processing key goes to the
  // input method only then).
  void SetTextInputActive(bool active) { textInputActive_ = active; }
  bool IsTextInputActive() const { return textInputActive_; }

  // The benchmark element (kind 20), when one exists.
  void ForwardBenchmarkInput(const BenchmarkMouseState& mouse, const BenchmarkKeyboardState& keyboard);
  // True without a benchmark element; else asks it to end (once) and answers
  // whether it finished.
  bool RequestBenchmarkEnd();

  // BenchmarkElementHost.
  bool CreateActor(std::uint32_t id, std::uint32_t kind) override;
  bool SendEvent(std::uint32_t id, std::int32_t code, const void* payload, std::uint32_t size) override;
  // Through the game manager element when screen fades are forwarded (off:
  // see the definition).
  void FadeScreen(float red, float green, float blue, float alpha, std::int32_t frames) override;
  void SetForwardScreenFades(bool forward) { forwardScreenFades_ = forward; }
  BenchmarkCharacter* CreateCharacterElement(std::uint32_t kind, std::uint32_t id) override;
  void SetActiveCharacter(std::uint32_t id) override;
  // Through the container's sound module. On the benchmark path it has no
  // driver: the scene world's module, which the benchmark actor drives,
  // plays the music, and the container's stops it (the slots are shared).
  void PlayMusic(std::uint32_t id, float volume, std::int32_t fadeMs) override {
    sound_->PlayMusic(id, volume, fadeMs);
  }
  void StopMusic(std::int32_t fadeMs) override {
    if (music_ != nullptr) {
      music_->StopAllMusic(fadeMs);
    } else {
      sound_->StopAllMusic(fadeMs);
    }
  }
  std::int32_t GetCharacterTextureResolution() override;

  // A message dialog's answer (0, 1 or 2): with the phase machine the boot
  // phases or the exit phase, without it the program ends (0 resets the
  // client when a client reset is attached).
  void OnMessageDialogResult(std::uint8_t result);

  // The desktop's class handlers on the container, the root of the
  // elements' input: previews of keys, mouse buttons and pads are swallowed
  // while input is blocked; after the toolkit's own handling a command that
  // a command set in force holds has its preview marked handled, and the
  // application commands are handled when the toolkit left them open.
  void OnPreviewKeyDown(Tovi::RoutedEventArgs& args) override;
  void OnPreviewMouseDown(Tovi::RoutedEventArgs& args) override;
  void OnPreviewPadChange(Tovi::RoutedEventArgs& args) override;
  void OnPreviewExecuted(Tovi::RoutedEventArgs& args) override;
  void OnExecuted(Tovi::RoutedEventArgs& args) override;

  // ResourceConfig::ConfigChangeEvent.
  void OnConfigLoaded(Misc::ResourceConfig* config) override;

  // The common data file's request: its bytes are copied out when it is
  // read; a copy that fails asks once more with a fresh request, and a
  // failed read is left unhandled.
  bool OnRead(bool success, Component::Resource::Resource* resource, std::int32_t argument) override;
  bool IsCommonDataRequestHeld() const { return commonRequest_ != nullptr; }
  const std::vector<std::uint8_t>& GetCommonData() const { return commonData_; }

 protected:
  // The desktop's candidate events go to the candidate list when it takes
  // them.
  Tovi::Controls::DesktopHostHook* GetHostHook() override {
    return dynamic_cast<Tovi::Controls::DesktopHostHook*>(GetCandidateList());
  }

 private:
  struct Entry {
    std::uint32_t id;
    TalmereElement* element;
  };

  // The factory's element under an id already taken, initialised; null
  // (and the id given back) when the kind makes none.
  TalmereElement* MakeElement(ElementKind kind, std::uint32_t id);
  void DestroyAllElements();
  // Neither resetting nor paused by the client.
  bool AcceptsZonePackets() const { return scripts_ != nullptr ? scripts_->AcceptsPackets() : !resetting_; }
  // The zone packets for neither an element nor the script client, out of
  // the per-packet path: the container's own opcodes and the support
  // module's answers.
  void DispatchOtherPacket(std::uint32_t actorId, std::uint16_t opcode, const std::uint8_t* packet,
                           std::uint32_t size);
  // A script packet's body: all after the header.
  static std::span<const std::uint8_t> ScriptPacketBody(const std::uint8_t* packet, std::uint32_t size);
  void HandleContainerPacket(std::uint32_t actorId, std::uint16_t opcode, const std::uint8_t* packet,
                             std::uint32_t size);
  // The two halves of a zone change and the reset's shared part.
  void BeginZoneChange();
  std::vector<std::uint32_t> CollectScriptedElements() const;
  void RebuildScriptClient(const std::vector<std::uint32_t>& doomed);
  void SyncActorList();
  void RefusePacket(std::uint16_t opcode, std::size_t size, const char* why);
  void SetResetting(bool on);
  // After a fade or a loading screen starts: the desktop takes the keyboard
  // focus from whatever the screen now covers and no anchor stays shown.
  void TakeFocusFromScreens();
  std::vector<Entry>::iterator Locate(std::uint32_t id);
  std::vector<Entry>::const_iterator Locate(std::uint32_t id) const;
  // The direct slot of a pooled id; null for ids outside the pools.
  TalmereElement** PoolSlot(std::uint32_t id);
  TalmereElement* const* PoolSlot(std::uint32_t id) const;
  // The direct slot or the hashed entry of an id takes the element (null:
  // none).
  void SetDirect(std::uint32_t id, TalmereElement* element);
  void Erase(std::uint32_t id);
  // Takes the input character again after the input target changed.
  void RefreshInputCharacter();

  ElementFactory factory_;
  Misc::SystemConfig& config_;
  bool exitRequested_ = false;
  std::function<void(MainElement&)> mainSetUp_;
  AccountHolder* accountHolder_ = nullptr;
  Scene::SceneModuleInterface* sender_;
  Component::Excel::ExcelModule* sheets_ = nullptr;
  Network::NetworkModule* network_ = nullptr;
  LoginMessageReceiver* loginReceiver_ = nullptr;
  Misc::TalmereMacroModule macros_;
  Misc::UserConfig userConfig_;
  std::unique_ptr<ScreenFade> fade_;
  // The registry: ascending ids; the same elements by pool index for
  // pooled ids, and all of them by hashed id, which is what a zone packet
  // is looked up in whichever kind of id it names.
  std::vector<Entry> entries_;
  std::array<std::vector<TalmereElement*>, kPoolCount> pooled_;
  ElementIdTable byId_;
  // Raised on every insertion: an update pass finds its place again.
  std::uint64_t insertions_ = 0;
  bool updating_ = false;
  std::vector<std::uint32_t> deferred_;
  TalmereElement* active_ = nullptr;
  TalmereElement* controlled_ = nullptr;
  const RelativeElement* inputCharacter_ = nullptr;
  std::uint32_t controlledId_ = kNullId;
  std::int32_t activeGroup_ = kInitialActiveGroup;
  bool textInputActive_ = false;
  bool forwardScreenFades_ = false;
  ErrorReportSink* errorSink_ = nullptr;
  // Before the overlays, so that it outlives their timers.
  MainTickTimers overlayTicks_;
  bool overlaysOnMainTicks_ = false;
  std::unique_ptr<LoadingOverlay> loading_;
  std::unique_ptr<FadeWindow> fadeWindow_;
  LoadingOverlayMaker overlayMaker_;
  bool managersUp_ = false;
  ContainerLogFactory* logFactory_ = nullptr;
  std::unique_ptr<ContainerLog> log_;
  std::string keyText_;
  std::vector<LogControlTarget*> logControls_;
  TextCommandShell* shell_ = nullptr;
  SettingsTarget* settings_ = nullptr;
  CandidateList* candidateList_ = nullptr;
  PlateWindowBinding* plateBinding_ = nullptr;
  DamagePlateWindowMaker* damagePlateWindows_ = nullptr;
  InputBindingSets* keyConfig_ = nullptr;
  ScriptClientFactory scriptFactory_;
  std::unique_ptr<ScriptClientInterface> scripts_;
  bool scriptsSetUp_ = false;
  // The resetting flag while there is no script client to hold it.
  bool resetting_ = false;
  std::vector<std::pair<std::uint32_t, std::uint8_t>> actorStates_;
  std::uint64_t refusedPackets_ = 0;
  MusicControl* music_ = nullptr;
  std::unique_ptr<Misc::TalmereSoundModule> sound_;
  TalmereSupportModule* support_ = nullptr;
  NetworkErrorDialog* errorDialog_ = nullptr;
  Misc::GameConfig gameConfig_;
  TalmereUserControl userControl_{this};
  Component::Resource::ResourceModuleInterface* resources_;
  Component::Resource::Resource* commonRequest_ = nullptr;
  bool commonRequestRetried_ = false;
  std::vector<std::uint8_t> commonData_;
};

inline std::span<const std::uint8_t> TalmereElementContainer::ScriptPacketBody(const std::uint8_t* packet,
                                                                               std::uint32_t size) {
  return {packet + TalmereElement::kNetworkHeaderSize, size - TalmereElement::kNetworkHeaderSize};
}

inline void TalmereElementContainer::DispatchNetworkPacket(std::uint32_t actorId, const std::uint8_t* packet,
                                                           std::uint32_t size) {
  if (packet == nullptr || size < TalmereElement::kNetworkHeaderSize) return;
  std::uint16_t opcode = 0;
  std::memcpy(&opcode, packet + 2, sizeof opcode);
  const ZoneRoute route = ZoneRouteOf(opcode);
  if (route == ZoneRoute::kElement) {
    // Asked first, the acceptance query leaves the packet's values in the
    // registers the calls keep.
    if (!AcceptsZonePackets()) return;
    if (TalmereElement* element = byId_.Find(actorId)) element->OnNetworkPacket(packet, size);
  } else if (route == ZoneRoute::kScript) {
    // The client drops what it does not accept.
    if (scripts_ != nullptr) scripts_->TakeScriptPacket(opcode, actorId, ScriptPacketBody(packet, size));
  } else if (route == ZoneRoute::kPlayerScript) {
    if (scripts_ != nullptr)
      scripts_->TakePlayerScriptPacket(opcode, actorId, controlledId_, ScriptPacketBody(packet, size));
  } else {
    DispatchOtherPacket(actorId, opcode, packet, size);
  }
}

}  // namespace Application::Main::Element
