#pragma once

// The readers of the element table's property-element rows whose markup
// objects live with their own subjects (input bindings, resources,
// templates, bindings, commands, setters). Each makes its markup object
// with `parent` as the parent, runs its ProcessChildren on `node`, destroys
// it and answers true. The table calls the element-bound ones only for a
// parent that has an element.

namespace Component::Xml {
class DOM_Node;
}  // namespace Component::Xml

namespace Tovi::Markup {

class MarkupObject;

// ".InputBindings": the parent element's input-binding collection.
bool ReadInputBindings(MarkupObject& parent, const Component::Xml::DOM_Node& node);
// ".Resources": the parent element's resource dictionaries.
bool ReadResources(MarkupObject& parent, const Component::Xml::DOM_Node& node);
// ".Template": the parent element's template, the parent's name being the
// element's type.
bool ReadTemplate(MarkupObject& parent, const Component::Xml::DOM_Node& node);
// "Binding": a binding on the parent element.
bool ReadDataBinding(MarkupObject& parent, const Component::Xml::DOM_Node& node);
// "RoutedCommand": a routed command.
bool ReadRoutedCommand(MarkupObject& parent, const Component::Xml::DOM_Node& node);
// "Setter": a style setter.
bool ReadSetter(MarkupObject& parent, const Component::Xml::DOM_Node& node);

}  // namespace Tovi::Markup
