#include "Component/source/Tovi/Controls/ContentLabel.h"

#include "Component/source/Tovi/CorePropertyRecords.h"

namespace Tovi::Controls {

ContentLabel::ContentLabel() : text_(*this, *GetContentLabelRecords()[0]) {
  BuildTypePath<ContentLabel>("ContentLabel");
  AttachClassTable(ClassTable::kContentLabel);
  SetToviStyleControlName(Yorb::Misc::Utf8String("ContentLabel"));
  SetSkinSize(Size{});
  SetFocusableValue(false, Local);
  SetIsHitTestVisible(false, Local);
  SetHorizontalAlignment(HorizontalAlignment::Left);
  SetVerticalAlignment(VerticalAlignment::Top);
}

const DependencyPropertyInfoBase& ContentLabel::BuildTable(StartupList& list, PropertyRegistry& registry) {
  return BuildClassTable<ContentLabel>(list, registry, ClassTable::kContentLabel, GetContentLabelRecords(),
                                       &ContentLabel::GetOwnValue, &ContentLabel::SetOwnValue);
}

bool ContentLabel::GetOwnValue(std::int32_t id, Yorb::Misc::Utf8String& out) const {
  if (id != kTextId) {
    return false;
  }
  text_.GetText(out);
  return true;
}

bool ContentLabel::SetOwnValue(std::int32_t id, const Yorb::Misc::Utf8String& text, ValueSource source) {
  return id == kTextId && text_.SetFromText(text, source);
}

}  // namespace Tovi::Controls
