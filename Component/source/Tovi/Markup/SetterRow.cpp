#include "Component/source/Tovi/Markup/PropertyElementRows.h"

namespace Tovi::Markup {

// Setters in form markup are read by the style reader, which does not read
// them from here yet: a "Setter" element of a form sets nothing.
bool ReadSetter(MarkupObject& /*parent*/, const Component::Xml::DOM_Node& /*node*/) {
  return true;
}

}  // namespace Tovi::Markup
