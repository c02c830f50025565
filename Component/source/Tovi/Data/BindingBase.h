#pragma once

#include <cstdint>

#include "Component/source/Tovi/Data/IValueConverter.h"
#include "Component/source/Tovi/DependencyObject.h"
#include "Component/source/Tovi/DependencyProperty.h"
#include "Component/source/Tovi/SharedItem.h"
#include "yorb/Misc/Utf8String.h"

namespace Tovi::Data {

// What every binding has: its source and target elements, the converter,
// the XPath applied to moved texts, the element it is attached to and the
// two property records. It is held by the binding maps of its elements (a
// shared item: an owned binding dies with its last map entry) and is a
// toolkit object, so its four properties can be written as text.
//
// Source and Target are counted in the thread's reference map from
// activation on, so their texts name them while the binding holds them.
class BindingBase : public SharedItem, public DependencyObject {
 public:
  enum Id : std::int32_t { kSource = 0, kTarget = 1, kConverter = 2, kXPath = 3 };

  static inline const DependencyProperty kSourceProperty{"BindingBase.Source", kSource, 0};
  static inline const DependencyProperty kTargetProperty{"BindingBase.Target", kTarget, 0};
  static inline const DependencyProperty kConverterProperty{"BindingBase.Converter", kConverter, 0};
  static inline const DependencyProperty kXPathProperty{"BindingBase.XPath", kXPath, 0};

  BindingBase();
  // Lets the counted references go; the maps that still hold the binding
  // forget it.
  ~BindingBase() override;

  // A binding has no place in the element tree.
  DependencyObject* GetParent() const override { return nullptr; }
  DependencyObject* GetChild(int) const override { return nullptr; }
  int GetChildrenCount() const override { return 0; }

  DependencyObject* GetSource() const { return source_; }
  void SetSource(DependencyObject* source);
  DependencyObject* GetTarget() const { return target_; }
  void SetTarget(DependencyObject* target);
  IValueConverter* GetConverter() const { return converter_; }
  void SetConverter(IValueConverter* converter) { converter_ = converter; }
  // Before activation only the name is kept; afterwards it is looked up at
  // once (a reference text, else the registry's name).
  void SetConverterFromText(const Yorb::Misc::Utf8String& nameOrReference);
  const Yorb::Misc::Utf8String& GetXPath() const { return xpath_; }
  void SetXPath(const Yorb::Misc::Utf8String& xpath) { xpath_ = xpath; }

  const DependencyProperty* GetTargetProperty() const { return targetProperty_; }
  void SetTargetProperty(const DependencyProperty* property) { targetProperty_ = property; }
  const DependencyProperty* GetSourceProperty() const { return sourceProperty_; }
  void SetSourceProperty(const DependencyProperty* property) { sourceProperty_ = property; }
  DependencyObject* GetAttachedElement() const { return attachedElement_; }
  void SetAttachedElement(DependencyObject* element) { attachedElement_ = element; }
  bool IsActivated() const { return activated_; }

  // A property of `object` changed: the binding moves the value as its
  // mode says.
  virtual void OnValueChanged(const DependencyProperty& property, const DependencyObject& object) = 0;
  // Resolves a pending converter name; derived bindings then transfer the
  // first value.
  virtual void Activate();

 protected:
  // Counts Source and Target in the reference map (once).
  void HoldReferences();

 private:
  bool GetById(std::int32_t id, Yorb::Misc::Utf8String& out) const;
  bool SetById(std::int32_t id, const Yorb::Misc::Utf8String& text, ValueSource source);
  // Moves a held count from one element to another.
  void ExchangeReference(DependencyObject* previous, DependencyObject* next);

  DependencyObject* source_ = nullptr;
  DependencyObject* target_ = nullptr;
  IValueConverter* converter_ = nullptr;
  Yorb::Misc::Utf8String xpath_;
  Yorb::Misc::Utf8String pendingConverter_;
  DependencyObject* attachedElement_ = nullptr;
  const DependencyProperty* targetProperty_ = nullptr;
  const DependencyProperty* sourceProperty_ = nullptr;
  bool activated_ = false;
  bool holdsReferences_ = false;
};

}  // namespace Tovi::Data
