#pragma once

#include "yorb/Misc/Utf8String.h"

namespace Tovi {
class UIElement;
}  // namespace Tovi

namespace Tovi::Markup {

// What an element offers the markup reader for the elements and the text
// written inside it. An element that takes nothing nested offers none.
class IAddChild {
 public:
  IAddChild() = default;
  IAddChild(const IAddChild&) = delete;
  IAddChild& operator=(const IAddChild&) = delete;
  virtual ~IAddChild() = default;

  // A nested element the receiver owns from now on: true when it took it.
  // A receiver that declines (false) attaches nothing and leaves the element
  // with whoever handed it over, who must release it.
  [[nodiscard]] virtual bool AddChild(UIElement* element) = 0;
  // A nested element the receiver shows without owning it.
  virtual void AddChildUnowned(UIElement* element) = 0;
  // Text written inside the element.
  virtual void AddText(const Yorb::Misc::Utf8String& text) = 0;
};

}  // namespace Tovi::Markup
