#include "Component/source/Tovi/Markup/TriggersMarkupObject.h"

namespace Tovi::Markup {

TriggersMarkupObject::TriggersMarkupObject(MarkupObject& parent, Templates::FrameworkTemplate* templ,
                                           TriggerElementReader reader)
    : MarkupObject(parent, nullptr, nullptr, nullptr, Yorb::Misc::Utf8String()),
      template_(templ),
      reader_(reader) {}

bool TriggersMarkupObject::CreateChild(const Component::Xml::DOM_Node& node,
                                       const Yorb::Misc::Utf8String& tag) {
  if (template_ != nullptr && reader_ != nullptr) {
    reader_(*this, *template_, node, tag);
  }
  return true;
}

}  // namespace Tovi::Markup
