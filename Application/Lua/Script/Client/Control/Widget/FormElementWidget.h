#pragma once

// The widget element operations on the main thread's form element.

#include "Application/Lua/Script/Client/Control/Widget/WidgetElement.h"

namespace Application::Main::Element {
class FormElement;
}  // namespace Application::Main::Element

namespace Application::Lua::Script::Client::Control::Widget {

class FormElementWidget final : public WidgetElement {
 public:
  explicit FormElementWidget(Main::Element::FormElement& element) : element_(element) {}

  void SetFilename(const Text& baseName) override;
  bool LoadForm() override;
  bool IsFormLoaded() const override;
  void SetUICommandCondition(const Text& element, const UICommandConditionRecord& condition) override;
  void SetUICommandTemplateCondition(const Text& templateName, const Text& element,
                                     const UICommandConditionRecord& condition) override;
  std::int32_t SetProperty(const Text* form, const Text& element, const Text& property,
                           const SetPropertyPickUpInterface& value) override;
  void GetProperty(const Text* form, const Text& element, const Text& property,
                   Main::Element::GetPropertyProcessorInterface& processor) const override;
  std::int32_t SendStoryboardCommand(const Text* form, const Text& element, const Text& command,
                                     const SendStoryboardCommandPickUpInterface& parameter) override;
  void AddItem(const Text* form, const Text& container, const Text& templateName, const Text& item) override;
  void RemoveItem(const Text& item) override;
  bool IsKeyboardFocused(const Text* form, const Text& element) const override;
  void GetKeyboardFocusedControl(
      Main::Element::GetKeyboardFocusedControlProcessorInterface& out) const override;
  bool SetKeyboardFocusedControl(const Text* form, const Text& element) override;
  std::uint32_t GetParentId() const override;
  void SetParentId(std::uint32_t parent) override;
  std::int32_t GetChildCount() const override;
  std::uint32_t GetChildId(std::int32_t position) const override;

 private:
  Main::Element::FormElement& element_;
};

// Finds the form element of a widget through the form elements' registry.
class FormElementFinder final : public WidgetElementFinder {
 public:
  bool Visit(std::uint32_t id, const std::function<void(WidgetElement&)>& visitor) const override;
};

}  // namespace Application::Lua::Script::Client::Control::Widget
