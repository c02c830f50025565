#include "Application/Main/ToviInterface/LogControlExtension.h"

#include "Application/Main/ToviInterface/LogControl.h"
#include "Component/source/Tovi/Markup/MarkupObject.h"

namespace Application::Main::ToviInterface {

namespace {

constexpr const char* kLogControlTag = "LogControl";

}  // namespace

LogControlExtension::LogControlExtension(Element::TalmereElementContainer& container)
    : container_(&container) {
  RegisterTag(Yorb::Misc::Utf8String(kLogControlTag));
}

LogControlExtension::LogControlExtension(LogControlServices& services) : services_(&services) {
  RegisterTag(Yorb::Misc::Utf8String(kLogControlTag));
}

bool LogControlExtension::CreateMarkupObject(::Tovi::Markup::MarkupObject& parent,
                                             const Component::Xml::DOM_Node& node,
                                             const Yorb::Misc::Utf8String& /*tag*/) {
  // The tag is registered by this extension alone, so every call is a log
  // control: the element's attributes and children are the plain markup
  // object's (the control adds no children of its own).
  LogControl* control = container_ != nullptr ? new LogControl(*container_) : new LogControl(*services_);
  ::Tovi::Markup::MarkupObject child(parent, control, nullptr, nullptr,
                                     Yorb::Misc::Utf8String(kLogControlTag));
  child.ProcessChildren(node);
  return true;
}

}  // namespace Application::Main::ToviInterface
