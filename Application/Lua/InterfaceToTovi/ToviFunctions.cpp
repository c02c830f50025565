#include "Application/Lua/InterfaceToTovi/ToviFunctions.h"

#include "Component/source/Tovi/Controls/DesktopWindow.h"
#include "Component/source/Tovi/FrameworkElement.h"
#include "Component/source/Tovi/Input/Mouse.h"
#include "Component/source/Tovi/Input/MouseElement.h"
#include "Component/source/Tovi/Input/RoutedCommand.h"
#include "Component/source/Tovi/InputElement.h"

namespace Application::Lua::InterfaceToTovi {

namespace {

const Tovi::FrameworkElement* FocusedFrameworkElement() {
  Tovi::InputElement* focused = Tovi::InputElement::GetFocusedElement();
  return focused != nullptr ? dynamic_cast<const Tovi::FrameworkElement*>(focused) : nullptr;
}

}  // namespace

bool HasCommand(const Yorb::Misc::Utf8String& name) {
  return Tovi::Input::RoutedCommand::Find(name) != nullptr;
}

bool EnsureCommand(const Yorb::Misc::Utf8String& name) {
  if (HasCommand(name)) return false;
  return Tovi::Input::RoutedCommand::GetOrCreate(name) != nullptr;
}

void ReleaseCommand(const Yorb::Misc::Utf8String& name) {
  if (HasCommand(name)) Tovi::Input::RoutedCommand::Release(name);
}

Yorb::Misc::Utf8String GetFocusedElementName() {
  const Tovi::FrameworkElement* element = FocusedFrameworkElement();
  return element != nullptr ? element->GetName() : Yorb::Misc::Utf8String();
}

Yorb::Misc::Utf8String GetFocusedWindowName() {
  const Tovi::FrameworkElement* element = FocusedFrameworkElement();
  const Tovi::InputElement* root = Tovi::InputElement::GetDesktopRoot();
  if (element == nullptr || root == nullptr) return {};
  const auto* desktop = dynamic_cast<const Tovi::FrameworkElement*>(root);
  for (const Tovi::FrameworkElement* at = element; at != nullptr; at = at->GetLogicalParent()) {
    if (at->GetLogicalParent() == desktop) return at->GetName();
  }
  return {};
}

std::pair<float, float> GetMousePosition() {
  const Tovi::Input::MouseElement* mouse = Tovi::Input::Mouse::GetMouseElement();
  if (mouse == nullptr) return {0.0f, 0.0f};
  return {mouse->GetPosition().x, mouse->GetPosition().y};
}

bool SetScreenMetrics(float layout, float skin, float margin) {
  auto* desktop = dynamic_cast<Tovi::Controls::DesktopWindow*>(Tovi::InputElement::GetDesktopRoot());
  if (desktop == nullptr) return false;
  desktop->SetLayoutScale(layout, skin, margin);
  return true;
}

}  // namespace Application::Lua::InterfaceToTovi
