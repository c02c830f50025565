#include "Application/Main/Menu/Installer/InstallTitleMenu.h"

#include "Application/Main/Element/TalmereElementContainer.h"
#include "Component/source/Tovi/Controls/Button.h"
#include "Component/source/Tovi/Markup/XamlControlContainer.h"
#include "Component/source/Tovi/RoutedEvents.h"

namespace Application::Main::Menu::Installer {

namespace {

constexpr const char* kButtonNames[4] = {"Button_Boot", "Button_Install", "Button_Demo", "Button_Option"};

}  // namespace

InstallTitleMenu::InstallTitleMenu(Element::TalmereElementContainer* container, MenuFormLoader loader,
                                   ModuleMaker modules)
    : XamlMenuBase(container), loader_(std::move(loader)), modules_(std::move(modules)) {
  handlers_[0].reset(Tovi::MakeHandler(*this, &InstallTitleMenu::OnBoot));
  handlers_[1].reset(Tovi::MakeHandler(*this, &InstallTitleMenu::OnInstall));
  handlers_[2].reset(Tovi::MakeHandler(*this, &InstallTitleMenu::OnDemo));
  handlers_[3].reset(Tovi::MakeHandler(*this, &InstallTitleMenu::OnOption));
  if (loader_) loader_(*this, kFormPath);
  Open(true);
}

InstallTitleMenu::~InstallTitleMenu() {
  install_.reset();
  for (int i = 0; i < 4; ++i) {
    if (buttons_[i] != nullptr) buttons_[i]->RemoveHandler(handlers_[i].get());
  }
}

void InstallTitleMenu::OnFormLoaded(Tovi::Markup::XamlControlContainer& form) {
  const Tovi::RoutedEvent* click = Tovi::RoutedEvents::Get(Tovi::RoutedEventId::Click);
  for (int i = 0; i < 4; ++i) {
    form.FindName(Yorb::Misc::Utf8String(kButtonNames[i]), buttons_[i]);
    if (buttons_[i] != nullptr && click != nullptr) buttons_[i]->AddHandler(*click, *handlers_[i]);
  }
}

void InstallTitleMenu::Request(Element::PhaseId id) {
  Element::TalmereElementContainer* container = GetContainer();
  Element::MainElement* main = container != nullptr ? container->GetMainElement() : nullptr;
  if (main != nullptr) main->RequestPhase(id);
}

void InstallTitleMenu::OnBoot(Tovi::Object* /*sender*/, Tovi::RoutedEventArgs& args) {
  args.handled = 1;
}

void InstallTitleMenu::OnInstall(Tovi::Object* /*sender*/, Tovi::RoutedEventArgs& /*args*/) {
  // One progress screen at a time.
  if (install_ != nullptr) return;
  install_ = std::make_unique<InstallMainMenu>(GetContainer(), loader_, modules_ ? modules_() : nullptr);
}

void InstallTitleMenu::OnDemo(Tovi::Object* /*sender*/, Tovi::RoutedEventArgs& /*args*/) {
  Request(Element::PhaseId::kDemo);
}

void InstallTitleMenu::OnOption(Tovi::Object* /*sender*/, Tovi::RoutedEventArgs& /*args*/) {
  Request(Element::PhaseId::kExit);
}

PhaseInstall::PhaseInstall(Element::TalmereElementContainer& container, MenuFormLoader loader,
                           InstallTitleMenu::ModuleMaker modules)
    : PhaseManager(container), menu_(&container, std::move(loader), std::move(modules)) {}

}  // namespace Application::Main::Menu::Installer
