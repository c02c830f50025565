#include "Application/Main/Menu/Installer/InstallMainMenu.h"

#include <cstdio>

#include "Application/Main/Element/MainElement.h"
#include "Application/Main/Element/TalmereElementContainer.h"
#include "Application/Misc/SystemConfig.h"
#include "Component/source/Tovi/Controls/Button.h"
#include "Component/source/Tovi/Controls/Label.h"
#include "Component/source/Tovi/Controls/ProgressBar.h"
#include "Component/source/Tovi/Input/RoutedCommand.h"
#include "Component/source/Tovi/Markup/XamlControlContainer.h"
#include "Component/source/Tovi/RoutedEvents.h"

namespace Application::Main::Menu::Installer {

namespace {

constexpr Misc::SystemConfigKey kInstallImage{6, 1};
constexpr Misc::SystemConfigKey kInstallFolder{6, 2};

}  // namespace

MenuFormLoader FormsFromFiles() {
  return [](Element::Window::XamlMenuBase& menu, const char* path) {
    return menu.LoadForm(Yorb::Misc::Utf8String(path));
  };
}

InstallMainMenu::InstallMainMenu(Element::TalmereElementContainer* container, const MenuFormLoader& loader,
                                 std::unique_ptr<Component::Install::InstallModuleInterface> module)
    : XamlMenuBase(container),
      abortHandler_(Tovi::MakeHandler(*this, &InstallMainMenu::OnAbortClick)),
      module_(std::move(module)) {
  if (!loader || !loader(*this, kFormPath))
    std::fprintf(stderr, "installer: the form %s can't be loaded\n", kFormPath);
  Open(true);
}

InstallMainMenu::~InstallMainMenu() {
  if (decoder_ != nullptr) {
    decoder_->Release();
    decoder_ = nullptr;
    StopTimer();
  }
  if (abort_ != nullptr) abort_->RemoveHandler(abortHandler_.get());
}

void InstallMainMenu::OnFormLoaded(Tovi::Markup::XamlControlContainer& form) {
  form.FindProgressBar(Yorb::Misc::Utf8String("Progress_Percent"), progress_);
  form.FindName(Yorb::Misc::Utf8String("Label_Percent"), percent_);
  form.FindName(Yorb::Misc::Utf8String("Button_Abort"), abort_);
  if (abort_ != nullptr) {
    if (const Tovi::RoutedEvent* click = Tovi::RoutedEvents::Get(Tovi::RoutedEventId::Click))
      abort_->AddHandler(*click, *abortHandler_);
  }
  Yorb::Misc::Utf8String image;
  Yorb::Misc::Utf8String folder;
  if (Element::TalmereElementContainer* container = GetContainer()) {
    const Misc::SystemConfig& config = container->GetSystemConfig();
    image = config.GetString(kInstallImage, Yorb::Misc::Utf8String());
    folder = config.GetString(kInstallFolder, Yorb::Misc::Utf8String());
  }
  if (!StartInstall(image, folder)) {
    ShowError(kFailed);
    StopTimer();
  }
}

bool InstallMainMenu::StartInstall(const Yorb::Misc::Utf8String& image,
                                   const Yorb::Misc::Utf8String& folder) {
  if (module_ == nullptr || decoder_ != nullptr) return false;
  decoder_ = module_->CreateDecoder(folder, image, kUnpackers);
  if (decoder_ == nullptr) return false;
  StartTimer(0, kPeriodMs);
  return true;
}

void InstallMainMenu::SetProgress(std::uint32_t percent) {
  if (progress_ != nullptr) progress_->SetValue(static_cast<float>(percent));
  if (percent_ != nullptr) {
    char text[16];
    std::snprintf(text, sizeof text, "%d%%", static_cast<int>(percent));
    percent_->SetContentText(Yorb::Misc::Utf8String(text));
  }
}

void InstallMainMenu::OnTimer() {
  if (decoder_ == nullptr) return;
  if (decoder_->IsFinished()) {
    // An error is a failure however the decoder stopped: by the cancel the
    // menu asked for after it, or by itself before the menu saw it (which
    // would otherwise pass for a completed installation).
    std::uint32_t code = kCompleted;
    if (decoder_->GetErrorCount() != 0) {
      code = kFailed;
    } else if (decoder_->IsCancelled()) {
      code = kAborted;
    } else {
      SetProgress(100);
    }
    StopTimer();
    ShowError(code);
    return;
  }
  if (decoder_->IsCancelled()) return;
  SetProgress(decoder_->GetPercent());
  if (decoder_->GetErrorCount() != 0) decoder_->Cancel();
}

void InstallMainMenu::OnAbortClick(Tovi::Object* /*sender*/, Tovi::RoutedEventArgs& /*args*/) {
  OnAbortClicked();
}

void InstallMainMenu::OnAbortClicked() {
  if (decoder_ == nullptr || decoder_->IsCancelled()) return;
  ShowError(kConfirmAbort);
}

void InstallMainMenu::OnErrorResult(std::uint32_t code, std::uint32_t /*dialogKind*/,
                                    const Tovi::Input::RoutedCommand* command) {
  switch (code) {
    case kConfirmAbort:
      if (command != nullptr && command->GetNameView() == kYesCommand && decoder_ != nullptr) {
        decoder_->Cancel();
        ShowError(kAbortConfirmed);
      }
      return;
    case kAbortConfirmed:
      return;
    default:
      if (Element::TalmereElementContainer* container = GetContainer()) {
        if (Element::MainElement* main = container->GetMainElement())
          main->RequestPhase(Element::PhaseId::kInstall);
      }
      return;
  }
}

}  // namespace Application::Main::Menu::Installer
