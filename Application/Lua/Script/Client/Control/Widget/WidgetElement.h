#pragma once

// What a widget's script methods ask of the widget's form element, one
// operation per method. A form argument of null selects the element's
// current form. FormElementWidget (FormElementWidget.h) is the form element
// itself; the tests record.

#include <cstdint>
#include <functional>

#include "Application/Lua/Script/Client/Control/Widget/PickUps.h"
#include "Application/Main/Element/PropertyProcessorInterfaces.h"
#include "yorb/Misc/Utf8String.h"

namespace Application::Lua::Script::Client::Control::Widget {

// A registered UI command: blocking (mode 0) with a priority, or a request
// (mode 1, priority 0).
struct UICommandConditionRecord {
  Yorb::Misc::Utf8String command;
  std::uint8_t mode = 0;
  std::uint8_t priority = 0;

  static constexpr std::uint8_t kBlocking = 0;
  static constexpr std::uint8_t kRequest = 1;

  // The form element carries the mode and the priority in the condition's
  // script reference: mode in the low byte, priority in the next.
  std::int32_t ToScriptReference() const { return mode | (priority << 8); }
  static std::uint8_t ModeOf(std::int32_t reference) { return static_cast<std::uint8_t>(reference & 0xFF); }
  static std::uint8_t PriorityOf(std::int32_t reference) {
    return static_cast<std::uint8_t>((reference >> 8) & 0xFF);
  }
};

class WidgetElement {
 public:
  using Text = Yorb::Misc::Utf8String;
  static constexpr std::uint32_t kNoElement = 0xC0000000u;

  virtual ~WidgetElement() = default;
  virtual void SetFilename(const Text& baseName) = 0;
  // Starts loading base name + ".form" when a base name is set and no form
  // is loaded yet; false when nothing can ever load (no base name).
  virtual bool LoadForm() = 0;
  virtual bool IsFormLoaded() const = 0;
  virtual void SetUICommandCondition(const Text& element, const UICommandConditionRecord& condition) = 0;
  virtual void SetUICommandTemplateCondition(const Text& templateName, const Text& element,
                                             const UICommandConditionRecord& condition) = 0;
  virtual std::int32_t SetProperty(const Text* form, const Text& element, const Text& property,
                                   const SetPropertyPickUpInterface& value) = 0;
  virtual void GetProperty(const Text* form, const Text& element, const Text& property,
                           Main::Element::GetPropertyProcessorInterface& processor) const = 0;
  virtual std::int32_t SendStoryboardCommand(const Text* form, const Text& element, const Text& command,
                                             const SendStoryboardCommandPickUpInterface& parameter) = 0;
  virtual void AddItem(const Text* form, const Text& container, const Text& templateName,
                       const Text& item) = 0;
  virtual void RemoveItem(const Text& item) = 0;
  virtual bool IsKeyboardFocused(const Text* form, const Text& element) const = 0;
  virtual void GetKeyboardFocusedControl(
      Main::Element::GetKeyboardFocusedControlProcessorInterface& out) const = 0;
  virtual bool SetKeyboardFocusedControl(const Text* form, const Text& element) = 0;
  virtual std::uint32_t GetParentId() const = 0;
  virtual void SetParentId(std::uint32_t parent) = 0;
  virtual std::int32_t GetChildCount() const = 0;
  // 0-based; kNoElement outside the children.
  virtual std::uint32_t GetChildId(std::int32_t position) const = 0;
};

// Finds a widget's element by the widget's index and hands it to the
// visitor for the one call; false (nothing visited) when there is none.
class WidgetElementFinder {
 public:
  virtual ~WidgetElementFinder() = default;
  virtual bool Visit(std::uint32_t id, const std::function<void(WidgetElement&)>& visitor) const = 0;
};

}  // namespace Application::Lua::Script::Client::Control::Widget
