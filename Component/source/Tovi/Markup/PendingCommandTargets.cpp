#include "Component/source/Tovi/Markup/PendingCommandTargets.h"

namespace Tovi::Markup {

// Not built yet: nothing is ever pending.
void ResolvePendingTargets(XamlControlContainer& /*container*/, bool /*keepUnresolved*/) {}

}  // namespace Tovi::Markup
