#pragma once

namespace Component::Xml {
class DOM_Node;
}  // namespace Component::Xml

namespace Tovi::Markup {

class MarkupObject;

// The element table's rows for the markup that makes values rather than
// elements. Each reads `node` (the child element of `parent` whose tag
// matched the row) with a markup object of its own below `parent` and
// answers true; a row that needs an element answers false without reading
// anything when `parent` has none, so the table can go on with its next
// row.

// ".InputBindings": the bindings join the input bindings of parent's
// element.
bool ReadInputBindings(MarkupObject& parent, const Component::Xml::DOM_Node& node);
// "Binding": a binding extension for parent's element's content property.
bool ReadDataBinding(MarkupObject& parent, const Component::Xml::DOM_Node& node);
// "RoutedCommand": declares a named command for the form.
bool ReadRoutedCommand(MarkupObject& parent, const Component::Xml::DOM_Node& node);

}  // namespace Tovi::Markup
