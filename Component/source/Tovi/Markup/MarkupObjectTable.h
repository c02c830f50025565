#pragma once

#include <cstdint>
#include <memory>

#include "Component/source/Tovi/Markup/MarkupObject.h"
#include "yorb/Misc/Utf8String.h"

namespace Tovi {
class FrameworkElement;
}  // namespace Tovi

namespace Tovi::Markup {

// The layout positions markup writes on elements ("Grid.Column",
// "Grid.Row", their spans and "DockPanel.Dock", in any case). True when
// `name` is one of them; the position is set when `element` is not null.
bool SetLayoutAttribute(FrameworkElement* element, const Yorb::Misc::Utf8String& name,
                        const Yorb::Misc::Utf8String& value);

// The factory of loads without a markup object of their own: a plain root
// object that reads the document through the element table.
class PlainMarkupObjectFactory final : public MarkupObjectFactory {
 public:
  std::unique_ptr<MarkupObject> Create(XamlReader* reader, XamlControlContainer& container) override;
};

}  // namespace Tovi::Markup
