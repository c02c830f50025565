#include "Component/source/Tovi/Markup/XamlControlContainer.h"

namespace Tovi::Markup {

void XamlControlContainer::RegisterName(const Yorb::Misc::Utf8String& name, FrameworkElement* element) {
  names_[name] = element;
}

FrameworkElement* XamlControlContainer::Find(const Yorb::Misc::Utf8String& name) const {
  const auto found = names_.find(name);
  return found == names_.end() ? nullptr : found->second;
}

void XamlControlContainer::FindWindow(const Yorb::Misc::Utf8String& name, Window*& out) const {
  out = dynamic_cast<Window*>(Find(name));
}

void XamlControlContainer::FindProgressBar(const Yorb::Misc::Utf8String& name,
                                           Controls::ProgressBar*& out) const {
  out = dynamic_cast<Controls::ProgressBar*>(Find(name));
}

}  // namespace Tovi::Markup
