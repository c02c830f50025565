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

TextFont ContentLabel::GetTextFont() const {
  return TextFont{GetFontFamily(), GetFontType(), GetFontSize(), GetFontStyle(), GetFontWeight()};
}

Size ContentLabel::MeasureOverride(const Size& constraint) {
  if (GetText().GetByteLength() == 0) {
    return Control::MeasureOverride(constraint);
  }
  if (GetFontSize() == kAutomaticFontSize) {
    // The squeezed size depends on the room drawing finds, so draw again.
    InvalidateVisual();
  }
  TextLayout* layout = GetThreadTextLayout();
  return layout == nullptr ? Size{} : layout->Measure(GetText(), GetTextFont());
}

void ContentLabel::OnRender(DrawingContext& context) {
  Control::OnRender(context);
  TextLayout* layout = GetThreadTextLayout();
  if (GetText().GetByteLength() == 0 || layout == nullptr) {
    return;
  }
  float sizeArgument = static_cast<float>(GetFontSize());
  float x = 0.0f;
  if (GetFontSize() == kAutomaticFontSize) {
    const RectTemplate<float> visible = GetVisibleRect(GetLogicalParent(), false);
    const float desiredWidth = GetDesiredSize().width;
    if (desiredWidth > visible.width) {
      sizeArgument = visible.width / desiredWidth;
      x = visible.x;
    }
  }
  layout->Draw(context, GetText(), GetTextFont(), sizeArgument, Point{x, 0.0f},
               Size{kMaxTextExtent, kMaxTextExtent}, GetForeground(), GetFontEdgeColor());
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
