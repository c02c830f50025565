#include "Component/source/Tovi/Controls/DefinitionBase.h"

#include "Component/source/Tovi/Controls/Grid.h"
#include "Component/source/Tovi/ThreadContext.h"

namespace Tovi::Controls {

DefinitionBase::DefinitionBase(const DependencyProperty& lengthProperty, const GridLength& length)
    : length_(*this, lengthProperty, length) {
  BuildTypePath<DefinitionBase>("DefinitionBase");
}

DefinitionBase::DefinitionBase(const DefinitionBase& other)
    : FrameworkContentElement(),
      actualSize(other.actualSize),
      maxSize(other.maxSize),
      minSize(other.minSize),
      offset(other.offset),
      length_(*this, other.GetLengthProperty(), other.GetLength()) {
  BuildTypePath<DefinitionBase>("DefinitionBase");
  if (!other.GetName().IsEmpty()) {
    SetName(other.GetName(), Local, false);
  }
  CarryPendingLength(other);
}

DefinitionBase::~DefinitionBase() = default;

DefinitionBase& DefinitionBase::operator=(const DefinitionBase& other) {
  if (this == &other) {
    return *this;
  }
  actualSize = other.actualSize;
  maxSize = other.maxSize;
  minSize = other.minSize;
  offset = other.offset;
  if (GetName() != other.GetName()) {
    SetName(other.GetName(), Local, false);
  }
  // Last, so the grid told of the change sees the copied sizes.
  length_.Set(other.GetLength(), Local);
  CarryPendingLength(other);
  return *this;
}

void DefinitionBase::CarryPendingLength(const DefinitionBase& other) {
  if ((other.length_.GetState() & kStatePendingReference) == 0 || other.IsInitialized()) {
    return;
  }
  ThreadContext* context = ThreadContext::Get();
  const Yorb::Misc::Utf8String* text =
      context != nullptr ? context->GetChangeMap().Find(&other, &other.GetLengthProperty()) : nullptr;
  if (text != nullptr) {
    const Yorb::Misc::Utf8String reference = *text;
    length_.SetFromText(reference, Local, false);
  }
}

bool DefinitionBase::SetLength(const GridLength& length) {
  if (length == GetLength()) {
    return false;
  }
  length_.Set(length, Internal);
  return true;
}

DependencyObject* DefinitionBase::GetParent() const {
  return grid_;
}

void DefinitionBase::OnPropertyChanged(const DependencyPropertyChangedEventArgs& args) {
  FrameworkContentElement::OnPropertyChanged(args);
  if (args.property == &GetLengthProperty() && grid_ != nullptr) {
    grid_->OnDefinitionChanged(*this);
  }
}

float DefinitionBase::Clamp(float value) const {
  if (value < minSize) {
    return minSize;
  }
  return value > maxSize ? maxSize : value;
}

bool DefinitionBase::GetOwnValue(std::int32_t id, Yorb::Misc::Utf8String& out) const {
  if (id != kLengthId) {
    return false;
  }
  length_.GetText(out);
  return true;
}

bool DefinitionBase::SetOwnValue(std::int32_t id, const Yorb::Misc::Utf8String& text, ValueSource source) {
  if (id != kLengthId) {
    return false;
  }
  return length_.SetFromText(text, source);
}

}  // namespace Tovi::Controls
