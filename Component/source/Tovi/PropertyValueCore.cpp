#include "Component/source/Tovi/PropertyValueCore.h"

#include "Component/source/Tovi/DependencyObject.h"
#include "Component/source/Tovi/ValueTypeKind.h"

namespace Tovi {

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

void PropertyValueCore::ForgetPendingReference() {
  owner_.DropPendingReference(*property_);
  state_ &= static_cast<std::uint8_t>(~kStatePendingReference);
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
