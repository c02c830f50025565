#pragma once

namespace Tovi::Markup {

class XamlControlContainer;

// The end of a form: the thread's pending command targets that name an
// element of `container` (by name, else by path from its first element)
// are filled in and leave the list; the others stay when `keepUnresolved`,
// else the list is emptied.
void ResolvePendingTargets(XamlControlContainer& container, bool keepUnresolved);

}  // namespace Tovi::Markup
