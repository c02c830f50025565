#include "Application/Main/Element/FormSupport.h"

#include "Application/Main/Element/FormElement.h"
#include "Component/source/Tovi/FrameworkElement.h"
#include "Component/source/Tovi/Markup/XamlControlContainer.h"

namespace Application::Main::Element {

namespace {

const Yorb::Misc::Utf8String& NoName() {
  static const Yorb::Misc::Utf8String empty;
  return empty;
}

}  // namespace

FormElement* FormElementSupportForm::Widget() const {
  return FormElement::FindWidget(id_);
}

std::int32_t FormElementSupportForm::FormOf(const FormElement& widget, std::int32_t layer) const {
  return layer == 0 ? widget.GetMainFormIndex() : layer;
}

const Yorb::Misc::Utf8String& FormElementSupportForm::GetFormName() const {
  const FormElement* widget = Widget();
  return widget != nullptr ? widget->GetMainFormName() : NoName();
}

bool FormElementSupportForm::SetElementValue(std::int32_t layer, const Yorb::Misc::Utf8String& element,
                                             const Yorb::Misc::Utf8String& property,
                                             const Yorb::Misc::Utf8String& value) {
  FormElement* widget = Widget();
  if (widget == nullptr || !widget->HasControl(element, FormOf(*widget, layer))) return false;
  widget->SetProperty(element, property, value, FormOf(*widget, layer));
  return true;
}

bool FormElementSupportForm::GetElementValue(std::int32_t layer, const Yorb::Misc::Utf8String& element,
                                             const Yorb::Misc::Utf8String& property,
                                             Yorb::Misc::Utf8String& out) {
  FormElement* widget = Widget();
  if (widget == nullptr || !widget->HasControl(element, FormOf(*widget, layer))) return false;
  out = widget->GetProperty(element, property, FormOf(*widget, layer));
  return true;
}

bool FormElementSupportForm::IsRootShown() const {
  const FormElement* widget = Widget();
  if (widget == nullptr) return false;
  const Tovi::Markup::XamlControlContainer* form = widget->GetForm(widget->GetMainFormIndex());
  return form != nullptr && form->GetRootWindow() != nullptr && form->GetRootWindow()->IsVisible();
}

SupportForm* FormElementSupportDirectory::Find(std::uint32_t elementId) {
  if (FormElement::FindWidget(elementId) == nullptr) {
    forms_.erase(elementId);
    return nullptr;
  }
  auto& form = forms_[elementId];
  if (form == nullptr) form = std::make_unique<FormElementSupportForm>(elementId);
  return form.get();
}

std::vector<std::uint32_t> FormElementSupportDirectory::GetWidgetIds() {
  return FormElement::GetWidgetIds();
}

}  // namespace Application::Main::Element
