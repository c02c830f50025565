#include "Application/Main/Element/Window/StartupServices.h"

#include "Application/Main/Element/TalmereElementContainer.h"
#include "Component/source/Excel/ExcelModule.h"

namespace Application::Main::Element::Window {

namespace {

std::int32_t StartupLanguage(Component::Excel::ExcelModule* sheets) {
  const std::int32_t* language = sheets != nullptr ? sheets->GetLanguage() : nullptr;
  return language != nullptr ? *language : -1;
}

}  // namespace

StartupServices::StartupServices(TalmereElementContainer& container, Component::Excel::ExcelModule* sheets,
                                 Component::Text::TextModuleInterface* texts)
    : container_(container),
      sheets_(sheets),
      messageSheets_(sheets, texts),
      messageDialogs_(std::make_unique<MessageDialogManager>(&container, &messageSheets_)),
      networkErrors_(container, *messageDialogs_),
      shellCommands_(&container),
      shellSheets_(sheets),
      shellParser_(std::make_unique<Misc::ShellCommandModule>(shellSheets_, StartupLanguage(sheets))),
      supportHost_(container),
      support_(std::make_unique<TalmereSupportModule>(supportHost_)) {
  container_.SetTextCommandShell(&shellCommands_);
  container_.SetNetworkErrorDialog(&networkErrors_);
  supportHost_.SetForms(&supportForms_);
  if (sheets_ != nullptr) sheets_->AddLanguageEvent(shellParser_.get());
}

StartupServices::~StartupServices() {
  if (sheets_ != nullptr) sheets_->RemoveLanguageEvent(shellParser_.get());
  container_.SetTextCommandShell(nullptr);
  container_.SetNetworkErrorDialog(nullptr);
}

void StartupServices::Update() {
  shellParser_->Update();
  support_->Update(FormElementSupportDirectory::GetWidgetIds());
}

}  // namespace Application::Main::Element::Window
