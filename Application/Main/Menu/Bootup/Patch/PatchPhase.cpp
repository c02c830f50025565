#include "Application/Main/Menu/Bootup/Patch/PatchPhase.h"

#include <cstdio>
#include <cstdlib>

#include "Application/Main/Element/TalmereElementContainer.h"
#include "Application/Main/Element/Window/ErrorDialogManager.h"
#include "Component/source/Tovi/Controls/Border.h"
#include "Component/source/Tovi/Controls/Button.h"
#include "Component/source/Tovi/Controls/Grid.h"
#include "Component/source/Tovi/Controls/Label.h"
#include "Component/source/Tovi/Controls/ProgressBar.h"
#include "Component/source/Tovi/Controls/TextBlock.h"
#include "Component/source/Tovi/Controls/ToviWindow.h"
#include "Component/source/Tovi/Delegate.h"
#include "Component/source/Tovi/Markup/XamlControlContainer.h"
#include "Component/source/Tovi/RoutedEvents.h"
#include "yorb/File/FileSystem.h"
#include "yorb/Misc/ErrorStack.h"

namespace Application::Main::Menu::Bootup::Patch {

using Element::Window::ErrorDialogManager;
using Yorb::Misc::ErrorStack;

namespace {

constexpr std::int32_t kTextDownloading = 100007;
constexpr std::int32_t kTextStarting = 100028;
constexpr std::int32_t kTextVersionCheck = 100029;
constexpr std::int32_t kTextPortMapping = 100030;
constexpr std::int32_t kTextDownloadFinished = 100031;
constexpr std::int32_t kTextInstall = 100032;
constexpr std::int32_t kTextVersion = 100105;

std::string Reference(std::int32_t id) {
  return "@" + std::to_string(id);
}

// The form's controls, found by name; a missing one is left alone.
class ToolkitPatchPhaseView final : public PatchPhaseView {
 public:
  ToolkitPatchPhaseView(Tovi::Markup::XamlControlContainer& form, Tovi::Delegate& exit)
      : form_(form), exitHandler_(exit) {
    form.FindName(Utf8String("TextBlock_Information"), information_);
    form.FindName(Utf8String("Button_Exit"), exit_);
    form.FindProgressBar(Utf8String("ProgressBar_CurrentDownload"), progress_);
    form.FindName(Utf8String("Grid_DownloadStatus"), status_);
    form.FindName(Utf8String("Grid_Rate"), rate_);
    form.FindName(Utf8String("Border_Line_1"), line_);
    const char* labels[] = {"Label_CurrentDownload", "Label_TimeLeft",        "Label_Version",
                            "Label_UploadRate",      "Label_DownloadRate",    "Label_PercentageValue",
                            "Label_LocalConnection", "Label_RemoteConnection"};
    for (std::size_t i = 0; i < std::size(labels); ++i) form.FindName(Utf8String(labels[i]), labels_[i]);
    if (progress_ != nullptr) {
      progress_->SetMaximum(100.0f);
      progress_->SetMinimum(0.0f);
      progress_->SetValue(0.0f);
    }
    if (exit_ != nullptr) {
      if (const Tovi::RoutedEvent* click = Tovi::RoutedEvents::Get(Tovi::RoutedEventId::Click))
        exit_->AddHandler(*click, exitHandler_);
    }
  }
  ~ToolkitPatchPhaseView() override {
    if (exit_ != nullptr) exit_->RemoveHandler(&exitHandler_);
  }

  void SetText(Text which, const std::string& text) override {
    if (which == Text::kInformation) {
      if (information_ != nullptr) information_->SetText(Utf8String(text));
      return;
    }
    Tovi::Controls::Label* label = labels_[static_cast<std::size_t>(which) - 1];
    if (label != nullptr) label->SetContentText(Utf8String(text));
  }
  void SetProgress(float value) override {
    if (progress_ != nullptr) progress_->SetValue(value);
  }
  void ShowGroups(bool status, bool rate, bool line) override {
    Show(status_, status);
    Show(rate_, rate);
    Show(line_, line);
  }
  void UseBootStyle() override {
    if (auto* root = form_.GetRootWindow()) root->SetToviStyle(Utf8String("WIN_basis_red_active"));
    if (progress_ != nullptr) progress_->SetToviStyle(Utf8String("PRB_parameter_hpLargeH"));
    if (exit_ != nullptr) exit_->SetToviStyle(Utf8String("BTN_basis_red"));
  }
  void Place(int left, int top, int width, int height) override {
    auto* window = dynamic_cast<Tovi::Controls::Window*>(form_.GetRootWindow());
    if (window == nullptr) return;
    window->SetHeight(static_cast<float>(height));
    window->SetWidth(static_cast<float>(width));
    window->SetTop(static_cast<float>(top));
    window->SetLeft(static_cast<float>(left));
  }

 private:
  static void Show(Tovi::UIElement* element, bool visible) {
    if (element != nullptr)
      element->SetVisibility(visible ? Tovi::Visibility::Visible : Tovi::Visibility::Hidden);
  }

  Tovi::Markup::XamlControlContainer& form_;
  Tovi::Delegate& exitHandler_;
  Tovi::Controls::TextBlock* information_ = nullptr;
  Tovi::Controls::Button* exit_ = nullptr;
  Tovi::Controls::ProgressBar* progress_ = nullptr;
  Tovi::Controls::Grid* status_ = nullptr;
  Tovi::Controls::Grid* rate_ = nullptr;
  Tovi::Controls::Border* line_ = nullptr;
  Tovi::Controls::Label* labels_[8] = {};
};

}  // namespace

PatchDialog MakePatchDialog(const Utf8String& folder, std::uint64_t requiredBytes) {
  PatchDialog dialog;
  if (!ErrorDialogManager::IsDialogError()) {
    dialog.code = PatchErrors::kDialogPatchError;
    return dialog;
  }
  dialog.code = ErrorDialogManager::PopDialogError();
  if (dialog.code == static_cast<std::uint32_t>(PatchErrors::kDialogDiskSpace)) {
    const ScaledSize size = ScaleByUnit(requiredBytes);
    dialog.parameters = {Utf8String(std::to_string(size.value)), Utf8String(std::to_string(size.unit)),
                         Utf8String(DriveOfFolder(std::string(folder.GetBuffer(), folder.GetByteLength())))};
  }
  return dialog;
}

int PatchPhase::WindowTop(int screenHeight, bool patchNews) {
  return (screenHeight - (patchNews ? kNewsHeight : kWindowHeight)) / 2;
}

PatchPhase::PatchPhase(Element::TalmereElementContainer* container, PatchPhaseSetup setup,
                       std::unique_ptr<PatchServices> services)
    : XamlMenuBase(container), setup_(std::move(setup)), services_(std::move(services)) {
  control_ = std::make_unique<PatchPhaseControl>(setup_.settings, *services_);
  control_->onSequenceChanged.Set(this, &PatchPhase::OnSequenceChanged);
  control_->onRequiredSpace.Set(this, &PatchPhase::OnRequiredSpace);
  control_->onRequiredSpaceSecond.Set(this, &PatchPhase::OnRequiredSpace);
  control_->onRepositoryStarted.Set(this, &PatchPhase::OnRepositoryStarted);
  control_->onDownloadStatus.Set(this, &PatchPhase::OnDownloadStatus);
  control_->onDownloadProgress.Set(this, &PatchPhase::OnDownloadProgress);
  control_->onInstallProgress.Set(this, &PatchPhase::OnInstallProgress);
}

PatchPhase::~PatchPhase() {
  StopTimer();
  view_.reset();
  control_.reset();
  services_.reset();
}

bool PatchPhase::LoadAndOpen() {
  const bool loading = LoadForm(Utf8String(kFormPath));
  if (!loading) std::fprintf(stderr, "patch: the form %s can't be loaded\n", kFormPath);
  Open(true);
  return loading;
}

void PatchPhase::OnFormLoaded(Tovi::Markup::XamlControlContainer& form) {
  exitHandler_.reset(Tovi::MakeHandler(*this, &PatchPhase::OnExitClick));
  Begin(std::make_unique<ToolkitPatchPhaseView>(form, *exitHandler_));
}

void PatchPhase::OnExitClick(Tovi::Object* /*sender*/, Tovi::RoutedEventArgs& /*args*/) {
  RequestExit();
}

void PatchPhase::Begin(std::unique_ptr<PatchPhaseView> view) {
  view_ = std::move(view);
  view_->Place((setup_.screenWidth - kWindowWidth) / 2, WindowTop(setup_.screenHeight, setup_.patchNews),
               kWindowWidth, kWindowHeight);
  view_->SetText(PatchPhaseView::Text::kInformation, "");
  view_->SetText(PatchPhaseView::Text::kCurrentDownload, "");
  view_->SetText(PatchPhaseView::Text::kTimeLeft, "**:**:**");
  view_->SetText(PatchPhaseView::Text::kVersion, "****.**.**.****");
  view_->SetText(PatchPhaseView::Text::kUploadRate, "0");
  view_->SetText(PatchPhaseView::Text::kDownloadRate, "0");
  view_->SetText(PatchPhaseView::Text::kPercentage, "0");
  view_->SetProgress(0.0f);
  view_->ShowGroups(false, false, false);
  if (setup_.playMusic) {
    std::srand(setup_.seed);
    setup_.playMusic(kMusicBase + 21 + static_cast<std::uint32_t>(std::rand() % 3));
  }
  std::string version = Reference(kTextVersion) + "/s" + setup_.bootVersion.GetBuffer();
  if (setup_.settings.latest) version += "(LATEST)";
  view_->SetText(PatchPhaseView::Text::kVersion, version);
  const std::int32_t fileSystem = setup_.documentsFileSystem;
  if (fileSystem == Yorb::File::kFileSystemFat || fileSystem == Yorb::File::kFileSystemUdf ||
      fileSystem == Yorb::File::kFileSystemCdfs) {
    ShowFatalError(PatchErrors::kDialogFileSystem);
  } else if (control_->Start()) {
    state_ = kRunning;
  }
}

void PatchPhase::OnOpen() {
  StartTimer(0, kPeriodMs);
}

void PatchPhase::OnTimer() {
  if (state_ != kInactive) control_->Update();
}

void PatchPhase::RequestExit() {
  if ((state_ == kRunning || state_ == kErrorShown) && control_->Cancel()) state_ = kExiting;
}

void PatchPhase::OnErrorResult(std::uint32_t /*code*/, std::uint32_t /*dialogKind*/,
                               const Tovi::Input::RoutedCommand* /*command*/) {
  RequestExit();
}

void PatchPhase::SetInformation(std::int32_t textId) {
  if (view_) view_->SetText(PatchPhaseView::Text::kInformation, Reference(textId));
}

void PatchPhase::OnSequenceChanged(PatchSequence /*previous*/, PatchSequence next) {
  lastSequence_ = next;
  switch (next) {
    case PatchSequence::Starting:
      SetInformation(kTextStarting);
      break;
    case PatchSequence::VersionCheck:
      SetInformation(kTextVersionCheck);
      break;
    case PatchSequence::PortMapping:
      SetInformation(kTextPortMapping);
      break;
    case PatchSequence::Download:
      if (view_) view_->ShowGroups(true, true, true);
      break;
    case PatchSequence::DownloadFinished:
      SetInformation(kTextDownloadFinished);
      break;
    case PatchSequence::Install:
      SetInformation(kTextInstall);
      averager_.Reset();
      lastPercent_ = 0.0f;
      if (view_) view_->ShowGroups(true, false, true);
      break;
    case PatchSequence::Error:
      if (state_ == kRunning) ShowPatchError();
      break;
    case PatchSequence::Finished:
      Finish();
      break;
    default:
      break;
  }
}

void PatchPhase::OnRequiredSpace(const Utf8String& folder, std::uint64_t bytes) {
  requiredFolder_ = folder;
  requiredBytes_ = bytes;
}

void PatchPhase::OnRepositoryStarted(const Utf8String& name, std::uint32_t count) {
  repositoryName_ = name;
  fileCount_ = count;
  currentFile_.clear();
  if (control_->IsBootRepository() && view_) view_->UseBootStyle();
}

void PatchPhase::OnDownloadProgress(const PatchDownloadContext& context, std::uint32_t index,
                                    PatchDownloadStatus /*status*/, float percent, std::uint64_t downloadRate,
                                    std::uint64_t uploadRate, std::uint32_t local, std::uint32_t remote) {
  if (!view_) return;
  const std::string name(context.name.GetBuffer(), context.name.GetByteLength());
  if (name != currentFile_) {
    currentFile_ = name;
    char counter[48];
    std::snprintf(counter, sizeof counter, " [%u/%u]", index + 1, fileCount_);
    view_->SetText(PatchPhaseView::Text::kInformation, Reference(kTextDownloading) + "/d" + counter);
    view_->SetText(PatchPhaseView::Text::kCurrentDownload, name);
  }
  view_->SetProgress(percent);
  char text[32];
  std::snprintf(text, sizeof text, "%3.1f", static_cast<double>(percent));
  view_->SetText(PatchPhaseView::Text::kPercentage, text);
  view_->SetText(PatchPhaseView::Text::kDownloadRate, FormatTransferRate(downloadRate));
  view_->SetText(PatchPhaseView::Text::kUploadRate, FormatTransferRate(uploadRate));
  std::snprintf(text, sizeof text, "%2u", local);
  view_->SetText(PatchPhaseView::Text::kLocalConnections, text);
  std::snprintf(text, sizeof text, "%2u", remote);
  view_->SetText(PatchPhaseView::Text::kRemoteConnections, text);
  UpdateTimeLeft(percent);
}

void PatchPhase::OnInstallProgress(const PatchInstallContext& /*context*/, std::uint32_t /*index*/,
                                   PatchInstallStatus /*status*/, float /*first*/, float second) {
  if (!view_) return;
  view_->SetProgress(second);
  char text[32];
  std::snprintf(text, sizeof text, "%3.1f", static_cast<double>(second));
  view_->SetText(PatchPhaseView::Text::kPercentage, text);
  UpdateTimeLeft(second);
}

void PatchPhase::UpdateTimeLeft(float percent) {
  float delta = percent - lastPercent_;
  if (delta < 0.0f) delta = 0.0f;
  averager_.Add(delta, setup_.nowSeconds ? setup_.nowSeconds() : 0);
  lastPercent_ = percent;
  const std::string left = FormatTimeLeft(percent, averager_.GetAverage());
  if (!left.empty() && view_) view_->SetText(PatchPhaseView::Text::kTimeLeft, left);
}

void PatchPhase::ShowPatchError() {
  if (state_ == kErrorShown) return;
  const PatchDialog dialog = MakePatchDialog(requiredFolder_, requiredBytes_);
  if (dialog.parameters.empty()) {
    ShowError(dialog.code);
  } else {
    ShowErrorWithParameters(dialog.code, dialog.parameters);
  }
  state_ = kErrorShown;
}

void PatchPhase::ShowFatalError(std::uint32_t code) {
  if (state_ == kErrorShown) return;
  ShowError(code);
  state_ = kErrorShown;
}

void PatchPhase::Finish() {
  Close();
  state_ = kInactive;
  if (setup_.requestExit) setup_.requestExit();
}

PatchPhaseBackground::PatchPhaseBackground(Element::TalmereElementContainer* container)
    : XamlMenuBase(container) {
  if (!LoadForm(Utf8String(kFormPath)))
    std::fprintf(stderr, "patch: the form %s can't be loaded\n", kFormPath);
}

void PatchPhaseBackground::OnFormLoaded(Tovi::Markup::XamlControlContainer& form) {
  if (auto* root = form.GetRootWindow()) {
    // A background only: it takes no focus, no pointer and draws first.
    root->SetFocusableValue(false);
    root->SetIsHitTestVisible(false);
    root->SetDrawOrder(0.0f);
  }
  Open(true);
  Tovi::Controls::Label* logo = nullptr;
  Tovi::Controls::Label* illustration = nullptr;
  form.FindName(Utf8String("Label_Logo"), logo);
  form.FindName(Utf8String("Label_logoIllustrationGray"), illustration);
  if (logo != nullptr) logo->SetVisibility(Tovi::Visibility::Hidden);
  if (illustration != nullptr) illustration->SetVisibility(Tovi::Visibility::Hidden);
}

}  // namespace Application::Main::Menu::Bootup::Patch
