#pragma once

namespace Component::Xml {
class DOM_Node;
}  // namespace Component::Xml

namespace Tovi::Markup {

class MarkupObject;

// The element table's ".Resources" row (the parent has an element): the
// dictionaries the node lists by Source hang on that element.
bool ReadResources(MarkupObject& parent, const Component::Xml::DOM_Node& node);
// The ".Template" row: the control is the parent's element and its type
// name the parent markup object's name.
bool ReadTemplate(MarkupObject& parent, const Component::Xml::DOM_Node& node);

}  // namespace Tovi::Markup
