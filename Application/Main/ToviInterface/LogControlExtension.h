#pragma once

// The markup tag of the message log's control: every "LogControl" element
// of a form becomes a `LogControl`, its attributes applied to it. The tag
// is registered while the extension lives.

#include "Component/source/Tovi/Markup/MarkupExtension.h"

namespace Application::Main::Element {
class TalmereElementContainer;
}  // namespace Application::Main::Element

namespace Application::Main::ToviInterface {

class LogControlServices;

class LogControlExtension final : public ::Tovi::Markup::MarkupExtension {
 public:
  // Controls over the container's log (the container outlives them).
  explicit LogControlExtension(Element::TalmereElementContainer& container);
  // Controls over services the caller keeps alive while they live.
  explicit LogControlExtension(LogControlServices& services);

  bool CreateMarkupObject(::Tovi::Markup::MarkupObject& parent, const Component::Xml::DOM_Node& node,
                          const Yorb::Misc::Utf8String& tag) override;

 private:
  Element::TalmereElementContainer* container_ = nullptr;
  LogControlServices* services_ = nullptr;
};

}  // namespace Application::Main::ToviInterface
