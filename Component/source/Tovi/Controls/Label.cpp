#include "Component/source/Tovi/Controls/Label.h"

namespace Tovi::Controls {

namespace {

const DependencyProperty kTarget{"Label.Target", Label::kTargetId, 0};
const DependencyProperty* const kLabelRecords[] = {&kTarget};

const DependencyPropertyInfo<Label>& LabelTable(DependencyPropertyInfo<Label>::Getter getter,
                                                DependencyPropertyInfo<Label>::Setter setter) {
  static const DependencyPropertyInfo<Label> table(kLabelRecords, getter, setter);
  return table;
}

}  // namespace

Label::Label() : target_(*this, kTarget) {
  BuildTypePath<Label>("Label");
  AddPropertyData(this, LabelTable(&Label::GetOwnValue, &Label::SetOwnValue));
  SetStyleControlName(*this, Yorb::Misc::Utf8String("Label"));
  SetIsTabStop(false, Local, true);
}

Label::~Label() = default;

bool Label::GetOwnValue(std::int32_t id, Yorb::Misc::Utf8String& out) const {
  if (id != kTargetId) {
    return false;
  }
  target_.GetText(out);
  return true;
}

bool Label::SetOwnValue(std::int32_t id, const Yorb::Misc::Utf8String& text, ValueSource source) {
  if (id != kTargetId) {
    return false;
  }
  return target_.SetFromText(text, source);
}

}  // namespace Tovi::Controls
