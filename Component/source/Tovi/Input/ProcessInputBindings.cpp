#include "Component/source/Tovi/Input/ProcessInputBindings.h"

#include "Component/source/Tovi/Input/InputBinding.h"

namespace Tovi::Input {

bool ProcessInputBindings(InputElement* sender, RoutedEventArgs& args, CommandParameter& parameter) {
  return TranslateGlobalInput(sender, args, parameter);
}

}  // namespace Tovi::Input
