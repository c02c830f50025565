#include "Component/source/Tovi/PropertyValueCore.h"

#include "Component/source/Tovi/DependencyObject.h"
#include "Component/source/Tovi/ValueTypeKind.h"

namespace Tovi {

bool AdmitWrite(std::uint8_t& state, ValueSource source) {
  if (source == Local) {
    if ((state & kStateReadOnly) != 0) {
      return false;
    }
    state &= static_cast<std::uint8_t>(~kStateInherited);
    return true;
  }
  if (source == Inherited && (state & kStateReadOnly) == 0 && (state & kStateInherited) == 0) {
    return false;
  }
  return true;
}

std::uint8_t InitialValueState(const DependencyProperty& property, bool readOnly) {
  std::uint8_t state = 0;
  if ((property.flags & MetaInheritable) != 0) {
    state |= kStateInherited;
  }
  if (readOnly) {
    state |= kStateReadOnly;
  }
  return state;
}

void RecordValueType(const DependencyProperty& property, const char* typeName) {
  // Every value of a property has the same type, so racing first uses store
  // the same values.
  if (property.valueTypeName.load(std::memory_order_acquire) == nullptr) {
    property.typeKind.store(GetValueTypeKind(typeName), std::memory_order_relaxed);
    property.valueTypeName.store(typeName, std::memory_order_release);
  }
}

PropertyValueCore::PropertyValueCore(DependencyObject& owner, const DependencyProperty& property,
                                     const char* typeName, bool readOnly)
    : owner_(owner), property_(&property), state_(InitialValueState(property, readOnly)) {
  RecordValueType(property, typeName);
}

PropertyValueCore::TextStep PropertyValueCore::ResolveText(const Yorb::Misc::Utf8String& text,
                                                           Yorb::Misc::Utf8String& resolved) {
  const bool pending = (state_ & kStatePendingReference) != 0;
  if (!pending && text.GetByteAt(0) != '@') {
    resolved = text;
    return TextStep::kGoOn;
  }
  std::optional<Yorb::Misc::Utf8String> result = owner_.ResolveResourceReference(text, *property_, pending);
  if (!result) {
    state_ |= kStatePendingReference;
    return TextStep::kPending;
  }
  state_ &= static_cast<std::uint8_t>(~kStatePendingReference);
  resolved = std::move(*result);
  return TextStep::kGoOn;
}

void PropertyValueCore::DropPending() {
  if ((state_ & kStatePendingReference) != 0) {
    owner_.DropPendingReference(*property_);
    state_ &= static_cast<std::uint8_t>(~kStatePendingReference);
  }
}

bool PropertyValueCore::Admit(ValueSource source) {
  return AdmitWrite(state_, source);
}

void PropertyValueCore::Changed(bool notify) {
  state_ |= kStateModified;
  if (notify) {
    RaiseChanged();
  }
}

void PropertyValueCore::RaiseChanged() {
  DependencyPropertyChangedEventArgs args;
  args.property = property_;
  args.flags = owner_.GetEffectiveFlags(*property_);
  args.inherited = (state_ & kStateInherited) != 0;
  args.propagate = true;
  owner_.OnPropertyChanged(args);
}

}  // namespace Tovi
