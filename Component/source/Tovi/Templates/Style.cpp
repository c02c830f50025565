#include "Component/source/Tovi/Templates/Style.h"

namespace Tovi::Templates {

Style::Style(FrameworkElement* owner, const Yorb::Misc::Utf8String& resourceName,
             const Yorb::Misc::Utf8String& markupText)
    : FrameworkTemplate(owner, resourceName, markupText),
      toviIsAutoSetSkin_(*this, *GetStyleRecords()[kToviIsAutoSetSkinId], true) {
  BuildTypePath<Style>("Style");
  AttachClassTable(ClassTable::kStyle);
}

Style::~Style() = default;

DependencyObject* Style::Make(FrameworkElement& owner, const Yorb::Misc::Utf8String& name) {
  auto* style = new Style(&owner, name);
  style->SetName(name, Local, false);
  // An owner still being read from markup has not joined its tree: a
  // look-up now would run inside the walk that made it and miss the
  // ancestors' dictionaries.
  if (owner.IsInitialized()) {
    style->ApplyMarkup(owner);
  }
  return style;
}

void Style::ApplyMarkup(FrameworkElement& owner) {
  if (IsBuildTried() || GetOwner() != &owner) {
    return;
  }
  if (TemplateLoader* loader = TemplateLoader::GetDefault()) {
    BuildTree(0, *loader);
  }
}

bool Style::EvaluateTriggers(FrameworkElement& element, RoutedEventArgs& args) {
  return Templates::EvaluateTriggers(GetTriggers(), element, args);
}

const DependencyPropertyInfoBase& Style::BuildTable(StartupList& list, PropertyRegistry& registry) {
  return BuildClassTable<Style>(list, registry, ClassTable::kStyle, GetStyleRecords(), &Style::GetOwnValue,
                                &Style::SetOwnValue);
}

bool Style::GetOwnValue(std::int32_t id, Yorb::Misc::Utf8String& out) const {
  if (id != kToviIsAutoSetSkinId) {
    return false;
  }
  toviIsAutoSetSkin_.GetText(out);
  return true;
}

bool Style::SetOwnValue(std::int32_t id, const Yorb::Misc::Utf8String& text, ValueSource source) {
  return id == kToviIsAutoSetSkinId && toviIsAutoSetSkin_.SetFromText(text, source);
}

ScopedStyleMaker::ScopedStyleMaker() : previous_(SetStyleMaker(&Style::Make)) {}

ScopedStyleMaker::~ScopedStyleMaker() {
  SetStyleMaker(previous_);
}

}  // namespace Tovi::Templates
