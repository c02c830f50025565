#pragma once

#include "Component/source/Tovi/Markup/MarkupObject.h"

namespace Tovi::Templates {
class FrameworkTemplate;
}  // namespace Tovi::Templates

namespace Tovi::Markup {

// Reads one child element of a ".Triggers" section into a trigger of
// `templ`. The trigger classes sit above this library: the template loader
// hands its reader down with the look-up.
using TriggerElementReader = void (*)(MarkupObject& parent, Templates::FrameworkTemplate& templ,
                                      const Component::Xml::DOM_Node& node,
                                      const Yorb::Misc::Utf8String& tag);

// The ".Triggers" section of a template entry. Its attributes are ignored;
// each child element goes to the trigger reader. Without a template (a
// look-up that builds for nobody) or without a reader, every child is
// ignored with its subtree.
class TriggersMarkupObject final : public MarkupObject {
 public:
  TriggersMarkupObject(MarkupObject& parent, Templates::FrameworkTemplate* templ,
                       TriggerElementReader reader);

  bool SetAttribute(const Component::Xml::DOM_Node& /*node*/, const Yorb::Misc::Utf8String& /*name*/,
                    const Yorb::Misc::Utf8String& /*value*/) override {
    return true;
  }
  bool CreateChild(const Component::Xml::DOM_Node& node, const Yorb::Misc::Utf8String& tag) override;

  Templates::FrameworkTemplate* GetTemplate() const { return template_; }

 private:
  Templates::FrameworkTemplate* template_;
  TriggerElementReader reader_;
};

}  // namespace Tovi::Markup
