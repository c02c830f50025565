#include "Component/source/Tovi/Data/Binding.h"

#include <string_view>

#include "Component/source/Tovi/Common.h"
#include "Component/source/Tovi/Data/BindingMaps.h"
#include "Component/source/Tovi/Data/TextViews.h"
#include "Component/source/Tovi/ObjectReferences.h"

namespace Tovi::Data {

namespace {

using Yorb::Misc::Utf8String;

constexpr std::string_view kXPathName = "XPath";
constexpr std::string_view kTextSelector = "text()";
constexpr char kAttributeSelector = '@';
constexpr char kRootPathMark = '/';

}  // namespace

Binding::Binding() {
  BuildTypePath<Binding>("Binding");
}

bool Binding::Enter() {
  if (depth_ < kMaxUpdateDepth) {
    ++depth_;
    return true;
  }
  ReportDebug(__FILE__, __LINE__, "Tovi", __func__, "binding updates do not settle; the update stops");
  return false;
}

bool Binding::Leave() {
  --depth_;
  if (depth_ == 0 && deleteAfterUpdate_) {
    delete this;
    return false;
  }
  return true;
}

void Binding::LeaveContainer(SharedItemContainerBase& container) {
  const bool owned = (GetFlags() & kFlagOwned) != 0;
  if (depth_ > 0 && owned && GetHolderCount() == 1) {
    SetOwned(false);
    SharedItem::LeaveContainer(container);
    deleteAfterUpdate_ = true;
    return;
  }
  SharedItem::LeaveContainer(container);
}

std::string_view Binding::TargetName() const {
  const DependencyObject* attached = GetAttachedElement();
  if (attached != nullptr && attached->IsAttachedHolder()) {
    return GetTargetProperty()->name;
  }
  return GetTargetProperty()->GetShortName();
}

void Binding::OnValueChanged(const DependencyProperty& property, const DependencyObject& object) {
  if (GetSource() == nullptr || GetTarget() == nullptr || GetTargetProperty() == nullptr ||
      GetSourceProperty() == nullptr) {
    return;
  }
  const bool fromSource = &object == GetSource() && &property == GetSourceProperty();
  // An attached value changes on its holder, which the binding is attached
  // to for its element.
  const bool fromTarget =
      (&object == GetTarget() || &object == GetAttachedElement()) && &property == GetTargetProperty();
  switch (mode_) {
    case BindingMode::kDefault:
    case BindingMode::kTwoWay:
      if (fromSource) {
        UpdateTarget();
      } else if (fromTarget) {
        UpdateSource();
      }
      break;
    case BindingMode::kOneWay:
      if (fromSource) {
        UpdateTarget();
      }
      break;
    case BindingMode::kOneWayToSource:
      if (fromTarget) {
        UpdateSource();
      }
      break;
  }
}

void Binding::Activate() {
  BindingBase::Activate();
  if (GetSource() == nullptr || GetTarget() == nullptr || GetTargetProperty() == nullptr) {
    return;
  }
  HoldReferences();
  if (mode_ == BindingMode::kOneWayToSource) {
    UpdateSource();
  } else {
    UpdateTarget();
  }
}

void Binding::UpdateTarget() {
  DependencyObject* source = GetSource();
  DependencyObject* target = GetTarget();
  const DependencyProperty* targetProperty = GetTargetProperty();
  if (source == nullptr || target == nullptr || targetProperty == nullptr || !Enter()) {
    return;
  }
  const std::string_view targetName = TargetName();
  const DependencyProperty* sourceProperty = GetSourceProperty();
  if (sourceProperty == nullptr) {
    // A binding to the whole source element passes the element itself.
    Utf8String reference;
    FormatObjectReference(source, reference);
    target->SetValueFromString(targetName, reference, Local);
    Leave();
    return;
  }
  Utf8String value;
  const std::string_view sourceName = sourceProperty->GetShortName();
  const bool read = GetConverter() != nullptr
                        ? GetConverter()->Convert(*source, TextOf(sourceName), converterParameter, value)
                        : source->GetValueAsString(sourceName, value, kReadOwn);
  if (!read) {
    Leave();
    return;
  }
  const std::string_view xpath = ViewOf(GetXPath());
  if (!xpath.empty()) {
    if (xpath.front() == kRootPathMark) {
      // A root path moves a value only while the source selects the same
      // path.
      Utf8String own;
      if (!source->GetValueAsString(kXPathName, own, kReadOwn) || ViewOf(own) != xpath) {
        Leave();
        return;
      }
    } else if (const XmlElementTexts* texts = BindingMaps::GetXmlElementTexts()) {
      Utf8String selected;
      if (xpath.front() == kAttributeSelector) {
        if (texts->ReadAttribute(value, xpath.substr(1), selected)) {
          value = selected;
        }
      } else if (xpath == kTextSelector) {
        if (texts->ReadText(value, selected)) {
          value = selected;
        }
      }
    }
  }
  target->SetValueFromString(targetName, value, Local);
  Leave();
}

void Binding::UpdateSource() {
  DependencyObject* source = GetSource();
  DependencyObject* target = GetTarget();
  const DependencyProperty* targetProperty = GetTargetProperty();
  const DependencyProperty* sourceProperty = GetSourceProperty();
  if (source == nullptr || target == nullptr || targetProperty == nullptr || sourceProperty == nullptr ||
      !Enter()) {
    return;
  }
  const std::string_view targetName = TargetName();
  Utf8String value = backConverterParameter;
  const bool read = GetConverter() != nullptr ? GetConverter()->ConvertBack(*target, TextOf(targetName),
                                                                            backConverterParameter, value)
                                              : target->GetValueAsString(targetName, value, kReadOwn);
  if (read) {
    source->SetValueFromString(sourceProperty->GetShortName(), value, Local);
  }
  Leave();
}

}  // namespace Tovi::Data
