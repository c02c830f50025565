#include "Component/source/Tovi/Registration/StandardSteps.h"

#include "Component/source/Tovi/Data/DefalutConverter.h"
#include "Component/source/Tovi/Input/RoutedCommands.h"
#include "Component/source/Tovi/RoutedEvents.h"

namespace Tovi::Registration {

ToolkitSteps GetStandardSteps() {
  ToolkitSteps steps;
  steps.applicationCommands = &Input::RegisterApplicationCommands;
  steps.applicationDeviceEvents = &RegisterApplicationRoutedEvents;
  steps.routedEvents = &RegisterRoutedEvents;
  steps.routedCommands = &Input::RegisterRoutedCommands;
  steps.valueConverters = [](StartupList& list) { list.Make<Data::DefaultConverters>(); };
  return steps;
}

}  // namespace Tovi::Registration
