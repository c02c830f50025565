#include "Component/source/Tovi/Markup/InputRows.h"

#include "Component/source/Tovi/FrameworkElement.h"
#include "Component/source/Tovi/Input/ElementInputBindings.h"
#include "Component/source/Tovi/Markup/InputBindingMarkup.h"
#include "Component/source/Tovi/Markup/RoutedCommandMarkupObject.h"
#include "Component/source/Tovi/Markup/XamlDataBinding.h"

namespace Tovi::Markup {

bool ReadInputBindings(MarkupObject& parent, const Component::Xml::DOM_Node& node) {
  FrameworkElement* element = parent.GetElement();
  if (element == nullptr) {
    return false;
  }
  InputBindingsMarkupObject bindings(parent, Input::GetInputBindings(*element));
  bindings.ProcessChildren(node);
  return true;
}

bool ReadDataBinding(MarkupObject& parent, const Component::Xml::DOM_Node& node) {
  FrameworkElement* element = parent.GetElement();
  if (element == nullptr) {
    return false;
  }
  XamlDataBinding binding(parent, *element);
  binding.ProcessChildren(node);
  return true;
}

bool ReadRoutedCommand(MarkupObject& parent, const Component::Xml::DOM_Node& node) {
  RoutedCommandMarkupObject command(parent);
  command.ProcessChildren(node);
  return true;
}

}  // namespace Tovi::Markup
