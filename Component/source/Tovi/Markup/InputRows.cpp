#include "Component/source/Tovi/Markup/PropertyElementRows.h"

#include "Component/source/Tovi/FrameworkElement.h"
#include "Component/source/Tovi/Input/ElementInputBindings.h"
#include "Component/source/Tovi/Markup/InputBindingMarkup.h"
#include "Component/source/Tovi/Markup/RoutedCommandMarkupObject.h"
#include "Component/source/Tovi/Markup/XamlDataBinding.h"

namespace Tovi::Markup {

bool ReadInputBindings(MarkupObject& parent, const Component::Xml::DOM_Node& node) {
  FrameworkElement* element = parent.GetElement();
  // The table asks only for a parent with an element; without one the
  // element is taken whole, as an unknown tag is.
  if (element == nullptr) {
    return true;
  }
  InputBindingsMarkupObject bindings(parent, Input::GetInputBindings(*element));
  bindings.ProcessChildren(node);
  return true;
}

bool ReadDataBinding(MarkupObject& parent, const Component::Xml::DOM_Node& node) {
  FrameworkElement* element = parent.GetElement();
  // The table asks only for a parent with an element; without one the
  // element is taken whole, as an unknown tag is.
  if (element == nullptr) {
    return true;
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
