#include "Application/Lua/Script/Client/Control/Widget/FormElementWidget.h"

#include "Application/Main/Element/FormElement.h"

namespace Application::Lua::Script::Client::Control::Widget {

namespace {

using Text = WidgetElement::Text;

// The element's form-name entry points take the empty name for the current
// form.
Text FormNameOf(const Text* form) {
  return form != nullptr ? *form : Text();
}

Main::Element::UICommandCondition ToCondition(const UICommandConditionRecord& condition) {
  Main::Element::UICommandCondition out;
  out.commandName = condition.command;
  out.scriptReference = condition.ToScriptReference();
  return out;
}

}  // namespace

void FormElementWidget::SetFilename(const Text& baseName) {
  element_.SetFilename(baseName);
}

bool FormElementWidget::LoadForm() {
  if (IsFormLoaded()) return true;
  if (element_.GetFilename().IsEmpty()) return false;
  element_.LoadForm();
  return true;
}

bool FormElementWidget::IsFormLoaded() const {
  const std::int32_t main = element_.GetMainFormIndex();
  return main >= 0 && element_.HasForm(main);
}

void FormElementWidget::SetUICommandCondition(const Text& element,
                                              const UICommandConditionRecord& condition) {
  element_.SetUICommandCondition(element, ToCondition(condition));
}

void FormElementWidget::SetUICommandTemplateCondition(const Text& templateName, const Text& element,
                                                      const UICommandConditionRecord& condition) {
  element_.SetUICommandTemplateCondition(templateName, element, ToCondition(condition));
}

std::int32_t FormElementWidget::SetProperty(const Text* form, const Text& element, const Text& property,
                                            const SetPropertyPickUpInterface& value) {
  return element_.SetPropertyFromScript(
      form, element, property, [&value](SetPropertyProcessorInterface& p) { return value.PickUp(p); });
}

void FormElementWidget::GetProperty(const Text* form, const Text& element, const Text& property,
                                    Main::Element::GetPropertyProcessorInterface& processor) const {
  element_.ReadProperty(FormNameOf(form), element, property, processor);
}

std::int32_t FormElementWidget::SendStoryboardCommand(const Text* form, const Text& element,
                                                      const Text& command,
                                                      const SendStoryboardCommandPickUpInterface& parameter) {
  return element_.SendStoryboardCommandFromScript(
      form, element, command,
      [&parameter](SendStoryboardCommandProcessorInterface& p) { return parameter.PickUp(p); });
}

void FormElementWidget::AddItem(const Text* form, const Text& container, const Text& templateName,
                                const Text& item) {
  element_.AddItem(FormNameOf(form), container, templateName, item);
}

void FormElementWidget::RemoveItem(const Text& item) {
  element_.RemoveItem(item);
}

bool FormElementWidget::IsKeyboardFocused(const Text* form, const Text& element) const {
  return element_.IsKeyboardFocused(FormNameOf(form), element);
}

void FormElementWidget::GetKeyboardFocusedControl(
    Main::Element::GetKeyboardFocusedControlProcessorInterface& out) const {
  element_.GetKeyboardFocusedControl(out);
}

bool FormElementWidget::SetKeyboardFocusedControl(const Text* form, const Text& element) {
  element_.SetKeyboardFocus(FormNameOf(form), element);
  return element_.IsKeyboardFocused(FormNameOf(form), element);
}

std::uint32_t FormElementWidget::GetParentId() const {
  return element_.GetParentId();
}

void FormElementWidget::SetParentId(std::uint32_t parent) {
  element_.SetParentWidget(parent);
}

std::int32_t FormElementWidget::GetChildCount() const {
  return element_.GetChildCount();
}

std::uint32_t FormElementWidget::GetChildId(std::int32_t position) const {
  if (position < 0 || position >= element_.GetChildCount()) return kNoElement;
  return element_.GetChildId(position);
}

bool FormElementFinder::Visit(std::uint32_t id, const std::function<void(WidgetElement&)>& visitor) const {
  Main::Element::FormElement* element = Main::Element::FormElement::FindWidget(id);
  if (element == nullptr) return false;
  FormElementWidget widget(*element);
  visitor(widget);
  return true;
}

}  // namespace Application::Lua::Script::Client::Control::Widget
