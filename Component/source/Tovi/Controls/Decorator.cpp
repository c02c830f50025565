#include "Component/source/Tovi/Controls/Decorator.h"

#include <algorithm>
#include <vector>

#include "Component/source/Tovi/Controls/ChildLayout.h"
#include "Component/source/Tovi/ObjectReferences.h"

namespace Tovi::Controls {

namespace {

const DependencyProperty kChild{"Decorator.Child", Decorator::kChildId, 0};
const DependencyProperty* const kDecoratorRecords[] = {&kChild};

const DependencyPropertyInfo<Decorator>& DecoratorTable(DependencyPropertyInfo<Decorator>::Getter getter,
                                                        DependencyPropertyInfo<Decorator>::Setter setter) {
  static const DependencyPropertyInfo<Decorator> table(kDecoratorRecords, getter, setter);
  return table;
}

}  // namespace

Decorator::Decorator() {
  BuildTypePath<Decorator>("Decorator");
  AddPropertyData(this, DecoratorTable(&Decorator::GetOwnValue, &Decorator::SetOwnValue));
  SetToviStyleControlName(Yorb::Misc::Utf8String("Decorator"));
  SetFocusableValue(false, Local);
  SetIsHitTestVisible(false, Local);
}

Decorator::~Decorator() {
  Release();
}

void Decorator::Release() {
  FrameworkElement* old = child_;
  const bool owned = owned_;
  child_ = nullptr;
  owned_ = false;
  if (!DetachChild(old)) {
    return;
  }
  ReleaseReference(old);
  if (owned) {
    delete old;
  }
}

void Decorator::SetChild(FrameworkElement* child, bool owned) {
  if (child == child_) {
    owned_ = child != nullptr && owned;
    return;
  }
  Release();
  child_ = child;
  owned_ = child != nullptr && owned;
  if (child != nullptr) {
    // Counted, so the child's pointer text names it while it is shown.
    AddReference(child);
    AddVisualChild(*child);
    AddLogicalChild(*child);
  }
  InvalidateMeasure();
}

Size Decorator::MeasureOverride(const Size& constraint) {
  const LogicalChildList& children = GetLogicalChildVector();
  if (child_ == nullptr || children.size() != 1 || children.front() != child_) {
    return FrameworkElement::MeasureOverride(constraint);
  }
  Size desired = GetSkinContentSize();
  MeasureChild(*child_, constraint);
  const Size& childSize = child_->GetDesiredSize();
  desired.width = std::max(desired.width, childSize.width);
  desired.height = std::max(desired.height, childSize.height);
  return desired;
}

bool Decorator::AddChild(UIElement* element) {
  auto* child = dynamic_cast<FrameworkElement*>(element);
  if (child == nullptr) {
    return false;
  }
  SetChild(child, true);
  return true;
}

void Decorator::AddChildUnowned(UIElement* element) {
  if (auto* child = dynamic_cast<FrameworkElement*>(element)) {
    SetChild(child, false);
  }
}

bool Decorator::GetOwnValue(std::int32_t id, Yorb::Misc::Utf8String& out) const {
  if (id != kChildId) {
    return false;
  }
  FormatObjectReference(child_, out);
  return true;
}

bool Decorator::SetOwnValue(std::int32_t id, const Yorb::Misc::Utf8String& text, ValueSource source) {
  static_cast<void>(source);
  if (id != kChildId) {
    return false;
  }
  // Only an object the thread has registered is taken, and only an element.
  if (text.GetByteLength() == 0) {
    SetChild(nullptr, false);
    return true;
  }
  auto* child = dynamic_cast<FrameworkElement*>(ObjectFromText(text.GetBuffer()));
  if (child == nullptr) {
    return false;
  }
  SetChild(child, true);
  return true;
}

}  // namespace Tovi::Controls
