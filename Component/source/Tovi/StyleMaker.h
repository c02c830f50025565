#pragma once

#include "yorb/Misc/Utf8String.h"

namespace Tovi {

class DependencyObject;
class FrameworkElement;

// Makes the style named `name` for `owner` (the style's markup applied to
// the owner); null when none can be made. The style class lives above the
// core, so the toolkit's registration installs the maker for its life;
// without one a style name is refused.
using StyleMaker = DependencyObject* (*)(FrameworkElement& owner, const Yorb::Misc::Utf8String& name);

// Installs `maker` (null removes it) and answers the one it replaced.
StyleMaker SetStyleMaker(StyleMaker maker);
StyleMaker GetStyleMaker();

}  // namespace Tovi
