#include "Application/Main/ToviInterface/CustomControl/CustomControlExtension.h"

#include <memory>

#include "Application/Main/ToviInterface/CustomControl/LabelControls.h"
#include "Application/Main/ToviInterface/CustomControl/MapScreenControl.h"
#include "Application/Main/ToviInterface/CustomControl/NumberInputBox.h"
#include "Application/Main/ToviInterface/CustomControl/TalmereSsdDataReader.h"
#include "Application/Main/ToviInterface/CustomControl/TalmereTextBox.h"
#include "Component/source/Tovi/Common.h"
#include "Component/source/Tovi/Markup/IAddChild.h"
#include "Component/source/Tovi/Markup/MarkupObject.h"
#include "Component/source/Tovi/Markup/XamlResources.h"
#include "Component/source/Xml/DOM_Node.h"

namespace Application::Main::ToviInterface::CustomControl {

using Yorb::Misc::Utf8String;

namespace {

constexpr const char* kCustomControlTag = "CustomControl";
constexpr const char* kTextBoxTag = "TextBox";
constexpr const char* kDataReaderTag = "TalmereSsdDataReader";

// The reader's markup element: the reader is made for the extension's
// context and, with a source text, reads that file as its document first.
class XamlTalmereSsdDataReader final : public Tovi::Markup::XamlResourceDictionary {
 public:
  XamlTalmereSsdDataReader(Tovi::Markup::MarkupObject& parent, Tovi::FrameworkElement* element,
                           const CustomControlContext& context)
      : XamlResourceDictionary(parent, NoText(), nullptr, &NoText(), element, nullptr), context_(context) {}

  Tovi::XmlData::ResourceDictionary* CreateDictionary(const Component::Xml::DOM_Node& node) override {
    auto* reader = new TalmereSsdDataReader(context_);
    const Component::Xml::DOM_String& source = node.GetAttribute(Utf8String("Source"));
    if (!source.IsEmpty()) {
      reader->SetSource(source.ToUtf8String(), Tovi::Local);
    }
    return reader;
  }

 private:
  // The dictionary keeps a pointer to its tag filter: a text that outlives it.
  static const Utf8String& NoText() {
    static const Utf8String text;
    return text;
  }

  CustomControlContext context_;
};

}  // namespace

CustomControlExtension::CustomControlExtension(const CustomControlContext& context) : context_(context) {
  RegisterTag(Utf8String(kCustomControlTag));
  RegisterTag(Utf8String(kTextBoxTag));
  RegisterTag(Utf8String(kDataReaderTag));
}

Tovi::FrameworkElement* CustomControlExtension::CreateControl(std::string_view type) const {
  if (type == "DateLabel") return new DateLabel(context_);
  if (type == "ClockLabel") return new ClockLabel(context_);
  if (type == "TimerLabel") return new TimerLabel(context_);
  if (type == "ConnectionLabel") return new ConnectionLabel(context_);
  if (type == "ConnectionSparkle") return new ConnectionSparkle(context_);
  if (type == "MapScreenControl") return new MapScreenControl(context_);
  if (type == NumberInputBox::kTypeName) return new NumberInputBox();
  if (type == "TextBox") return new TalmereTextBox(context_);
  return nullptr;
}

bool CustomControlExtension::CreateMarkupObject(Tovi::Markup::MarkupObject& parent,
                                                const Component::Xml::DOM_Node& node, const Utf8String& tag) {
  Tovi::FrameworkElement* element = nullptr;
  if (tag == kTextBoxTag) {
    element = new TalmereTextBox(context_);
  } else if (tag == kCustomControlTag) {
    const Component::Xml::DOM_String& type = node.GetAttribute(Utf8String("Type"));
    element = CreateControl(std::string_view(type.GetBuffer(), type.GetByteLength()));
  }
  if (element == nullptr) {
    // Another tag, or a type of no control: the element table reads it.
    return false;
  }
  Tovi::Markup::IAddChild* addChild = dynamic_cast<Tovi::Markup::IAddChild*>(element);
  Tovi::Markup::MarkupObject child(parent, element, addChild, nullptr, tag);
  child.ProcessChildren(node);
  return true;
}

bool CustomControlExtension::CreateResource(Tovi::Markup::MarkupObject& resources,
                                            const Component::Xml::DOM_Node& node,
                                            Tovi::FrameworkElement* element) {
  if (!node.GetName().Equals(Utf8String(kDataReaderTag))) {
    return false;
  }
  XamlTalmereSsdDataReader reader(resources, element, context_);
  reader.ProcessChildren(node);
  return true;
}

}  // namespace Application::Main::ToviInterface::CustomControl
