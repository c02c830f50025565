#pragma once

// The form elements as the support module reads and writes them: a widget
// by element id, its main form's name, values of its named controls as
// text, and whether its main window is shown.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "Application/Main/Element/SupportModule.h"

namespace Application::Main::Element {

class FormElement;

class FormElementSupportForm : public SupportForm {
 public:
  explicit FormElementSupportForm(std::uint32_t id) : id_(id) {}
  const Yorb::Misc::Utf8String& GetFormName() const override;
  // Layer 0 is the widget's main form, any other layer that form index.
  bool SetElementValue(std::int32_t layer, const Yorb::Misc::Utf8String& element,
                       const Yorb::Misc::Utf8String& property, const Yorb::Misc::Utf8String& value) override;
  bool GetElementValue(std::int32_t layer, const Yorb::Misc::Utf8String& element,
                       const Yorb::Misc::Utf8String& property, Yorb::Misc::Utf8String& out) override;
  bool IsRootShown() const override;

 private:
  FormElement* Widget() const;
  std::int32_t FormOf(const FormElement& widget, std::int32_t layer) const;

  std::uint32_t id_;
};

// Every widget by its id; an id without a form element finds nothing.
class FormElementSupportDirectory : public SupportFormDirectory {
 public:
  SupportForm* Find(std::uint32_t elementId) override;
  // The ids of the widgets that exist now, in id order.
  static std::vector<std::uint32_t> GetWidgetIds();

 private:
  std::map<std::uint32_t, std::unique_ptr<FormElementSupportForm>> forms_;
};

}  // namespace Application::Main::Element
