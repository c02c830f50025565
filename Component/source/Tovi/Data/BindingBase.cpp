#include "Component/source/Tovi/Data/BindingBase.h"

#include "Component/source/Tovi/DependencyPropertyInfo.h"
#include "Component/source/Tovi/ObjectReferences.h"

namespace Tovi::Data {

namespace {

using Yorb::Misc::Utf8String;

const DependencyPropertyInfo<BindingBase>& Table(bool (BindingBase::*getter)(std::int32_t, Utf8String&) const,
                                                 bool (BindingBase::*setter)(std::int32_t, const Utf8String&,
                                                                             ValueSource)) {
  static const DependencyProperty* const kRecords[] = {
      &BindingBase::kSourceProperty, &BindingBase::kTargetProperty, &BindingBase::kConverterProperty,
      &BindingBase::kXPathProperty};
  static const DependencyPropertyInfo<BindingBase> table(kRecords, getter, setter);
  return table;
}

}  // namespace

BindingBase::BindingBase() {
  BuildTypePath<BindingBase>("BindingBase");
  AddPropertyData(this, Table(&BindingBase::GetById, &BindingBase::SetById));
}

BindingBase::~BindingBase() {
  if (holdsReferences_) {
    ReleaseReference(source_);
    ReleaseReference(target_);
  }
}

void BindingBase::ExchangeReference(DependencyObject* previous, DependencyObject* next) {
  if (!holdsReferences_ || previous == next) {
    return;
  }
  AddReference(next);
  ReleaseReference(previous);
}

void BindingBase::SetSource(DependencyObject* source) {
  ExchangeReference(source_, source);
  source_ = source;
}

void BindingBase::SetTarget(DependencyObject* target) {
  ExchangeReference(target_, target);
  target_ = target;
}

void BindingBase::HoldReferences() {
  if (holdsReferences_) {
    return;
  }
  holdsReferences_ = true;
  AddReference(source_);
  AddReference(target_);
}

void BindingBase::SetConverterFromText(const Utf8String& nameOrReference) {
  if (!activated_) {
    pendingConverter_ = nameOrReference;
    return;
  }
  converter_ = ResolveConverter(nameOrReference);
}

void BindingBase::Activate() {
  activated_ = true;
  if (!pendingConverter_.IsEmpty()) {
    converter_ = ResolveConverter(pendingConverter_);
    pendingConverter_ = Utf8String();
  }
}

bool BindingBase::GetById(std::int32_t id, Utf8String& out) const {
  switch (id) {
    case kSource:
      FormatObjectReference(source_, out);
      return true;
    case kTarget:
      FormatObjectReference(target_, out);
      return true;
    case kConverter:
      FormatObjectReference(converter_, out);
      return true;
    case kXPath:
      out = xpath_;
      return true;
    default:
      return false;
  }
}

bool BindingBase::SetById(std::int32_t id, const Utf8String& text, ValueSource source) {
  static_cast<void>(source);
  switch (id) {
    case kSource:
      // The maps hold an attached binding under its elements: they stay.
      if (attachedElement_ != nullptr) {
        return false;
      }
      // Only a live element of the thread: a number is never taken as an
      // address.
      SetSource(ObjectFromTextAs<DependencyObject>(text.GetBuffer()));
      return true;
    case kTarget:
      if (attachedElement_ != nullptr) {
        return false;
      }
      SetTarget(ObjectFromTextAs<DependencyObject>(text.GetBuffer()));
      return true;
    case kConverter:
      SetConverterFromText(text);
      return true;
    case kXPath:
      xpath_ = text;
      return true;
    default:
      return false;
  }
}

}  // namespace Tovi::Data
