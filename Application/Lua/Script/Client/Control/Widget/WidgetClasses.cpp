#include "Application/Lua/Script/Client/Control/Widget/WidgetClasses.h"

#include "Application/Lua/Script/Client/Control/Widget/FormElementWidget.h"
#include "Application/Lua/Script/Client/ControlCatalog.h"

namespace Application::Lua::Script::Client::Control::Widget {

const WidgetElementFinder& FormElements() {
  static const FormElementFinder finder;
  return finder;
}

void AddWidgetClasses(ControlCatalog& catalog, WidgetServices services) {
  if (services.elements == nullptr) services.elements = &FormElements();
  catalog.SetPrototype(Yorb::Misc::Utf8String(kWidgetClassName),
                       [services] { return new WidgetBase(services); });
}

}  // namespace Application::Lua::Script::Client::Control::Widget
