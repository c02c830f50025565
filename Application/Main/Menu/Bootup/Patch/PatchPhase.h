#pragma once

// The patch screen of the boot mode that patches the client: a small centred
// window with the patch progress. It owns one patch phase control, polls it
// every 500 ms once the form has loaded, turns its reports into texts,
// progress, transfer rates and a time-left estimate, and shows errors in a
// dialog. Any dialog answer or the Exit button cancels the control; when the
// control's run ends the screen asks the element container to end the
// program. `PatchPhaseBackground` is the full-screen background form.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Application/Main/Element/TimerEx.h"
#include "Application/Main/Element/Window/XamlMenuBase.h"
#include "Application/Main/Menu/Bootup/Patch/PatchPhaseControl.h"
#include "Application/Main/Menu/Bootup/Patch/PatchPhaseFormat.h"
#include "Application/Main/Menu/Bootup/Patch/PatchPhaseView.h"
#include "Component/source/Tovi/Delegate.h"

namespace Application::Main::Menu::Bootup::Patch {

// What the screen needs of the program, gathered so tests can give their own.
struct PatchPhaseSetup {
  PatchSettings settings;
  Utf8String bootVersion;
  std::int32_t screenWidth = 0;
  std::int32_t screenHeight = 0;
  bool patchNews = false;
  // The documents folder's file-system code (-1 unknown).
  std::int32_t documentsFileSystem = -1;
  std::function<void(std::uint32_t cue)> playMusic;
  std::function<void()> requestExit;
  // A steady clock in whole seconds, for the time-left average.
  std::function<std::int64_t()> nowSeconds;
  // The tick count that seeds the music choice.
  std::uint32_t seed = 0;
};

// A dialog the screen shows for a patch error.
struct PatchDialog {
  std::uint32_t code = 0;
  std::vector<Utf8String> parameters;  // empty: none
};
// The dialog of the error stack the control left (a dialog code under the
// marker, 11031 with the space figures), else 11000.
PatchDialog MakePatchDialog(const Utf8String& folder, std::uint64_t requiredBytes);

class PatchPhase : public Element::Window::XamlMenuBase, public Element::TimerEx {
 public:
  static constexpr const char kFormPath[] = "\\system\\bootup\\patch\\PatchPhase.form";
  static constexpr ClockTime kPeriodMs = 500;
  static constexpr int kWindowWidth = 576;
  static constexpr int kWindowHeight = 218;
  static constexpr int kNewsHeight = 438;
  static constexpr std::uint32_t kMusicBase = 0x27950000;
  enum State : std::int32_t { kInactive = 0, kRunning = 1, kExiting = 2, kErrorShown = 3 };

  PatchPhase(Element::TalmereElementContainer* container, PatchPhaseSetup setup,
             std::unique_ptr<PatchServices> services);
  ~PatchPhase() override;

  // Starts the form's load and asks for the window to open once it is in.
  bool LoadAndOpen();
  // The form's work once it has loaded, over a view of its controls.
  void Begin(std::unique_ptr<PatchPhaseView> view);
  void RequestExit();
  void OnErrorResult(std::uint32_t code, std::uint32_t dialogKind,
                     const Tovi::Input::RoutedCommand* command) override;
  void OnTimer() override;

  State GetState() const { return state_; }
  PatchPhaseControl& GetControl() { return *control_; }
  // The window's top for a screen height (the news area below it when asked).
  static int WindowTop(int screenHeight, bool patchNews);

 protected:
  void OnFormLoaded(Tovi::Markup::XamlControlContainer& form) override;
  void OnOpen() override;

 private:
  void OnSequenceChanged(PatchSequence previous, PatchSequence next);
  void OnRequiredSpace(const Utf8String& folder, std::uint64_t bytes);
  void OnRepositoryStarted(const Utf8String& name, std::uint32_t count);
  void OnDownloadStatus(const PatchDownloadContext&, std::uint32_t, PatchDownloadStatus) {}
  void OnDownloadProgress(const PatchDownloadContext& context, std::uint32_t index,
                          PatchDownloadStatus status, float percent, std::uint64_t downloadRate,
                          std::uint64_t uploadRate, std::uint32_t local, std::uint32_t remote);
  void OnInstallProgress(const PatchInstallContext& context, std::uint32_t index, PatchInstallStatus status,
                         float first, float second);
  void UpdateTimeLeft(float percent);
  void ShowPatchError();
  void ShowFatalError(std::uint32_t code);
  void Finish();
  void SetInformation(std::int32_t textId);
  void OnExitClick(Tovi::Object* sender, Tovi::RoutedEventArgs& args);

  PatchPhaseSetup setup_;
  std::unique_ptr<PatchServices> services_;
  std::unique_ptr<PatchPhaseControl> control_;
  std::unique_ptr<PatchPhaseView> view_;
  PatchSequence lastSequence_ = PatchSequence::Idle;
  Utf8String repositoryName_;
  std::uint32_t fileCount_ = 0;
  std::string currentFile_;
  RateAverager averager_;
  float lastPercent_ = 0.0f;
  std::uint64_t requiredBytes_ = 0;
  Utf8String requiredFolder_;
  State state_ = kInactive;
  std::unique_ptr<Tovi::Delegate> exitHandler_;
};

class PatchPhaseBackground : public Element::Window::XamlMenuBase {
 public:
  static constexpr const char kFormPath[] = "\\system\\bootup\\patch\\PatchPhaseBackground.form";
  explicit PatchPhaseBackground(Element::TalmereElementContainer* container);

 protected:
  void OnFormLoaded(Tovi::Markup::XamlControlContainer& form) override;
};

}  // namespace Application::Main::Menu::Bootup::Patch
