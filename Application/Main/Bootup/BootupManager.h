#pragma once

// The boot phase: title, lobby login, account and character selection,
// character creation and the hand-over to the game. All of its work runs
// through a queue of boot commands carried out one at a time from the phase
// update; the screens queue commands and use the accessors. It owns the
// boot screens and forms, the preview characters with their lineups, the
// character-creation data and the lobby callback.

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <random>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "Application/Main/Bootup/AppearanceBlock.h"
#include "Application/Main/Bootup/BootupCommand.h"
#include "Application/Main/Bootup/BootupServices.h"
#include "Application/Main/Bootup/BootupTables.h"
#include "Application/Main/Bootup/CommandQueue.h"
#include "Application/Main/Bootup/RegisterData.h"
#include "Application/Main/Element/ErrorBase.h"
#include "Application/Main/Element/MainElement.h"
#include "Application/Network/LobbyRecords.h"

namespace Application::Main::Element {
class BootupElement;
class CharaElement;
class EffectElement;
class TalmereElementContainer;
}  // namespace Application::Main::Element

namespace Application::Main::Bootup {

class BootupBg;
class BootupDialog;
class DescriptionLoader;
class OptionWindowBase;
class PhaseBase;
class StatusLoader;
class TalmereLobbyCallback;

class BootupManager final : public Element::ErrorBase, public Element::MainElement::PhaseManager {
 public:
  static constexpr std::int32_t kStepSucceeded = 333;
  static constexpr std::int32_t kStepFailed = 444;
  static constexpr std::int32_t kScreenCount = 21;
  static constexpr std::int32_t kLineupKinds = 10;
  static constexpr std::int32_t kPreviewCount = 22;
  static constexpr std::uint32_t kFirstPreviewId = 0xC0000040;
  static constexpr std::uint32_t kPreviewIdEnd = 0xC00000A4;
  static constexpr std::uint32_t kLoginStartedMessage = 0x59420000;
  static constexpr std::uint32_t kLoginResultMessage = 0x59420001;
  static constexpr std::uint32_t kNoAccounts = 50001;
  static constexpr std::uint32_t kNoCharacters = 50002;
  static constexpr std::uint32_t kLoginProgramFailed = 12001;
  static constexpr std::uint32_t kTableMiss = 15000;
  static constexpr std::uint32_t kLobbyUnreachable = 13000;
  static constexpr float kMemberSpacing = 1.5f;
  // The character-creation sheets, in the order of commands 35 to 38.
  static constexpr const char* kSheetNames[] = {"boot_charaParts", "boot_charaTemp", "boot_charaLook",
                                                "boot_skillequip"};

  // Screen kinds.
  enum Screen : std::int32_t {
    kNoScreen = 0,
    kTitle = 1,
    kTitleReset = 3,
    kAccounts = 4,
    kCharacters = 5,
    kDelete = 6,
    kDeleting = 7,
    kRace = 8,
    kTribe = 9,
    kTemplate = 10,
    kAppearance = 11,
    kClassType = 13,
    kClassId = 14,
    kBirthday = 15,
    kName = 16,
    kLocation = 17,
    kDecision = 18,
    kFadeIn = 19,
    kDialogShown = 20,
  };

  // flag 0: fresh start (phase 3); flag 1: back to the lobby (phase 4).
  BootupManager(Element::TalmereElementContainer& container, std::int32_t flag, BootupServices services);
  ~BootupManager() override;

  // ErrorBase
  void OnErrorResult(std::uint32_t code, std::uint32_t dialogKind,
                     const Tovi::Input::RoutedCommand* command) override;
  void OnErrorShown(std::uint32_t code) override;
  // PhaseManager
  void Update() override;
  void Start(bool begin) override { started_ = begin; }
  void End() override { CloseAllMenus(); }

  // The queue.
  void PushCommand(std::int32_t id) { queue_.push_back(id); }
  void PushCommandWithData(std::int32_t id, CommandPayload&& payload) {
    queue_.push_back(id, std::move(payload));
  }
  void PushCommandWithData(std::int32_t id, const CommandPayload& payload) { queue_.push_back(id, payload); }
  // Inline, also where the command switch calls it: most commands end in
  // the update that starts them.
  [[gnu::always_inline]] void FinishCommand() {
    current_.id = 0;
    if (current_.payload.index() != 0) current_.payload.emplace<std::monostate>();
    step_ = 0;
    subStep_ = 0;
  }
  void ClearCommands() { queue_.clear(); }
  const CommandQueue& GetQueue() const { return queue_; }
  std::int32_t GetCurrentCommand() const { return current_.id; }
  std::int32_t GetStep() const { return step_; }
  void SetStep(std::int32_t step) { step_ = step; }

  void SetScreen(std::int32_t kind, std::int32_t argument);
  std::int32_t GetCurrentScreen() const { return screenKind_; }
  PhaseBase* GetScreen(std::int32_t kind) const;
  void CloseAllMenus();
  void CloseScreens();
  void HoldTargetCommands(bool hold);
  bool IsHoldingTargetCommands() const { return holding_; }
  void SetCameraMode(std::int32_t mode);
  std::int32_t GetCameraMode() const { return cameraMode_; }

  // Services for the screens: settings of the system configuration, the
  // music, closing the login program's window, loading a form.
  std::int32_t Setting(const char* name, std::int32_t defaultValue) const;
  void PlayMusic(std::uint32_t cue, float volume, std::int32_t fadeMs);
  void FadeMusic(float volume, std::int32_t fadeMs);
  void CloseLoginProgram();
  bool LoadMenu(Element::Window::XamlMenuBase& menu, const char* path);
  // Plays entry number % 10000 of sound category number / 10000.
  void PlaySound(std::uint32_t number);
  // The voice samples' random seed (the clock when the services set none).
  std::uint32_t VoiceSeed() const;
  // A line for the log (data errors the screens meet).
  void Note(const char* format, ...) const;

  // The one option window open at a time (null when none).
  OptionWindowBase* GetExclusiveWindow() const { return exclusiveWindow_; }
  void SetExclusiveWindow(OptionWindowBase* window) { exclusiveWindow_ = window; }

  // The login program's messages and start failure.
  void OnLoginMessage(std::uint32_t messageId);
  void OnLoginFailure(std::int32_t code);

  // Forwarders for the screens.
  void ShowDescription(std::int32_t heading, std::int32_t body, std::int32_t city);
  void CloseDescription();
  void OpenStatus();
  void CloseStatus();
  StatusLoader* GetStatusLoader() const { return status_.get(); }
  BootupDialog* GetQuestionDialog() const { return questionDialog_.get(); }
  BootupDialog* GetMessageDialog() const { return messageDialog_.get(); }
  DescriptionLoader* GetDescriptionLoader() const { return description_.get(); }
  BootupBg* GetBackground() const { return background_.get(); }
  bool RunBackgroundCommand(std::int32_t label, std::int32_t storyboard);
  TalmereLobbyCallback* GetLobbyCallback() const { return callback_.get(); }
  Network::LobbyClient::LobbyList& GetAccountList() { return accounts_; }
  Network::LobbyClient::CharacterList& GetCharacterList() { return characters_; }
  bool IsDescriptionLoaded() const;
  CharacterRequest& GetCharacterRequest() { return characterRequest_; }
  RegisterData& GetRegisterData() { return register_; }
  Element::TalmereElementContainer& GetElementContainer() const { return container_; }

  // The lobby callback's flags.
  void SetConnected(bool on) { connected_ = on; }
  void SetLobbyLoginDone(bool on) { lobbyLoginDone_ = on; }
  void SetServiceLoginDone(bool on) { serviceLoginDone_ = on; }
  void SetGameLoginDone(bool on) { gameLoginDone_ = on; }
  bool IsConnected() const { return connected_; }
  bool IsLobbyLoginDone() const { return lobbyLoginDone_; }
  bool IsServiceLoginDone() const { return serviceLoginDone_; }
  bool IsGameLoginDone() const { return gameLoginDone_; }
  bool IsMapLoaded() const { return mapLoaded_; }
  bool IsEffectOn() const { return effectOn_; }

  // Table lookups; the "error" ones report 15000 on a miss and all answer
  // the first row then.
  const ClassRow& FindClassByRow(std::int32_t row);
  const ClassRow& FindClassById(std::int32_t classId);
  const ClassRow& FindClassByGroup(std::int32_t group, std::int32_t indexInGroup);
  bool HasClass(std::int32_t group, std::int32_t indexInGroup) const;
  std::int32_t CountClassesInGroup(std::int32_t group) const { return Tables::CountClassesInGroup(group); }
  std::int32_t GetEquipmentKey(std::int32_t classRow, bool female);
  const RaceRow& FindRace(std::int32_t raceIndex) const;
  bool FindRace(std::int32_t raceIndex, RaceRow& out) const;
  const TribeRow& FindTribeById(std::int32_t tribeId) const;
  const TribeRow& FindTribeByRow(std::int32_t row) const;
  const TribeRow& FindTribe(std::int32_t raceIndex, std::int32_t indexInRace) const;
  bool FindTribe(std::int32_t raceIndex, std::int32_t indexInRace, TribeRow& out) const;
  std::int32_t GetTribeAction(std::int32_t tribeId, std::int32_t action) const {
    return Tables::TribeAction(tribeId, action);
  }
  const StartCityRow& FindStartCity(std::int32_t cityId) const;
  const StartCityRow& FindStartCityByIndex(std::int32_t index) const;
  std::int32_t GetGuardianText(std::int32_t index) const { return Tables::GuardianText(index); }
  bool GetMonthTexts(std::int32_t month, MonthTexts& out) const { return Tables::GetMonthTexts(month, out); }
  const KeyText& FindKeyText(std::int32_t key) const;

  // The preview stage.
  void LoadTemplate(std::int32_t tribeRow, std::int32_t templateIndex, AppearanceBlock& block) const;
  void ApplyBlockToElement(Element::CharaElement& element, const AppearanceBlock& block);
  void SelectLineupMember(std::int32_t index, std::int32_t kind);
  // Answers true when the build has finished.
  bool BuildLineup(std::int32_t kind, std::int32_t argument);
  void FadeLineup(std::int32_t kind, std::int32_t index, bool fadeOut);
  void ReleaseLineup(std::int32_t kind);
  void SetAppearanceValue(std::int32_t kind, std::int32_t value, std::int32_t preview);
  void PlayPreviewAction(std::int32_t action);
  void AddAppearanceChanges(std::vector<std::pair<std::int32_t, std::int32_t>> changes) {
    appearanceChanges_.push_back(std::move(changes));
  }
  const std::deque<std::vector<std::pair<std::int32_t, std::int32_t>>>& GetAppearanceChanges() const {
    return appearanceChanges_;
  }
  void DropOldestAppearanceChange() {
    if (!appearanceChanges_.empty()) appearanceChanges_.pop_front();
  }
  const std::vector<Element::CharaElement*>& GetLineup(std::int32_t kind) const;
  std::int32_t GetLineupSize(std::int32_t kind) const;
  float GetLineupX(std::int32_t kind) const;
  std::int32_t GetSelectedMember(std::int32_t kind) const;
  std::int32_t GetSelectedTribeRow() const;
  std::int32_t GetChosenRace() const { return chosen_[1]; }
  std::int32_t GetChosenTribeIndex() const { return chosen_[2]; }
  std::int32_t GetChosenTemplate() const { return chosen_[3]; }
  std::int32_t GetChosenClassGroup() const { return chosen_[5]; }
  std::int32_t GetChosenClass() const { return chosen_[6]; }
  std::int32_t GetCurrentLineup() const { return currentLineup_; }
  // The tribe row of the chosen race and tribe (0 when they match none).
  std::int32_t GetChosenTribeRow() const { return ChosenTribeRow(); }
  // The look row shown at that template position of the chosen tribe, as
  // many values as its sheet row had cells (at most 41).
  std::span<const std::int32_t> GetTemplateList(std::int32_t position) const;
  const std::vector<std::int32_t>& GetPartsList(std::int32_t cell) const;
  const std::array<std::int32_t, 41>& GetLookRow(std::int32_t templateIndex) const;
  bool IsCharacterReadable(std::int32_t index) const;
  std::int32_t GetTemplateOrder(std::int32_t tribeRow, std::int32_t position) const;
  const AppearanceBlock& GetCurrentBlock() const { return currentBlock_; }
  const AppearanceBlock& GetAppearanceBlock() const { return appearanceBlock_; }
  // The preview elements made so far and those on the reuse list.
  const std::vector<std::uint32_t>& GetPreviewIds() const { return previewIds_; }
  std::size_t GetReuseCount() const { return reuse_.size(); }
  bool AreSheetsRead() const { return partsRead_ && templatesRead_ && looksRead_; }
  static std::vector<std::int32_t> ParsePartsCell(const Yorb::Misc::Utf8String& cell);

  Element::BootupElement* GetBootupElement() const;
  Element::EffectElement* GetEffectElement() const;

 private:
  struct Lineup {
    std::vector<Element::CharaElement*> members;
    std::vector<std::int32_t> tribeRows;
  };

  void RunTimedActions();
  // One step of the current command (RunCommand: the same, out of line).
  void StepCommand();
  void RunCommand();
  void StartNextCommand();
  // The further rounds of an update while the run-again flag is on.
  void RunAgain(std::size_t queued);
  Yorb::Misc::Utf8String TextSetting(const char* name) const;
  std::uint64_t Now() const;
  void RunDueActions(std::uint64_t now);
  void PlanTimedActions(std::uint64_t now);
  bool LoadingAnimates() const;
  bool Loaded(const Element::Window::XamlMenuBase* menu) const;
  void LoadSecondaryForms();
  PhaseBase* MakeScreen(std::int32_t kind);
  void OpenScreen(std::int32_t kind, std::int32_t argument);
  void StartLobbyClient();
  void ReturnAfterError(std::int32_t screen);

  // Commands by group.
  void RunTitle();
  void RunLobbyStart();
  void RunBootMap();
  void RunDialog();
  void RunLobbyRequest();
  // The cases that need locals of their own: the dispatch stays a small
  // frame for the commands that end at once.
  void RunSetScreen();
  void RunEffectLoad();
  void RunEffectStart();
  void RunEffectStop();
  void RunCut();
  void RunLobbyLogin();
  void RunLoginProgram();
  void RunSheetRead();
  void RunBackground();
  void RunEnterGame();
  void RunApplyAppearance();
  void RunCamera(std::int32_t operation, std::int32_t value);

  // Preview.
  Element::CharaElement* TakePreview();
  void CreatePreviews();
  void GiveBack(Element::CharaElement* element);
  Element::CharaElement* Member(std::int32_t kind, std::int32_t index) const;
  float MemberX(std::int32_t kind, std::int32_t index) const;
  void SetVisible(Element::CharaElement* element, bool visible);
  void PlayAction(Element::CharaElement* element, std::int32_t kind, std::int32_t action);
  void Highlight(Element::CharaElement* member, std::int32_t flag);
  void MoveCamera(float x, float z);
  void DressWithClass(AppearanceBlock& block, std::int32_t classRow) const;
  void FillMember(std::int32_t kind, std::int32_t index, std::int32_t argument);
  bool ApplySelectText(Element::CharaElement& element, const Network::LobbyClient::CharacterRecord& record);
  std::int32_t ChosenTribeRow() const;
  void DrawTemplateOrder(std::uint32_t seed);

  Element::TalmereElementContainer& container_;
  BootupServices services_;
  std::unique_ptr<TalmereLobbyCallback> callback_;

  CommandQueue queue_;
  BootupCommand current_;
  std::int32_t step_ = 0;
  std::int32_t subStep_ = 0;

  bool mapLoaded_ = false;
  bool effectOn_ = false;
  bool runAgain_ = false;
  bool holding_ = false;
  bool started_ = false;
  bool connected_ = false;
  bool lobbyLoginDone_ = false;
  bool serviceLoginDone_ = false;
  bool gameLoginDone_ = false;
  bool effectLoadAsked_ = false;

  std::unique_ptr<DescriptionLoader> description_;
  std::unique_ptr<BootupDialog> messageDialog_;
  std::unique_ptr<BootupDialog> questionDialog_;
  std::unique_ptr<BootupBg> background_;
  std::unique_ptr<StatusLoader> status_;
  // Before the screens: their option windows release it when they go.
  OptionWindowBase* exclusiveWindow_ = nullptr;
  std::array<std::unique_ptr<PhaseBase>, kScreenCount> screens_;
  std::int32_t screenKind_ = kNoScreen;
  std::set<const Element::Window::XamlMenuBase*> failedLoads_;

  Network::LobbyClient::LobbyList accounts_;
  Network::LobbyClient::CharacterList characters_;
  std::int32_t cameraMode_ = -1;
  std::uint64_t debugStamp_ = 0;
  std::uint64_t idleStamp_ = 0;
  bool stampsSet_ = false;
  std::uint64_t debugSettingStamp_ = 0;
  std::int32_t debugSeconds_ = 0;
  bool debugSettingRead_ = false;
  // The timed actions' full check runs only from `timedDue_` on (the
  // earliest moment one of them is due), or when the clock went back
  // behind `timedChecked_`, the moment of the last full check.
  std::uint64_t timedChecked_ = 0;
  std::uint64_t timedDue_ = 0;
  std::uint64_t titleStamp_ = 0;
  std::mt19937 random_;

  std::uint32_t bootupId_ = 0;
  std::uint32_t effectId_ = 0;
  CharacterRequest characterRequest_;
  RegisterData register_;

  // Preview stage.
  AppearanceBlock currentBlock_ = AppearanceBlock::Default();
  AppearanceBlock classBlock_ = AppearanceBlock::Default();
  AppearanceBlock groupBlock_ = AppearanceBlock::Default();
  AppearanceBlock appearanceBlock_ = AppearanceBlock::Default();
  AppearanceBlock templateBlock_ = AppearanceBlock::Default();
  std::array<Lineup, kLineupKinds> lineups_;
  std::array<std::int32_t, kLineupKinds> selection_{};
  std::array<std::int32_t, kLineupKinds> chosen_{};
  std::array<float, kLineupKinds> start_{};
  std::int32_t currentLineup_ = -1;
  std::vector<std::uint32_t> previewIds_;
  bool previewsMade_ = false;
  std::deque<Element::CharaElement*> reuse_;
  // Elements in use, the longest-used first: taken when the reuse list is empty.
  std::deque<Element::CharaElement*> inUse_;
  std::vector<bool> unreadable_;
  std::deque<std::vector<std::pair<std::int32_t, std::int32_t>>> appearanceChanges_;
  std::array<std::array<std::int32_t, 4>, Tables::kTribeCount> templateOrder_{};
  std::array<std::array<std::vector<std::int32_t>, 23>, Tables::kTribeCount> parts_{};
  std::array<std::array<std::int32_t, 8>, Tables::kTribeCount> templateKeys_{};
  std::array<std::array<std::array<std::int32_t, 41>, 4>, Tables::kTribeCount> looks_{};
  // The cells each look row had when it was read.
  std::array<std::array<std::size_t, 4>, Tables::kTribeCount> lookLengths_{};
  std::array<std::array<std::array<std::int32_t, 22>, 4>, Tables::kClassCount> equipment_{};
  bool partsRead_ = false;
  bool templatesRead_ = false;
  bool looksRead_ = false;
  std::int32_t sheetsHeld_ = 0;
};

}  // namespace Application::Main::Bootup
