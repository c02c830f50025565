#pragma once

// The installer's title menu: four buttons. Install opens the progress
// screen, Demo asks for the demo movie, Option ends the program; Boot does
// nothing.

#include <memory>

#include "Application/Main/Element/MainElement.h"
#include "Application/Main/Element/Window/XamlMenuBase.h"
#include "Application/Main/Menu/Installer/InstallMainMenu.h"
#include "Component/source/Tovi/Delegate.h"

namespace Application::Main::Menu::Installer {

class InstallTitleMenu : public Element::Window::XamlMenuBase {
 public:
  static constexpr const char kFormPath[] = "\\system\\installer\\TitlePhase.form";
  using ModuleMaker = std::function<std::unique_ptr<Component::Install::InstallModuleInterface>()>;

  InstallTitleMenu(Element::TalmereElementContainer* container, MenuFormLoader loader, ModuleMaker modules);
  ~InstallTitleMenu() override;

  InstallMainMenu* GetInstallMenu() const { return install_.get(); }
  Tovi::Controls::Button* GetButton(int index) const {
    return index >= 0 && index < 4 ? buttons_[index] : nullptr;
  }

 protected:
  void OnFormLoaded(Tovi::Markup::XamlControlContainer& form) override;

 private:
  void OnBoot(Tovi::Object* sender, Tovi::RoutedEventArgs& args);
  void OnInstall(Tovi::Object* sender, Tovi::RoutedEventArgs& args);
  void OnDemo(Tovi::Object* sender, Tovi::RoutedEventArgs& args);
  void OnOption(Tovi::Object* sender, Tovi::RoutedEventArgs& args);
  void Request(Element::PhaseId id);

  MenuFormLoader loader_;
  ModuleMaker modules_;
  Tovi::Controls::Button* buttons_[4] = {};
  std::unique_ptr<Tovi::RoutedEventHandler<InstallTitleMenu>> handlers_[4];
  std::unique_ptr<InstallMainMenu> install_;
};

// The installer phase: owns the title menu.
class PhaseInstall : public Element::MainElement::PhaseManager {
 public:
  PhaseInstall(Element::TalmereElementContainer& container, MenuFormLoader loader,
               InstallTitleMenu::ModuleMaker modules);
  InstallTitleMenu& GetMenu() { return menu_; }

 private:
  InstallTitleMenu menu_;
};

}  // namespace Application::Main::Menu::Installer
