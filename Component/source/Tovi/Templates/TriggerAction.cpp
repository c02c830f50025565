#include "Component/source/Tovi/Templates/TriggerAction.h"

namespace Tovi::Templates {

TriggerAction::TriggerAction(bool owned, std::uintptr_t context)
    : SharedItem(owned ? SharedItem::kFlagOwned : 0), context_(context) {
  BuildTypePath<TriggerAction>("TriggerAction");
}

TriggerAction::~TriggerAction() = default;

}  // namespace Tovi::Templates
