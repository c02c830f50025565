#pragma once

// What the widget side adds to the client's control catalog: the widget
// control behind "WidgetBaseClass", over the form elements by default.

#include "Application/Lua/Script/Client/Control/Widget/WidgetBase.h"

namespace Application::Lua::Script::Client {
class ControlCatalog;
}  // namespace Application::Lua::Script::Client

namespace Application::Lua::Script::Client::Control::Widget {

inline constexpr const char* kWidgetClassName = "WidgetBaseClass";

// The form elements' finder, shared by every widget (it holds no state).
const WidgetElementFinder& FormElements();

// `services.elements` null: the form elements.
void AddWidgetClasses(ControlCatalog& catalog, WidgetServices services);

}  // namespace Application::Lua::Script::Client::Control::Widget
