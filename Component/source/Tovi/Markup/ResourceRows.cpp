#include "Component/source/Tovi/Markup/PropertyElementRows.h"

#include "Component/source/Tovi/Markup/MarkupObject.h"
#include "Component/source/Tovi/Markup/XamlResources.h"
#include "Component/source/Tovi/Markup/XamlTemplates.h"

namespace Tovi::Markup {

bool ReadResources(MarkupObject& parent, const Component::Xml::DOM_Node& node) {
  XamlResources resources(parent, parent.GetElement());
  resources.ProcessChildren(node);
  return true;
}

bool ReadTemplate(MarkupObject& parent, const Component::Xml::DOM_Node& node) {
  XamlTemplate templ(parent, parent.GetElement(), &parent.GetName());
  templ.ProcessChildren(node);
  return true;
}

}  // namespace Tovi::Markup
