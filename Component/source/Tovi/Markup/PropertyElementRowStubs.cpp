#include "Component/source/Tovi/Markup/PropertyElementRows.h"

// Readers whose markup objects are not written yet: each takes its element
// and everything inside it without reading anything, as an unknown tag is
// taken.

namespace Tovi::Markup {

bool ReadInputBindings(MarkupObject& /*parent*/, const Component::Xml::DOM_Node& /*node*/) {
  return true;
}

bool ReadResources(MarkupObject& /*parent*/, const Component::Xml::DOM_Node& /*node*/) {
  return true;
}

bool ReadTemplate(MarkupObject& /*parent*/, const Component::Xml::DOM_Node& /*node*/) {
  return true;
}

bool ReadDataBinding(MarkupObject& /*parent*/, const Component::Xml::DOM_Node& /*node*/) {
  return true;
}

bool ReadRoutedCommand(MarkupObject& /*parent*/, const Component::Xml::DOM_Node& /*node*/) {
  return true;
}

// Setters in form markup are read by the style reader, which does not read
// them from here yet: a "Setter" element of a form sets nothing.
bool ReadSetter(MarkupObject& /*parent*/, const Component::Xml::DOM_Node& /*node*/) {
  return true;
}

}  // namespace Tovi::Markup
