#pragma once

// The markup tags of the application's controls: every "TextBox" makes a
// `TalmereTextBox`, and a "CustomControl" makes the control its "Type"
// attribute names ("DateLabel", "ClockLabel", "TimerLabel",
// "ConnectionLabel", "ConnectionSparkle", "MapScreenControl",
// "NumberInputBox"). A
// "TalmereSsdDataReader" inside ".Resources" makes a data-sheet reader.
// The tags are registered while the extension lives.

#include <string_view>

#include "Application/Main/ToviInterface/CustomControl/CustomControlContext.h"
#include "Component/source/Tovi/Markup/MarkupExtension.h"

namespace Tovi {
class FrameworkElement;
}  // namespace Tovi

namespace Application::Main::ToviInterface::CustomControl {

class CustomControlExtension final : public Tovi::Markup::MarkupExtension {
 public:
  explicit CustomControlExtension(const CustomControlContext& context);

  bool CreateMarkupObject(Tovi::Markup::MarkupObject& parent, const Component::Xml::DOM_Node& node,
                          const Yorb::Misc::Utf8String& tag) override;
  bool CreateResource(Tovi::Markup::MarkupObject& resources, const Component::Xml::DOM_Node& node,
                      Tovi::FrameworkElement* element) override;

  // A new control of the type name, or null for a name of no control.
  Tovi::FrameworkElement* CreateControl(std::string_view type) const;

  const CustomControlContext& GetContext() const { return context_; }

 private:
  CustomControlContext context_;
};

}  // namespace Application::Main::ToviInterface::CustomControl
