#pragma once

#include "Component/source/Tovi/Markup/MarkupObject.h"
#include "Component/source/Tovi/Markup/TriggersMarkupObject.h"
#include "yorb/Misc/Utf8String.h"

namespace Tovi::Templates {
class FrameworkTemplate;
}  // namespace Tovi::Templates

namespace Tovi::XmlData {
class ResourceDictionary;
}  // namespace Tovi::XmlData

namespace Tovi::Markup {

// One ControlTemplate, DataTemplate or Style entry of a dictionary read for
// a template look-up: the entry's attributes decide whether it is the one
// asked for (EndAttributes), and its content is built into the look-up's
// container; its first element is the root of the template's tree.
class XamlFrameworkTemplate : public MarkupObject {
 public:
  // `wantedKey` and `wantedType` belong to the requester; an empty wanted
  // type is filled with the entry's TargetType. `readTriggers` reads the
  // entry's ".Triggers" into `templ` (none: they are skipped).
  XamlFrameworkTemplate(MarkupObject& dictionaryMarkup, const Yorb::Misc::Utf8String* wantedKey,
                        Yorb::Misc::Utf8String* wantedType, Templates::FrameworkTemplate* templ,
                        TriggerElementReader readTriggers = nullptr);

  bool SetAttribute(const Component::Xml::DOM_Node& node, const Yorb::Misc::Utf8String& name,
                    const Yorb::Misc::Utf8String& value) override;
  // False (the content is skipped) unless the key and type fit the request.
  bool EndAttributes() override;
  bool CreateChild(const Component::Xml::DOM_Node& node, const Yorb::Misc::Utf8String& tag) override;

  const Yorb::Misc::Utf8String& GetKey() const { return key_; }
  const Yorb::Misc::Utf8String& GetTargetType() const { return targetType_; }
  // The template that receives the entry's triggers.
  Templates::FrameworkTemplate* GetTemplate() const { return template_; }

 private:
  Yorb::Misc::Utf8String key_;
  const Yorb::Misc::Utf8String* wantedKey_;
  Yorb::Misc::Utf8String targetType_;
  Yorb::Misc::Utf8String* wantedType_;
  Templates::FrameworkTemplate* template_;
  TriggerElementReader readTriggers_;
};

// ".Template" of a control: a StaticResource child names the template.
class XamlTemplate : public MarkupObject {
 public:
  // `typeName` is the enclosing markup object's name (the control's tag).
  XamlTemplate(MarkupObject& parent, FrameworkElement* control, const Yorb::Misc::Utf8String* typeName);

  bool CreateChild(const Component::Xml::DOM_Node& node, const Yorb::Misc::Utf8String& tag) override;
  bool SetAttribute(const Component::Xml::DOM_Node& /*node*/, const Yorb::Misc::Utf8String& /*name*/,
                    const Yorb::Misc::Utf8String& /*value*/) override {
    return true;
  }

 private:
  FrameworkElement* control_;
  const Yorb::Misc::Utf8String* typeName_;
};

// A template look-up: finds the dictionary (of the markup's elements and
// their logical ancestors) whose document holds an entry of `tag` with the
// key, and builds that entry for the control (Resolve). As a StaticResource
// element, its ResourceKey gives the control its Template.
class XamlStaticResource : public MarkupObject {
 public:
  XamlStaticResource(MarkupObject& parent, FrameworkElement* control, const Yorb::Misc::Utf8String& key,
                     const Yorb::Misc::Utf8String& type, const Yorb::Misc::Utf8String& tag,
                     Templates::FrameworkTemplate* templ, TriggerElementReader readTriggers = nullptr);

  bool SetAttribute(const Component::Xml::DOM_Node& node, const Yorb::Misc::Utf8String& name,
                    const Yorb::Misc::Utf8String& value) override;
  bool CreateChild(const Component::Xml::DOM_Node& node, const Yorb::Misc::Utf8String& tag) override;

  // Finds the dictionary and walks its document with this object; false
  // (nothing built) when no dictionary holds the entry.
  bool Resolve();
  // The first dictionary, in search order from `startMarkup`, whose
  // document holds an entry of this look-up's tag with `key` (compared
  // byte for byte); `outType` takes that entry's TargetType when it has
  // one. Null when none does.
  XmlData::ResourceDictionary* FindResourceDictionary(MarkupObject& startMarkup,
                                                      const Yorb::Misc::Utf8String& key,
                                                      Yorb::Misc::Utf8String& outType);

  const Yorb::Misc::Utf8String& GetKey() const { return key_; }
  const Yorb::Misc::Utf8String& GetType() const { return type_; }

 private:
  Yorb::Misc::Utf8String key_;
  Yorb::Misc::Utf8String type_;
  Yorb::Misc::Utf8String tag_;
  FrameworkElement* control_;
  Templates::FrameworkTemplate* template_;
  TriggerElementReader readTriggers_;
};

// The root of one template look-up: its element is the templated control.
// Its end resolves the command targets it can and keeps the others for a
// later form; the control is forgotten before that.
class TemplateMarkupObject : public MarkupObject {
 public:
  TemplateMarkupObject(XamlReader* reader, XamlControlContainer& container,
                       FrameworkElement* templatedControl);
  ~TemplateMarkupObject() override;
};

}  // namespace Tovi::Markup
