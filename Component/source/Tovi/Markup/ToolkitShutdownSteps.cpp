#include "Component/source/Tovi/Markup/ToolkitShutdownSteps.h"

#include "Component/source/Tovi/Input/RoutedCommand.h"
#include "Component/source/Tovi/Markup/XamlReaderAsync.h"

namespace Tovi::Markup {

ToolkitShutdownHooks GetToolkitShutdownHooks() {
  ToolkitShutdownHooks hooks;
  hooks.stopLoaderWorker = [] {
    if (XamlReaderAsync* loader = XamlReaderAsync::Get()) {
      loader->GetThread().Stop();
    }
  };
  hooks.clearCommandRegistries = [] { Input::RoutedCommand::ClearRegistries(); };
  return hooks;
}

}  // namespace Tovi::Markup
