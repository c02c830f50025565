#include "Component/source/Tovi/Controls/IconControl.h"

#include "Component/source/Tovi/DrawingContext.h"
#include "Component/source/Tovi/ValueTexts.h"

namespace Tovi::Controls {

namespace {

const DependencyProperty kIconDatas{"IconControl.IconDatas", IconControl::kIconDatasId, 0};
const DependencyProperty* const kIconControlRecords[] = {&kIconDatas};

const DependencyPropertyInfo<IconControl>& IconControlTable(
    DependencyPropertyInfo<IconControl>::Getter getter, DependencyPropertyInfo<IconControl>::Setter setter) {
  static const DependencyPropertyInfo<IconControl> table(kIconControlRecords, getter, setter);
  return table;
}

}  // namespace

IconControl::IconControl() : iconDatas_(*this, kIconDatas, Yorb::Misc::Utf8String()) {
  BuildTypePath<IconControl>("IconControl");
  AddPropertyData(this, IconControlTable(&IconControl::GetOwnValue, &IconControl::SetOwnValue));
  FrameworkElement::SetStyleControlName(*this, Yorb::Misc::Utf8String("IconControl"));
  SetBaseContentSize(0.0f, 0.0f);
}

IconControl::~IconControl() = default;

void IconControl::OnPropertyChanged(const DependencyPropertyChangedEventArgs& args) {
  FrameworkElement::OnPropertyChanged(args);
  if (args.property != &kIconDatas) {
    return;
  }
  written_ = true;
  Yorb::Misc::Utf8String normal;
  ParseIntegerList(GetIconDatas().GetBuffer(), kMaxIcons, icons_, normal);
  if (!(normal == GetIconDatas())) {
    // Quietly: the normal form is the same list, nothing changed for
    // listeners.
    iconDatas_.Set(normal, Local, false);
  }
  if (HasDrawingContext()) {
    if (DrawingContext* context = GetDrawingContext()) {
      PushIcons(*context);
    }
  }
}

void IconControl::OnDrawingContextAttached(DrawingContext* context, DrawingContext* previous) {
  if (context != nullptr) {
    PushIcons(*context);
  }
  FrameworkElement::OnDrawingContextAttached(context, previous);
}

void IconControl::PushIcons(DrawingContext& context) const {
  if (written_) {
    context.SetIconData(icons_);
  }
}

bool IconControl::GetOwnValue(std::int32_t id, Yorb::Misc::Utf8String& out) const {
  if (id != kIconDatasId) {
    return false;
  }
  iconDatas_.GetText(out);
  return true;
}

bool IconControl::SetOwnValue(std::int32_t id, const Yorb::Misc::Utf8String& text, ValueSource source) {
  return id == kIconDatasId && iconDatas_.SetFromText(text, source);
}

}  // namespace Tovi::Controls
