#include "Application/Main/Menu/Common/MenuPhases.h"

#include "Application/Main/Bootup/BootScreens.h"
#include "Application/Main/Bootup/BootupManager.h"
#include "Application/Main/Bootup/BootupProgramServices.h"
#include "Application/Main/Bootup/PhaseBase.h"
#include "Application/Main/Element/TalmereElementContainer.h"
#include "Application/Main/Menu/Common/StartupPhases.h"
#include "Component/source/Excel/ExcelModule.h"
#include "Component/source/Install/InstallModule.h"
#include "yorb/File/DataPath.h"

namespace Application::Main::Menu::Common {

std::unique_ptr<Element::MainElement::PhaseManager> CreateMenuPhase(
    Element::TalmereElementContainer& container, Element::PhaseId id, const MenuPhaseServices& services) {
  using Element::PhaseId;
  switch (id) {
    case PhaseId::kEsrb:
      if (services.host == nullptr) return nullptr;
      return std::make_unique<PhaseEsrb>(container, *services.host);
    case PhaseId::kLogo:
      if (services.host == nullptr) return nullptr;
      return std::make_unique<PhaseLogo>(container, *services.host, 0);
    case PhaseId::kInstall:
      return std::make_unique<Installer::PhaseInstall>(container, services.forms, services.installModules);
    case PhaseId::kDemo:
    case PhaseId::kDemoSecond:
      if (!services.demo) return nullptr;
      return std::make_unique<PhaseDemo>(
          container, id == PhaseId::kDemo ? PhaseId::kInstall : PhaseId::kBootup, services.demo(container));
    case PhaseId::kBootup:
    case PhaseId::kBootupSecond:
      if (!services.bootup) return nullptr;
      return std::make_unique<::Application::Main::Bootup::BootupManager>(
          container, id == PhaseId::kBootup ? 0 : 1, services.bootup(container));
    case PhaseId::kPatchManager:
      if (services.patchScreens == nullptr) return nullptr;
      return std::make_unique<PhasePatchManager>(container, *services.patchScreens);
    default:
      return nullptr;
  }
}

MenuPhaseServices MakeProgramMenuPhaseServices(StartupMenuHost& host, ProgramBootLinks links) {
  MenuPhaseServices services;
  services.host = &host;
  services.forms = [&host](Element::Window::XamlMenuBase& menu, const char* path) {
    return host.LoadForm(menu, path);
  };
  services.installModules = [] { return std::make_unique<Component::Install::InstallModule>(); };
  services.bootup = [&host, links](Element::TalmereElementContainer& container) {
    ::Application::Main::Bootup::BootupServices boot;
    boot.loadForm = [&host](Element::Window::XamlMenuBase& menu, const char* path) {
      return host.LoadForm(menu, path);
    };
    boot.sceneReady = [&host] { return host.IsSceneReady(); };
    boot.makeScreen = &::Application::Main::Bootup::MakeBootScreen;
    auto login = std::make_shared<::Application::Main::Bootup::HandOffLoginProgram>(links.loginOwner);
    // The window's copy-data messages reach the hand-off through the
    // container; it hears only the process it started.
    login->ListenOn(container);
    auto sheets = std::make_shared<::Application::Main::Bootup::ExcelBootSheets>(container.GetExcelModule());
    auto camera = std::make_shared<::Application::Main::Bootup::CameraElementCamera>(container);
    boot.login = login.get();
    boot.sheets = sheets.get();
    boot.camera = camera.get();
    boot.owned = {login, sheets, camera};
    // Without a network module the login's answer ends in the lobby error
    // and back at the title.
    Network::NetworkModule* network = links.network ? links.network() : container.GetNetworkModule();
    if (network != nullptr) {
      auto lobby = std::make_shared<::Application::Main::Bootup::NetworkModuleLobby>(*network);
      boot.lobby = lobby.get();
      boot.owned.push_back(lobby);
    }
    return boot;
  };
  services.patchScreens = &GetStandInPatchScreens();
  services.demo = [](Element::TalmereElementContainer& container) {
    PhaseDemo::Services demo;
    demo.player = &GetProcessMoviePlayer();
    demo.subtitles = std::make_unique<ExcelDemoSubtitles>(container.GetExcelModule());
    demo.view = MakeToolkitSubtitleView(container);
    demo.moviePath = Yorb::File::GetDataFilePath(PhaseDemo::kMovieFileId).GetBuffer();
    return demo;
  };
  return services;
}

void InstallMenuPhases(Element::TalmereElementContainer& container, MenuPhaseServices services) {
  container.SetMainElementSetUp([services = std::move(services)](Element::MainElement& main) {
    main.SetPhaseCreator([services](Element::TalmereElementContainer& owner, Element::PhaseId id) {
      return CreateMenuPhase(owner, id, services);
    });
  });
}

}  // namespace Application::Main::Menu::Common
