#include "Application/Main/ToviInterface/LogControlServices.h"

#include "Application/Main/Element/TalmereElementContainer.h"
#include "Application/Main/ToviInterface/MessageLog.h"

namespace Application::Main::ToviInterface {

const LogEntrySource* ContainerLogServices::GetLogEntries() {
  // Only the program's own log has entries to show; another kind of log
  // (a test's) leaves the controls waiting.
  return dynamic_cast<const MessageLog*>(container_.GetLog());
}

void ContainerLogServices::RegisterLogControl(Element::LogControlTarget* control) {
  container_.RegisterLogControl(control);
}

void ContainerLogServices::UnregisterLogControl(Element::LogControlTarget* control) {
  container_.UnregisterLogControl(control);
}

void ContainerLogServices::ExecuteContainerCommand(const std::string& name) {
  container_.ExecuteApplicationCommand(name, 0, false);
}

}  // namespace Application::Main::ToviInterface
