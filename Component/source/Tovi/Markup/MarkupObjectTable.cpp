#include "Component/source/Tovi/Markup/MarkupObjectTable.h"

#include "Component/source/Tovi/Markup/MarkupObject.h"

namespace Tovi::Markup {

// Not built yet: no tag makes anything and no layout position is known.
bool MarkupObject::CreateChild(const Component::Xml::DOM_Node& /*node*/,
                               const Yorb::Misc::Utf8String& /*tag*/) {
  return true;
}

bool SetLayoutAttribute(FrameworkElement* /*element*/, const Yorb::Misc::Utf8String& /*name*/,
                        const Yorb::Misc::Utf8String& /*value*/) {
  return false;
}

}  // namespace Tovi::Markup
