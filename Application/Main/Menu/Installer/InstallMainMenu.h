#pragma once

// The installer's progress screen: expands the install image into the
// install folder with the install module's decoder, shows the percentage
// every 250 ms, lets the user abort after a confirmation and reports the
// outcome in an error dialog, whose answer asks for the installer phase
// again.

#include <cstdint>
#include <functional>
#include <memory>

#include "Application/Main/Element/TimerEx.h"
#include "Application/Main/Element/Window/XamlMenuBase.h"
#include "Component/source/Install/InstallModuleInterface.h"
#include "Component/source/Tovi/Delegate.h"

namespace Tovi::Controls {
class Button;
class Label;
class ProgressBar;
}  // namespace Tovi::Controls

namespace Application::Main::Menu::Installer {

// Starts the load of a menu's form; false when it can't start.
using MenuFormLoader = std::function<bool(Element::Window::XamlMenuBase& menu, const char* path)>;

// Forms read from their files.
MenuFormLoader FormsFromFiles();

class InstallMainMenu : public Element::Window::XamlMenuBase, public Element::TimerEx {
 public:
  static constexpr const char kFormPath[] = "\\system\\installer\\InstallPhase.form";
  static constexpr ClockTime kPeriodMs = 250;
  static constexpr std::int32_t kUnpackers = 2;
  enum Code : std::uint32_t {
    kCompleted = 20000,
    kFailed = 20001,
    kAborted = 20002,
    kConfirmAbort = 20003,
    kAbortConfirmed = 20004,
  };
  static constexpr const char kYesCommand[] = "ErrorDialogResults.Yes";

  InstallMainMenu(Element::TalmereElementContainer* container, const MenuFormLoader& loader,
                  std::unique_ptr<Component::Install::InstallModuleInterface> module);
  ~InstallMainMenu() override;

  bool StartInstall(const Yorb::Misc::Utf8String& image, const Yorb::Misc::Utf8String& folder);
  void SetProgress(std::uint32_t percent);
  void OnAbortClicked();
  void OnErrorResult(std::uint32_t code, std::uint32_t dialogKind,
                     const Tovi::Input::RoutedCommand* command) override;

  bool HasDecoder() const { return decoder_ != nullptr; }
  bool IsCancelRequested() const { return decoder_ != nullptr && decoder_->IsCancelled(); }

 protected:
  void OnFormLoaded(Tovi::Markup::XamlControlContainer& form) override;
  void OnTimer() override;

 private:
  void OnAbortClick(Tovi::Object* sender, Tovi::RoutedEventArgs& args);

  Tovi::Controls::ProgressBar* progress_ = nullptr;
  Tovi::Controls::Label* percent_ = nullptr;
  Tovi::Controls::Button* abort_ = nullptr;
  std::unique_ptr<Tovi::RoutedEventHandler<InstallMainMenu>> abortHandler_;
  std::unique_ptr<Component::Install::InstallModuleInterface> module_;
  Component::Install::InstallModuleInterface::InstallerInterface* decoder_ = nullptr;
};

}  // namespace Application::Main::Menu::Installer
