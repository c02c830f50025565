#pragma once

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

}  // namespace Tovi::Markup
