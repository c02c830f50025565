#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "Component/source/Tovi/FrameworkElement.h"

namespace Tovi::Data::Test {

using Tovi::DependencyProperty;
using Tovi::DependencyPropertyInfo;
using Tovi::PropertyValue;
using Tovi::ValueSource;
using Yorb::Misc::Utf8String;

// An element with the properties bindings move in these tests: texts, an
// integer, the XML selection pair and its own DataContext text. It counts
// the changes per property, has a settable templated parent and answers
// resources from its own small dictionary.
class BoundElement : public Tovi::FrameworkElement {
 public:
  enum Id : std::int32_t { kText = 0, kTitle = 1, kValue = 2, kXPath = 3, kXPathNode = 4, kDataContext = 5 };

  static inline const DependencyProperty kTextProperty{"BoundElement.Text", kText, 0};
  static inline const DependencyProperty kTitleProperty{"BoundElement.Title", kTitle, 0};
  static inline const DependencyProperty kValueProperty{"BoundElement.Value", kValue, 0};
  static inline const DependencyProperty kXPathProperty{"BoundElement.XPath", kXPath, 0};
  static inline const DependencyProperty kXPathNodeProperty{"BoundElement.XPathNode", kXPathNode, 0};
  static inline const DependencyProperty kDataContextProperty{"BoundElement.DataContext", kDataContext, 0};
  static inline const DependencyProperty* const kRecords[] = {&kTextProperty,      &kTitleProperty,
                                                              &kValueProperty,     &kXPathProperty,
                                                              &kXPathNodeProperty, &kDataContextProperty};

  explicit BoundElement(const char* name = "") {
    AddPropertyData(this, GetTable());
    SetName(Utf8String(name));
  }

  static const DependencyPropertyInfo<BoundElement>& GetTable() {
    static const DependencyPropertyInfo<BoundElement> table(kRecords, &BoundElement::GetById,
                                                            &BoundElement::SetById);
    return table;
  }

  void OnPropertyChanged(const Tovi::DependencyPropertyChangedEventArgs& args) override {
    ++changes[std::string(args.property->GetShortName())];
    FrameworkElement::OnPropertyChanged(args);
  }

  Tovi::DependencyObject* GetTemplatedParent() const override {
    return templatedParent != nullptr ? templatedParent : FrameworkElement::GetTemplatedParent();
  }
  Tovi::Object* FindResource(std::string_view key) const override {
    const auto it = resources.find(std::string(key));
    return it != resources.end() ? it->second : FrameworkElement::FindResource(key);
  }

  std::string Read(std::string_view name) const {
    Utf8String out;
    return GetValueAsString(name, out) ? std::string(out.GetBuffer()) : std::string("<none>");
  }
  bool Write(std::string_view name, const char* text) {
    return SetValueFromString(name, Utf8String(text), Tovi::Local);
  }
  int Changes(const std::string& name) const {
    const auto it = changes.find(name);
    return it != changes.end() ? it->second : 0;
  }

  bool GetById(std::int32_t id, Utf8String& out) const {
    switch (id) {
      case kText:
        text.GetText(out);
        return true;
      case kTitle:
        title.GetText(out);
        return true;
      case kValue:
        value.GetText(out);
        return true;
      case kXPath:
        xpath.GetText(out);
        return true;
      case kXPathNode:
        xpathNode.GetText(out);
        return true;
      case kDataContext:
        dataContext.GetText(out);
        return true;
      default:
        return false;
    }
  }
  bool SetById(std::int32_t id, const Utf8String& input, ValueSource source) {
    switch (id) {
      case kText:
        return text.SetFromText(input, source);
      case kTitle:
        return title.SetFromText(input, source);
      case kValue:
        return value.SetFromText(input, source);
      case kXPath:
        return xpath.SetFromText(input, source);
      case kXPathNode:
        return xpathNode.SetFromText(input, source);
      case kDataContext:
        return dataContext.SetFromText(input, source);
      default:
        return false;
    }
  }

  PropertyValue<Utf8String> text{*this, kTextProperty};
  PropertyValue<Utf8String> title{*this, kTitleProperty};
  PropertyValue<std::int32_t> value{*this, kValueProperty, 0};
  PropertyValue<Utf8String> xpath{*this, kXPathProperty};
  PropertyValue<Utf8String> xpathNode{*this, kXPathNodeProperty};
  PropertyValue<Utf8String> dataContext{*this, kDataContextProperty};
  std::map<std::string, int> changes;
  Tovi::DependencyObject* templatedParent = nullptr;
  std::map<std::string, Tovi::Object*> resources;
};

}  // namespace Tovi::Data::Test
