#pragma once

#include "Component/source/Tovi/Templates/FrameworkTemplate.h"
#include "yorb/Misc/Utf8String.h"

namespace Tovi::Controls {

// A control's template: either one built in code around its root element
// (which it owns), or one made from markup whose tree the markup front end
// builds.
class ControlTemplate : public Templates::FrameworkTemplate {
 public:
  ControlTemplate(FrameworkElement* owner, FrameworkElement* ownedRoot)
      : FrameworkTemplate(owner, OwnedRoot{ownedRoot}, Yorb::Misc::Utf8String()) {}
  ControlTemplate(FrameworkElement* owner, const Yorb::Misc::Utf8String& markupText)
      : FrameworkTemplate(owner, OwnedRoot{nullptr}, markupText) {}
  // A template around a root its owner keeps as a member: the template
  // never deletes it.
  ControlTemplate(FrameworkElement* owner, FrameworkElement& keptRoot)
      : FrameworkTemplate(owner, &keptRoot, Yorb::Misc::Utf8String()) {}
};

// A template identified by its name; its tree is built from the markup of
// that name when asked.
class DataTemplate : public Templates::FrameworkTemplate {
 public:
  DataTemplate(FrameworkElement* owner, const Yorb::Misc::Utf8String& name)
      : FrameworkTemplate(owner, name, Yorb::Misc::Utf8String()) {}
  // A template whose tree is already built around `root` (not owned).
  DataTemplate(FrameworkElement* owner, FrameworkElement* root)
      : FrameworkTemplate(owner, root, Yorb::Misc::Utf8String()) {}

  const char* GetEntryTag() const override { return "DataTemplate"; }
};

}  // namespace Tovi::Controls
