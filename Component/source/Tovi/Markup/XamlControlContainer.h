#pragma once

#include <map>

#include "Component/source/Tovi/Controls/ProgressBar.h"
#include "Component/source/Tovi/FrameworkElement.h"
#include "Component/source/Tovi/ToviWindow.h"
#include "yorb/Misc/Utf8String.h"

namespace Tovi::Markup {

// The objects made from one markup text and the table of its named
// elements. The table is ordered byte-wise (Utf8String::IsLess), so names
// that differ only in letter case are different names. The container does
// not own the elements it names here.
class XamlControlContainer {
 public:
  XamlControlContainer() = default;
  XamlControlContainer(const XamlControlContainer&) = delete;
  XamlControlContainer& operator=(const XamlControlContainer&) = delete;
  virtual ~XamlControlContainer() = default;

  // Names an element; a name given again names the new element.
  void RegisterName(const Yorb::Misc::Utf8String& name, FrameworkElement* element);

  // out = the element of that exact name when it is a window (or of a class
  // derived from one), else null; null when the name is not registered.
  void FindWindow(const Yorb::Misc::Utf8String& name, Window*& out) const;
  // The same for progress bars.
  void FindProgressBar(const Yorb::Misc::Utf8String& name, Controls::ProgressBar*& out) const;

 private:
  struct ByteOrder {
    bool operator()(const Yorb::Misc::Utf8String& a, const Yorb::Misc::Utf8String& b) const {
      return a.IsLess(b);
    }
  };

  FrameworkElement* Find(const Yorb::Misc::Utf8String& name) const;

  std::map<Yorb::Misc::Utf8String, FrameworkElement*, ByteOrder> names_;
};

}  // namespace Tovi::Markup
